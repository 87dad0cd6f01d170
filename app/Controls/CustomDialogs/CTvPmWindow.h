#pragma once
// Base of the program's free-standing tool windows: the framed look as a top-level
// frameless window, which therefore resizes itself from a 4-pixel band along its
// border (four edges, four corners) and shows the matching cursor. A window of the
// dialog type, so that the window manager learns its owner (WM_TRANSIENT_FOR) and
// keeps it above; one with a parent that nobody placed opens centred on the
// parent's window.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

class CTvPmTitleBar;

enum EResizeZone : qint32
{
    ERZ_NONE = 0,
    ERZ_LEFT = 1,
    ERZ_TOP_LEFT = 2,
    ERZ_TOP = 3,
    ERZ_TOP_RIGHT = 4,
    ERZ_RIGHT = 5,
    ERZ_BOTTOM_RIGHT = 6,
    ERZ_BOTTOM = 7,
    ERZ_BOTTOM_LEFT = 8
};

class CTvPmWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CTvPmWindow(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setTitleIcon(const QString& imagePath);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Zone of a point in window coordinates (the interior is ERZ_NONE).
    EResizeZone zoneAt(const QPoint& pos) const;
    bool isResizing() const { return m_bPressed; }

protected:
    bool zoneRect(const QPoint& pos, EResizeZone zone) const;
    void updateCursorShape(const QPoint& pos);

    QList<EResizeZone> m_listZones;
    QPoint m_ptPress;
    QRect m_rcPress;
    EResizeZone m_eZone;
    bool m_bPressed;
    CTvPmTitleBar* m_pTitleBar;
    QWidget* m_pQWgtContent;
};
