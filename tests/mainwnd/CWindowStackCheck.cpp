#include "CWindowStackCheck.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {
// Settling time the window manager gets: a click is answered in
// milliseconds, a window is managed within a second or so.
const int kManageMs = 5000;
const int kClickMs = 1000;

QString run(const QString& strProgram, const QStringList& listArgs)
{
    QProcess p;
    p.start(strProgram, listArgs);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window ids of an xprop line "NAME(WINDOW): window id # 0x1, 0x2".
QList<quint64> windowIds(const QString& strLine)
{
    QList<quint64> list;
    const int iAt = strLine.indexOf('#');
    if (iAt < 0)
        return list;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(strLine.mid(iAt)); it.hasNext();)
        list << it.next().captured().toULongLong(nullptr, 16);
    return list;
}

quint64 activeWindow()
{
    const QList<quint64> list = windowIds(run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}));
    return list.isEmpty() ? 0 : list.first();
}

QString idText(quint64 uId)
{
    return "0x" + QString::number(uId, 16);
}

} // namespace

CWindowStackCheck::CWindowStackCheck(QWidget* pMain, const QString& strOutDir)
    : m_pMain(pMain), m_strOutDir(strOutDir)
{
}

bool CWindowStackCheck::onDesktop()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id #");
}

quint64 CWindowStackCheck::transientFor(quint64 uWindow)
{
    const QList<quint64> list = windowIds(run("xprop", {"-id", idText(uWindow), "WM_TRANSIENT_FOR"}));
    return list.isEmpty() ? 0 : list.first();
}

QRect CWindowStackCheck::geometryOf(quint64 uWindow)
{
    const QString strInfo = run("xwininfo", {"-id", idText(uWindow)});
    auto field = [&strInfo](const char* pszName) {
        const QRegularExpression re(QString("%1:\\s*(-?\\d+)").arg(QLatin1String(pszName)));
        return re.match(strInfo).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

QList<quint64> CWindowStackCheck::stacking()
{
    return windowIds(run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

void CWindowStackCheck::click(const QPoint& oAt)
{
    run("xdotool",
        {"mousemove", QString::number(oAt.x()), QString::number(oAt.y()), "click", QStringLiteral("1")});
}

QStringList CWindowStackCheck::check(QWidget* pWindow, const QString& strName) const
{
    // Without a window manager (offscreen) nothing places windows as a
    // desktop does: there is nothing to look at.
    if (!onDesktop())
        return {};
    // Where the window manager left it once it manages the window.
    const quint64 uWnd = pWindow->winId();
    if (!QTest::qWaitFor([&] { return stacking().contains(uWnd); }, kManageMs))
        return {QString("%1: %2 is not managed by the window manager")
                    .arg(strName, pWindow->metaObject()->className())};
    return placement(pWindow, strName) << stackingAfterClick(pWindow, strName);
}

QStringList CWindowStackCheck::placement(QWidget* pWindow, const QString& strName) const
{
    // Over the main window: its middle lies in the middle half of the main
    // window (the first of a kind opens centred on it).
    const QRect main = geometryOf(m_pMain->window()->winId());
    const QRect r = geometryOf(pWindow->winId());
    const QRect middle = main.adjusted(main.width() / 4, main.height() / 4, -main.width() / 4,
                                       -main.height() / 4);
    if (middle.contains(r.center()))
        return {};
    return {QString("%1: %2 opens at %3,%4 (%5x%6), not over the main window at %7,%8 (%9x%10)")
                .arg(strName, pWindow->metaObject()->className())
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(main.x())
                .arg(main.y())
                .arg(main.width())
                .arg(main.height())};
}

QStringList CWindowStackCheck::stackingAfterClick(QWidget* pWindow, const QString& strName) const
{
    QWidget* pMain = m_pMain->window();
    const quint64 uMain = pMain->winId();
    const quint64 uWnd = pWindow->winId();
    const QString strWho = QString("%1: %2").arg(strName, pWindow->metaObject()->className());
    if (!QTest::qWaitFor(
            [&] {
                const QList<quint64> list = stacking();
                return list.contains(uMain) && list.contains(uWnd);
            },
            kManageMs))
        return {strWho + " is not managed by the window manager"};
    QStringList problems;
    // Its owner is the main window, or a window of the program that is
    // itself (in turn) owned by the main window, as a table's window opened
    // from the list of tables.
    const quint64 uOwner = transientFor(uWnd);
    quint64 uTop = uOwner;
    for (int i = 0; i < 4 && uTop != 0 && uTop != uMain; ++i)
        uTop = transientFor(uTop);
    if (uOwner == 0)
        problems << strWho + " names no owner in WM_TRANSIENT_FOR";
    else if (uTop != uMain)
        problems << QString("%1 names %2 in WM_TRANSIENT_FOR, which is not owned by the main window %3")
                        .arg(strWho, idText(uOwner), idText(uMain));

    // A click on the main window where the window leaves it uncovered.
    const QRect main = geometryOf(uMain);
    const QRect wnd = geometryOf(uWnd).adjusted(-4, -4, 4, 4);
    const QList<QPoint> spots = {main.bottomLeft() + QPoint(8, -8), main.bottomRight() + QPoint(-8, -8),
                                 main.topLeft() + QPoint(8, 8), QPoint(main.center().x(), main.bottom() - 8)};
    QPoint at(-1, -1);
    for (const QPoint& p : spots)
        if (!wnd.contains(p)) {
            at = p;
            break;
        }
    if (at.x() < 0)
        return problems << strWho + " covers the whole main window: no place to click it";
    const quint64 uActive = activeWindow();
    click(at);
    auto below = [&] {
        const QList<quint64> list = stacking();
        return list.indexOf(uWnd) < list.indexOf(uMain);
    };
    // Settled once the click moved the focus, or at the latest after a while
    // (the window manager keeps the focus on a modal window).
    (void)QTest::qWaitFor([&] { return below() || activeWindow() != uActive; }, kClickMs);
    if (below())
        problems << strWho + " falls behind the main window when the main window is clicked";
    if (!m_strOutDir.isEmpty()) {
        // Once the screen shows the window as it draws itself (or after a while).
        const QRect at = geometryOf(uWnd);
        (void)QTest::qWaitFor(
            [&] {
                const QImage shown = QGuiApplication::primaryScreen()
                                         ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32);
                const QImage drawn = pWindow->grab().toImage().convertToFormat(QImage::Format_RGB32);
                return shown.size() == drawn.size() && shown == drawn;
            },
            kClickMs);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(m_strOutDir).filePath(strName + "_desktop.png"));
    }
    return problems;
}
