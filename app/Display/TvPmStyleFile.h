#pragma once
// Style-sheet files of the displays, appended to a widget's own style sheet.

#include <QString>

class QWidget;

// Appends the file's text (Latin-1, up to the first zero byte) to the widget's
// style sheet; a file that does not open changes nothing.
void appendStyleFile(QWidget* pWidget, const QString& strPath);
