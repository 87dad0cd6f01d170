#pragma once
// The program's few persistent settings, "pmcustom.conf" in the working folder
// (interface language, window state and size, the remembered user-rights
// flag), and a reseller's optional title ("sale/title.ini") and logo
// ("sale/logo.png"). Reading never fails: what is missing or unreadable gives
// the defaults.

#include <QPixmap>
#include <QSize>
#include <QString>

struct SMainWndConfig
{
    int iTransFlag = 0;           // 0 Chinese, 1 English
    unsigned int uiMwndState = 0; // Qt::WindowStates bits
    QSize oMainWndSize{-1, -1};   // invalid until a size was stored
    bool bOpenTrace = false;      // the user-rights flag was on at the last close
};

struct SResellerBrand
{
    QString strTitleCN; // empty: the built-in title
    QString strTitleEN;
    QPixmap oLogo; // "sale/logo.png", else the program's own logo
};

class CMainWndConfig
{
public:
    static QString defaultFile() { return QStringLiteral("pmcustom.conf"); }

    static SMainWndConfig read(const QString& strFile = defaultFile());
    // Writes the four keys into the group "Vantrel"; other keys and groups of
    // the file survive. The file is replaced as a whole (written beside it and
    // renamed), so a crash or a full disk never leaves it half written. false
    // when it could not be written; the old file is then unchanged.
    static bool write(const SMainWndConfig& conf, const QString& strFile = defaultFile());

    static SResellerBrand readReseller(const QString& strSaleDir = QStringLiteral("sale"));
};
