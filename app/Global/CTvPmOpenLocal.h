#pragma once
// Opens a local file or folder with the desktop's default handler
// (CGlobal::openLocalFile) and, when the desktop cannot (no opener installed,
// nothing to open it with), says so in a message box that names it with its
// whole path, so that the user can open it by hand.

#include <QCoreApplication>
#include <QString>

class QWidget;

class CTvPmOpenLocal
{
    Q_DECLARE_TR_FUNCTIONS(CTvPmOpenLocal)

public:
    // true when the desktop took it; otherwise the box has been shown
    // (modally, over pParent).
    static bool open(QWidget* pParent, const QString& strPath);
    // The box's text for a path.
    static QString failureText(const QString& strPath);
};
