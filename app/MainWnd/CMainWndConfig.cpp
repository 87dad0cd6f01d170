#include "CMainWndConfig.h"

#include "CTvSysReadFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace {
const char* const kGroup = "Vantrel";
// The settings and the reseller's files are small; larger ones are not ours.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

// Whether strFile is a regular file that may be read: QSettings and QPixmap
// open any path and would wait for ever in open() on a FIFO.
bool isReadable(const QString& strFile)
{
    QFile file;
    return CTvSysReadFile::open(file, strFile, kMaxBytes) == CTvSysReadFile::ERF_OK;
}

// QVariant would take any other non-empty text for true; a value that is not
// one of the forms QSettings writes gives false.
bool boolValue(const QVariant& v)
{
    if (v.type() == QVariant::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("1");
}

// An unquoted title with a comma reads as a list in INI files; it is still
// the one title the reseller wrote.
QString textValue(const QVariant& v)
{
    if (v.type() == QVariant::StringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}
} // namespace

SMainWndConfig CMainWndConfig::read(const QString& strFile)
{
    SMainWndConfig conf;
    if (!isReadable(strFile)) {
        if (QFileInfo::exists(strFile))
            qWarning().noquote() << QDir::current().absoluteFilePath(strFile)
                                 << "is not a settings file that can be read; the defaults apply";
        return conf;
    }
    QSettings ini(strFile, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kGroup));
    conf.iTransFlag = ini.value(QStringLiteral("m_iTransFlag")).toInt();
    conf.uiMwndState = ini.value(QStringLiteral("m_uiMwndState")).toUInt();
    const QVariant size = ini.value(QStringLiteral("m_oMainWndSize"));
    conf.oMainWndSize = size.type() == QVariant::Size ? size.toSize() : QSize(-1, -1);
    conf.bOpenTrace = boolValue(ini.value(QStringLiteral("m_bOpenTrace")));
    ini.endGroup();
    return conf;
}

bool CMainWndConfig::write(const SMainWndConfig& conf, const QString& strFile)
{
    QSettings ini(strFile, QSettings::IniFormat);
    // Never fall back to rewriting the file in place.
    ini.setAtomicSyncRequired(true);
    ini.beginGroup(QLatin1String(kGroup));
    ini.setValue(QStringLiteral("m_iTransFlag"), conf.iTransFlag);
    ini.setValue(QStringLiteral("m_uiMwndState"), conf.uiMwndState);
    ini.setValue(QStringLiteral("m_oMainWndSize"), conf.oMainWndSize);
    ini.setValue(QStringLiteral("m_bOpenTrace"), conf.bOpenTrace);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        qWarning().noquote() << "could not write" << QDir::current().absoluteFilePath(strFile) << "(status"
                             << ini.status() << "); the previous file is kept";
        return false;
    }
    return true;
}

SResellerBrand CMainWndConfig::readReseller(const QString& strSaleDir)
{
    SResellerBrand brand;
    const QDir dir(strSaleDir);
    const QString strTitle = dir.filePath(QStringLiteral("title.ini"));
    if (isReadable(strTitle)) {
        QSettings ini(strTitle, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Agent"));
        brand.strTitleCN = textValue(ini.value(QStringLiteral("m_strTitleCN")));
        brand.strTitleEN = textValue(ini.value(QStringLiteral("m_strTitleEN")));
        ini.endGroup();
    }
    QFile logo;
    if (CTvSysReadFile::open(logo, dir.filePath(QStringLiteral("logo.png")), kMaxBytes) != CTvSysReadFile::ERF_OK ||
        !brand.oLogo.loadFromData(logo.readAll()))
        brand.oLogo.load(QStringLiteral(":/image/images/Tarvek.png"));
    return brand;
}
