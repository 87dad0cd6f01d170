/*
 * Builds the About window in one of two modes, settled in the constructor by loadPicture. If a
 * reseller picture loads, only that picture is shown and the text label pointers stay null;
 * otherwise labels are laid over the built-in picture. m_bCustomPicture records the mode, and
 * retranslateTexts and setDescText test it before they touch a label. The language, read from the
 * core through isEnglish, selects picture file, reseller title and font sizes.
 */
#include "CTvPmAbout.h"

#include "CTvPmCore.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSettings>

namespace {
const char* const kBuiltInPicture = ":/image/images/about/VevivOzezoZorUvudo(640-480).bmp";
const char* const kFontFile = ":/font/Font/HarmonyOS_Sans_SC_Regular.ttf";
const char* const kVersion = "1.2.3";
const char* const kWhiteStyle = "QLabel{ background: transparent; color: white;}";
// Names of the dynamic properties in which makeLabel stores both point sizes of a label, for
// applyLanguageSizes to read later.
const char* const kSizeCnProp = "vtSizeCn";
const char* const kSizeEnProp = "vtSizeEn";
} // namespace

CTvPmAbout::CTvPmAbout(CTvPmCore* core, QWidget* parent) : CTvPmWindow(parent), m_pCore(core)
{
    setWindowTitle(tr("关于"));
    setTitle(tr("关于"));

    m_pQLblPicture = new QLabel(m_pQWgtContent);
    m_pQLblPicture->setObjectName(QStringLiteral("m_pQLblPicture"));
    m_pQLblPicture->setScaledContents(true);
    auto* pLayout = new QHBoxLayout(m_pQWgtContent);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pQLblPicture);

    // Taken before the text labels exist, because makeLabel copies this font and changes only
    // weight and size.
    const QFont base = applyEmbeddedFont();
    setFixedSize(680, 500);
    // Closing deletes the window, so it must be created with new, and a pointer to it is dead
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    if (loadPicture())
        return;

    const QString white = QLatin1String(kWhiteStyle);
    m_pQLblName = makeLabel(base, QFont::Bold, 27, 17, white, QRect(200, 0, 440, 50), "m_pQLblName");
    m_pQLblDesc = makeLabel(base, QFont::Normal, 20, 18, white, QRect(30, 80, 320, 200), "m_pQLblDesc");
    m_pQLblDesc->setWordWrap(true);
    // The lines at the foot lie on the picture's dark blue: white, in two
    // columns that leave each line its whole width.
    m_pQLblVersion = makeLabel(base, QFont::Normal, 12, 10, white, QRect(30, 356, 300, 24), "m_pQLblVersion");
    m_pQLblRights = makeLabel(base, QFont::Normal, 12, 10, white, QRect(30, 380, 300, 52), "m_pQLblRights");
    // The left column spans x 30 to 330 and this one 350 to 650, and both end at y 432 (380 + 52
    // and 356 + 76).
    m_pQLblContact =
        makeLabel(base, QFont::Normal, 12, 10, white, QRect(350, 356, 300, 76), "m_pQLblContact");
    for (QLabel* pLbl : {m_pQLblDesc, m_pQLblVersion, m_pQLblRights, m_pQLblContact})
        pLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Reached only without a reseller picture; with one, titleText() returns an empty string.
    m_strName = currentTitle();
    m_strVersion = versionText();
    m_pQLblName->setText(m_strName);
    m_pQLblVersion->setText(m_strVersion);
    m_pQLblRights->setText(rightsText());
    m_pQLblContact->setText(contactText());
}

bool CTvPmAbout::isEnglish() const
{
    // Without a core the window uses the Chinese files and sizes.
    return m_pCore != nullptr && m_pCore->m_eLanguage == LANGUAGE_EN;
}

QLabel* CTvPmAbout::makeLabel(const QFont& base, int iWeight, int iSizeCn, int iSizeEn, const QString& style,
                              const QRect& geometry, const char* pName)
{
    // The label is a child of the picture label and in no layout, so geometry counts from the
    // picture's top left corner.
    auto* pLbl = new QLabel(m_pQLblPicture);
    pLbl->setObjectName(QLatin1String(pName));
    QFont font = base;
    font.setWeight(iWeight);
    font.setPointSize(isEnglish() ? iSizeEn : iSizeCn);
    pLbl->setFont(font);
    pLbl->setStyleSheet(style);
    pLbl->setGeometry(geometry);
    pLbl->setProperty(kSizeCnProp, iSizeCn);
    pLbl->setProperty(kSizeEnProp, iSizeEn);
    return pLbl;
}

QFont CTvPmAbout::applyEmbeddedFont()
{
    QFont font = this->font();
    const int iId = QFontDatabase::addApplicationFont(QLatin1String(kFontFile));
    // addApplicationFont returns -1 on failure; the window's own font is then returned unchanged.
    const QStringList families = iId >= 0 ? QFontDatabase::applicationFontFamilies(iId) : QStringList();
    if (!families.isEmpty()) {
        font.setFamily(families.first());
        setFont(font);
    }
    return font;
}

bool CTvPmAbout::loadPicture()
{
    const QString strFile =
        isEnglish() ? QStringLiteral("sale/about_en.png") : QStringLiteral("sale/about_cn.png");
    QPixmap pix;
    // The path is relative to the working directory. A file that exists but cannot be decoded also
    // falls through to the built-in picture.
    if (QFile::exists(strFile) && pix.load(strFile)) {
        m_bCustomPicture = true;
        m_pQLblPicture->setPixmap(pix);
        return true;
    }
    m_pQLblPicture->setPixmap(QPixmap(QLatin1String(kBuiltInPicture)));
    return false;
}

QString CTvPmAbout::builtInTitle() const
{
    // A null core counts as desktop mode.
    if (m_pCore == nullptr || m_pCore->m_eRunMode == ERM_DESKTOP)
        return tr("功率测量显示软件");
    return tr("功率测量面板软件");
}

QString CTvPmAbout::resellerTitle() const
{
    if (!QFile::exists(QStringLiteral("sale/title.ini")))
        return QString();
    QSettings ini(QStringLiteral("sale/title.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Agent"));
    const QString strTitle =
        ini.value(isEnglish() ? QStringLiteral("m_strTitleEN") : QStringLiteral("m_strTitleCN")).toString();
    ini.endGroup();
    // A missing key and a value of blanks both give an empty string, which currentTitle takes as
    // no reseller title.
    return strTitle.trimmed();
}

QString CTvPmAbout::currentTitle() const
{
    const QString strReseller = resellerTitle();
    return strReseller.isEmpty() ? builtInTitle() : strReseller;
}

QString CTvPmAbout::versionText() const
{
    return tr("版本：%1").arg(QLatin1String(kVersion));
}

QString CTvPmAbout::rightsText() const
{
    return QStringLiteral("%1\n%2").arg(tr("制造商：Tarvek"), tr("版权所有 © Tarvek，保留所有权利。"));
}

QString CTvPmAbout::contactText() const
{
    return QStringLiteral("%1\n%2\n%3")
        .arg(tr("电话：400-000-0000"), tr("邮箱：support@tarvek.example"), tr("网址：www.tarvek.example"));
}

void CTvPmAbout::applyLanguageSizes()
{
    // Sizes are set from the language rather than stepped, so a repeated call
    // without a real switch cannot make them drift.
    const bool bEn = isEnglish();
    const QList<QWidget*> widgets = m_pQLblPicture->findChildren<QWidget*>();
    for (QWidget* pWgt : widgets) {
        // Example: the name label carries 27 and 17, so a switch to English sets 17 points.
        // Widgets without the property, or with a font sized in pixels (pointSize() is -1), are
        // skipped.
        const QVariant v = pWgt->property(bEn ? kSizeEnProp : kSizeCnProp);
        if (!v.isValid() || pWgt->font().pointSize() <= 0)
            continue;
        QFont font = pWgt->font();
        font.setPointSize(v.toInt());
        pWgt->setFont(font);
    }
}

void CTvPmAbout::retranslateTexts()
{
    setWindowTitle(tr("关于"));
    setTitle(tr("关于"));
    // No text labels exist in this mode, so the method returns before the lines that use them.
    if (m_bCustomPicture) {
        const QString strFile =
            isEnglish() ? QStringLiteral("sale/about_en.png") : QStringLiteral("sale/about_cn.png");
        QPixmap pix;
        if (QFile::exists(strFile))
            pix.load(strFile);
        m_pQLblPicture->setPixmap(pix);
        return;
    }
    applyLanguageSizes();
    m_strName = currentTitle();
    m_pQLblName->setText(m_strName);
    m_pQLblVersion->setText(versionText());
    m_pQLblRights->setText(rightsText());
    m_pQLblContact->setText(contactText());
}

void CTvPmAbout::setDescText(const QString& text)
{
    // retranslateTexts does not renew this text; after a language switch the caller passes it
    // again.
    if (m_bCustomPicture || m_pQLblDesc == nullptr)
        return;
    m_strDesc = text;
    m_pQLblDesc->setText(text);
}
