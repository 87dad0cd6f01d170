// Screen, file and progress helpers of CGlobal.
#include "CGlobal.h"

#include "CTvPmProgress.h"
#include "TvSysServices.h"
#include "VtGlobalLog.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWidget>

// Places widgets on a screen, saves pictures of a screen or a widget, opens files and shows a
// progress box that runs for a set time. The methods share no stored state: each asks Qt for the
// screens or the clock when called. The index from screenIndexAtCursor can go to screenRect, whose
// rectangle moveWidgetOnScreen can use. Both grab methods prepare the target folder with
// makeFileDir and build a name from currentTimeText when no usable one was given.
int CGlobal::getWinVersionKind()
{
    // Not Windows: the class of "any other version".
    return 1;
}

// Multiplies the two ways a desktop can be scaled: pixel ratio 1 at 144 logical DPI gives 1.5,
// ratio 2 at 96 DPI gives 2.0.
double CGlobal::screenScale()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return 1.0;
    return pScreen->devicePixelRatio() * pScreen->logicalDotsPerInch() / 96.0;
}

QString CGlobal::currentTimeText(int iKind)
{
    const QDateTime now = QDateTime::currentDateTime();
    switch (iKind) {
    case 0:
        return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case 1:
        return now.toString(QStringLiteral("hh-mm-ss-zzz"));
    case 2:
        return now.toString(QStringLiteral("yyyy-MM-dd"));
    case 3:
        return now.toString(QStringLiteral("dddd"));
    default:
        return now.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss-zzz"));
    }
}

void CGlobal::moveWidgetOnScreen(QWidget* pWidget, QRect oRect, int iAlign)
{
    if (pWidget == nullptr)
        return;
    const int W = oRect.width();
    const int H = oRect.height();
    const int w = pWidget->width();
    const int h = pWidget->height();
    const int y = oRect.top() + (H - h) / 2;
    // The value is compared whole, so a combination such as Qt::AlignLeft | Qt::AlignTop matches
    // no case and the widget is not moved at all.
    switch (iAlign) {
    case Qt::AlignLeft:
        pWidget->move(oRect.left(), y);
        break;
    case Qt::AlignRight:
        // Uses left + W because QRect::right() is one pixel less. A 400 wide widget in a rectangle
        // from 0 with width 1920 lands at 1520.
        pWidget->move(oRect.left() + W - w, y);
        break;
    case Qt::AlignCenter:
        pWidget->move(oRect.left() + (W - w) / 2, y);
        break;
    default:
        break;
    }
}

void CGlobal::moveWidgetOnScreen(QWidget* pWidget, int x1, int y1, int x2, int y2, int iAlign)
{
    // QRect counts both corner points as inside: (0, 0) and (1919, 1079) give a width of 1920.
    moveWidgetOnScreen(pWidget, QRect(QPoint(x1, y1), QPoint(x2, y2)), iAlign);
}

int CGlobal::screenIndexAtCursor()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() <= 1)
        return 0;
    const QPoint pt = QCursor::pos();
    for (int i = 0; i < screens.size(); ++i)
        if (screens.at(i)->geometry().contains(pt))
            return i;
    // The cursor is on none of the listed screens; fall back to the first one.
    return 0;
}

QRect CGlobal::screenRect(int iIndex, bool bAvailable)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (iIndex < 0 || iIndex >= screens.size())
        return QRect();
    return bAvailable ? screens.at(iIndex)->availableGeometry() : screens.at(iIndex)->geometry();
}

bool CGlobal::openLocalFile(const QString& strPath)
{
    if (strPath.isEmpty())
        return false;
    // A URL built from the path as a file name, so '#', '?' or '%' in it stay
    // part of the name.
    return TvSys::desktop().openUrl(QUrl::fromLocalFile(QFileInfo(strPath).absoluteFilePath()));
}

bool CGlobal::makeFileDir(const QString& strFilePath)
{
    // The last part of the path is taken as the file name and dropped: "/a/b/c.jpg" creates
    // "/a/b", with missing parents.
    const QString strDir = QFileInfo(strFilePath).absolutePath();
    if (QDir(strDir).exists())
        return true;
    return QDir().mkpath(strDir);
}

void CGlobal::grabFullScreen(const QString& strFile)
{
    QString strName = strFile;
    // A folder that cannot be made is treated like an empty name: the picture goes under a
    // generated name in the current directory.
    if (strName.isEmpty() || !makeFileDir(strName))
        strName = QStringLiteral("full-") + currentTimeText(0) + QStringLiteral(".jpg");
    QScreen* pScreen = QGuiApplication::primaryScreen();
    const QPixmap pix = pScreen != nullptr ? pScreen->grabWindow(0) : QPixmap();
    if (pix.isNull() || !pix.save(strName, "jpg"))
        qCDebug(lcVtGlobal) << "save full screen failed";
}

void CGlobal::grabWidgetScreen(QWidget* pWidget, const QString& strFile)
{
    if (pWidget == nullptr) {
        qCDebug(lcVtGlobal) << "widget is not exit";
        return;
    }
    QString strName = strFile;
    if (strName.isEmpty() || !makeFileDir(strName))
        strName = pWidget->windowTitle() + QStringLiteral("-") + currentTimeText(0) + QStringLiteral(".jpg");
    // Renders the widget itself, so windows lying over it do not appear in the picture.
    const QPixmap pix = pWidget->grab();
    if (pix.isNull() || !pix.save(strName, "jpg"))
        qCDebug(lcVtGlobal) << "save widget screen failed";
}

void CGlobal::runTimedProgress(const QString& strTitle, const QString& strText, const QString& strIcon,
                               QWidget* parent, unsigned uiStepMs)
{
    QPointer<CTvPmProgress> pProg = new CTvPmProgress(parent);
    pProg->setMinimumDuration(0);
    pProg->setAttribute(Qt::WA_DeleteOnClose);
    pProg->setTitle(strTitle);
    pProg->setTitleIcon(strIcon);
    pProg->setLabelText(strText);
    pProg->setRange(0, 100);
    pProg->setValue(0);
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer oTimer;
        oTimer.start();
        // Each of the 100 steps lasts uiStepMs, so 50 gives about five seconds. Events are handled
        // meanwhile, so other slots can run before this method returns.
        while (oTimer.elapsed() < qint64(uiStepMs)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (pProg.isNull())
                return; // closed by the user or its parent
            QThread::msleep(1);
        }
        pProg->setValue(i);
    }
    if (!pProg.isNull())
        pProg->close();
}
