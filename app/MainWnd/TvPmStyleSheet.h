#pragma once
// Style sheets from the resources: the file's text (Latin-1, up to the first
// zero byte) is appended to a widget's own style sheet.

#include <QString>

class QWidget;

// false, and the style sheet unchanged, when the file does not open.
bool appendStyleSheetFile(QWidget* pWidget, const QString& strFile);
