#pragma once
// Shows the support windows of the main window (instrument report, SCPI
// recorder, error list, multi-pulse table, about, correction tables, ...)
// over it: the first of a kind in a run centred on the main window's frame,
// later ones where the user last left that kind; always stacked above the
// frame (its transient window, also for a window without a Qt parent, which
// keeps none), raised and activated, also when it is open already.

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

class CTvPmToolPlacer : public QObject
{
    Q_OBJECT

public:
    // pAnchor: the main window; its top-level window is the frame the tools
    // open over.
    explicit CTvPmToolPlacer(QWidget* pAnchor, QObject* parent = nullptr);

    // Places (when hidden), stacks, shows, raises and activates pWnd.
    void present(QWidget* pWnd);
    // Places and stacks pWnd without showing it (a dialog that exec() shows).
    void place(QWidget* pWnd);

    // The top-left corner that centres a window of frame size oSize on
    // oOver, kept inside oScreen where it fits.
    static QPoint centredOn(const QRect& oOver, const QSize& oSize, const QRect& oScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where pWnd goes: where its kind was last left, else centred on the frame.
    QPoint targetOf(QWidget* pWnd) const;

    QPointer<QWidget> m_pAnchor;
    // Where each kind of window (its class) was last placed or moved to, in
    // this run.
    QHash<QByteArray, QPoint> m_mapLastPos;
    // The window being shown by present().
    QPointer<QWidget> m_pPresenting;
};
