#pragma once
// Style-sheet files from the resources. A style file is Latin-1 text up to its
// first zero byte.

#include <QString>

class QWidget;

// The file's text; empty when it does not open.
QString styleFileText(const QString& strPath);

// Appends the file's text to the widget's own style sheet; false, and the style
// sheet unchanged, when the file does not open.
bool appendStyleFile(QWidget* pWidget, const QString& strPath);
