#pragma once
// Dock of the main window's side panels. The content sits in a frame or a scroll
// area carrying the property "TvPmType" ("dock", or "dock_notitle" when the title
// bar is hidden), on which the main style sheet hangs the dock's border.

#include <QDockWidget>

class QScrollArea;

class CTvPmDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit CTvPmDock(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setContentWidget(QWidget* w);
    void setScrollWidget(QWidget* w);
    void setScrollWidgetNoTitle(QWidget* w);
    void setTouchScrollWidget(QWidget* w);
    void setWidgetNoTitle(QWidget* w);

    QScrollArea* scrollArea() const { return m_pScrollArea; }
    bool hasNoTitle() const { return m_bNoTitle; }

private:
    void ensureScrollArea();
    void hideTitleBar();

    QScrollArea* m_pScrollArea;
    bool m_bNoTitle;
};
