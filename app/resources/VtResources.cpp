#include "VtResources.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

void vtInitResources()
{
    Q_INIT_RESOURCE(vantrel);
}

QString vtTranslationFile(int iLanguage)
{
    return iLanguage == 1 ? QStringLiteral(":/tr/trans/Vantrel_en.qm")
                          : QStringLiteral(":/tr/trans/Vantrel_cn.qm");
}

bool vtInstallQtTranslation(QTranslator& oTranslator, int iLanguage)
{
    QCoreApplication::removeTranslator(&oTranslator);
    if (iLanguage == 1)
        return true; // Qt's own language
    if (oTranslator.isEmpty() &&
        !oTranslator.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(&oTranslator);
    return true;
}

bool vtInstallLanguage(int iLanguage)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // One translator for the program, owned by the application object; replaced in
    // place so that exactly one catalogue is active.
    static QPointer<QTranslator> s_pQtTranslator;
    if (!s_pQtTranslator)
        s_pQtTranslator = new QTranslator(app);
    vtInstallQtTranslation(*s_pQtTranslator, iLanguage);
    static QPointer<QTranslator> s_pTranslator;
    if (s_pTranslator) {
        QCoreApplication::removeTranslator(s_pTranslator);
        delete s_pTranslator;
    }
    s_pTranslator = new QTranslator(app);
    const bool ok = s_pTranslator->load(vtTranslationFile(iLanguage));
    // Installed even when empty (Chinese): the install is what tells open windows to
    // re-set their texts.
    QCoreApplication::installTranslator(s_pTranslator);
    return ok;
}
