#pragma once
// Caption row of the program's frameless windows: icon, caption text and the
// minimise, maximise/restore and close buttons. Dragging it moves the window it was
// created for, a double click toggles maximised, and presses inside an optional
// rectangle fall through to the widget lying underneath.

#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QPixmap;
class QPushButton;

class CTvPmTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit CTvPmTitleBar(QWidget* parent);

    void setTitle(const QString& title);
    void setIcon(const QString& imagePath);
    void setIconPixmap(const QPixmap& pixmap);
    void setButtonHints(Qt::WindowFlags hints);
    void setMouseTransparentRect(int x, int y, int width, int height);
    bool mouseTransparent(QMouseEvent* event);

    QString title() const;
    QRect mouseTransparentRect() const { return m_rcTransparent; }
    QPushButton* minButton() const { return m_pQPBtnMin; }
    QPushButton* maxButton() const { return m_pQPBtnMax; }
    QPushButton* closeButton() const { return m_pQPBtnClose; }

public slots:
    void slot_buttonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateMaxButton();

    QLabel* m_pQLblIcon;
    QLabel* m_pQLblTitle;
    QPushButton* m_pQPBtnMin;
    QPushButton* m_pQPBtnMax;
    QPushButton* m_pQPBtnClose;
    QPoint m_ptLastPos;
    bool m_bPressed;
    QWidget* m_pParent;
    QRect m_rcTransparent;
};
