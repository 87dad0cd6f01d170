#pragma once
// The picture generator's registration: each area's source file adds its pictures
// (resource path, size, drawing function) through one adder.
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>

using VtDraw = std::function<void(QPainter&, const QSize&)>;
using VtAddPicture = std::function<void(const QString&, int, int, VtDraw)>;

void vtAddSettingsPictures(const VtAddPicture& add);
void vtAddStateScpiPictures(const VtAddPicture& add);
void vtAddPlotPictures(const VtAddPicture& add);
void vtAddLinkDialogPictures(const VtAddPicture& add);
void vtAddIndicatorPictures(const VtAddPicture& add);
