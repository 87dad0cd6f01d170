#pragma once
// Label that can choose its own point size so that its text just fills its contents
// rectangle. With m_bFitAsNumber a number is measured as "-999.999" and a unit as as
// many letters M, so the size does not jump as the digits change.

#include <QColor>
#include <QLabel>

class CTvPmLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CTvPmLabel(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags(), bool autoFit = true,
                        bool justify = false);
    explicit CTvPmLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags(),
                        bool autoFit = true, bool justify = false);

    void setText(const QString& text);
    void setColorText(const QString& text, const QColor& color);
    void setTextColor(const QColor& color);
    void setPointSize(float size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text the fitting measures, and the point size at which it fits.
    QString measureText() const;
    float fitPointSize(const QString& measured) const;
    void fitFont();

    bool m_bJustify;
    bool m_bAutoFit;
    bool m_bFitAsNumber;
    QColor m_oColor;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initLabel();
};
