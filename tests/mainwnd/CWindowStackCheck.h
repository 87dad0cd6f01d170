#pragma once
// Looks at a window the program opened over its main window as the X server
// and the window manager see it, not as Qt says: it opens over the main
// window (never at the screen's corner), it names the main window (or a
// window the main window owns) in its WM_TRANSIENT_FOR, and after a click on the main window (a real one, through
// the X server, which the window manager answers by raising what was clicked)
// it still lies above it in the window manager's stacking order. The X
// checks need the xcb platform with a window manager (runOnXvfb); elsewhere
// there is nothing to check.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

class CWindowStackCheck
{
public:
    // With strOutDir, a picture of the screen after the click on the main
    // window goes there as <name>_desktop.png.
    explicit CWindowStackCheck(QWidget* pMain, const QString& strOutDir = QString());

    // True on the xcb platform with a window manager on the display.
    static bool onDesktop();

    // The problems of pWindow, each "<name>: <what is wrong>"; empty when it
    // is placed and stacked as it should be.
    QStringList check(QWidget* pWindow, const QString& strName) const;

    // The X server's view (public for the checker's own test).
    static quint64 transientFor(quint64 uWindow);
    // Where the window lies on the screen (its client area), in the X
    // server's pixels.
    static QRect geometryOf(quint64 uWindow);
    // The managed windows from the bottom up.
    static QList<quint64> stacking();
    // A click of the first mouse button at a point of the screen.
    static void click(const QPoint& oAt);

private:
    QStringList placement(QWidget* pWindow, const QString& strName) const;
    QStringList stackingAfterClick(QWidget* pWindow, const QString& strName) const;

    QWidget* m_pMain;
    QString m_strOutDir;
};
