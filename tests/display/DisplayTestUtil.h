#pragma once
// Pieces of the graph tests: message boxes and popup menus closed as they
// open, mouse events at plot coordinates, and the system Python with openpyxl
// as an independent reader and writer of workbooks (results go into the
// core's data store with storeChanArray of DisplayTestSupport.h).

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"
#include "DisplayTestSupport.h"
#include "TvSysServices.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QtTest>

// Closes every program message box and popup menu that opens while it lives
// and keeps what they showed.
class CModalCloser : public QObject
{
public:
    CModalCloser()
    {
        m_oTimer.setInterval(5);
        connect(&m_oTimer, &QTimer::timeout, this, [this]() {
            if (auto* pBox = qobject_cast<CTvPmMsgBox*>(QApplication::activeModalWidget())) {
                m_listTitles << pBox->titleBar()->title();
                m_listTexts << pBox->text();
                pBox->reject();
            }
            // The spreadsheet object reports its file errors in a standard box.
            if (auto* pStd = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_listTitles << pStd->windowTitle();
                m_listTexts << pStd->text();
                pStd->done(QMessageBox::Ok);
            }
            if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QStringList list;
                for (QAction* pAction : pMenu->actions())
                    list << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text());
                m_listMenus << list;
                pMenu->close();
            }
        });
        m_oTimer.start();
    }
    QStringList m_listTitles;
    QStringList m_listTexts;
    QList<QStringList> m_listMenus;

private:
    QTimer m_oTimer;
};

// Records what the program asks the desktop to open, in place of a file browser.
class CFakeDesktop : public ITvSysDesktop
{
public:
    CFakeDesktop() { TvSys::setDesktop(this); }
    ~CFakeDesktop() override { TvSys::setDesktop(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        m_listUrls << url;
        return true;
    }
    QList<QUrl> m_listUrls;
};

inline void sendMouse(QWidget* pTarget, QEvent::Type eType, const QPointF& oPos, Qt::MouseButton eButton,
                      Qt::MouseButtons eButtons)
{
    QMouseEvent oEvent(eType, oPos, pTarget->mapToGlobal(oPos.toPoint()), eButton, eButtons, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &oEvent);
}

// The system interpreter, where Debian's openpyxl lives.
inline QString systemPython()
{
    const QString strEnv = qEnvironmentVariable("VT_SYSTEM_PYTHON3");
    return strEnv.isEmpty() ? QStringLiteral("/usr/bin/python3") : strEnv;
}

// Runs a Python snippet with arguments; its standard output, or a null array
// when it failed.
inline QByteArray runPython(const QString& strCode, const QStringList& listArgs)
{
    QProcess oProc;
    oProc.start(systemPython(), QStringList{QStringLiteral("-c"), strCode} + listArgs);
    if (!oProc.waitForFinished(60000) || oProc.exitStatus() != QProcess::NormalExit ||
        oProc.exitCode() != 0) {
        qWarning().noquote() << oProc.readAllStandardError();
        return QByteArray();
    }
    return oProc.readAllStandardOutput();
}
