#pragma once
// Dark text panel of the message box: an icon beside (or above/below) the text.

#include <QFrame>

class QLabel;
class QPixmap;

class CTvPmMsgText : public QFrame
{
    Q_OBJECT
public:
    explicit CTvPmMsgText(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

    QString text() const;
    void setText(const QString& text);
    void setWordWrap(bool on);
    bool wordWrap() const;
    // 0 icon left of the text, 1 above, 2 right, 3 below; other values as 0.
    void setIconPosition(int position);
    int iconPosition() const { return m_iIconPos; }
    void setIcon(const QPixmap& pixmap);
    void setIcon(const QString& imagePath);

    QLabel* iconLabel() const { return m_pQLblIcon; }
    QLabel* textLabel() const { return m_pQLblText; }

private:
    void updateLayout();

    QLabel* m_pQLblIcon;
    QLabel* m_pQLblText;
    qint32 m_iIconPos;
};
