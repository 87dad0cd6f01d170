#pragma once
// The About window: one picture with the program's title, version, rights and
// contact texts laid over it. A reseller picture ("sale/about_cn.png",
// "sale/about_en.png") replaces picture and texts; a reseller title
// ("sale/title.ini") replaces the built-in title.

#include "CTvPmWindow.h"

#include <QFont>
#include <QString>

class CTvPmCore;
class QLabel;

class CTvPmAbout : public CTvPmWindow
{
    Q_OBJECT
public:
    explicit CTvPmAbout(CTvPmCore* core, QWidget* parent = nullptr);

    // After a language switch of the core.
    void retranslateTexts();
    void setDescText(const QString& text);

    bool hasCustomPicture() const { return m_bCustomPicture; }
    QString titleText() const { return m_strName; }

protected:
    QFont applyEmbeddedFont();
    bool loadPicture();

private:
    bool isEnglish() const;
    QString builtInTitle() const;
    QString resellerTitle() const;
    QString currentTitle() const;
    QString versionText() const;
    QString rightsText() const;
    QString contactText() const;
    QLabel* makeLabel(const QFont& base, int iWeight, int iSizeCn, int iSizeEn, const QString& style,
                      const QRect& geometry, const char* pName);
    void applyLanguageSizes();

    QLabel* m_pQLblPicture = nullptr;
    QLabel* m_pQLblName = nullptr;
    QLabel* m_pQLblDesc = nullptr;
    QLabel* m_pQLblVersion = nullptr;
    QLabel* m_pQLblRights = nullptr;
    QLabel* m_pQLblContact = nullptr;
    QString m_strName;
    QString m_strDesc;
    QString m_strVersion;
    CTvPmCore* m_pCore = nullptr;
    bool m_bCustomPicture = false;
};
