#pragma once
// Label that paints an outlined text: the outline with a pen, the fill with a brush,
// sized from the label's height and centred on its parent.

#include <QBrush>
#include <QLabel>
#include <QPen>

class PaintLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PaintLabel(QWidget* parent = nullptr);

    void setPen(const QPen& pen);
    void setBrush(const QBrush& brush);
    // The painted text (the QLabel text is not used).
    void setPaintText(const QString& text);
    QString paintText() const { return m_strText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPen m_oPen;
    QBrush m_oBrush;
    QString m_strText;
};
