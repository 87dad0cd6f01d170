#pragma once
// A fitting label of the numeric readout that keeps its whole text inside its
// rectangle at a size that depends only on the text's shape. Number fitting
// measures the sample "-999.999" and the reading itself with every digit at
// its widest, so the figures neither jump while the value changes nor run
// out of the label when a reading is longer than the sample. An optional
// upper point size keeps a caption at its design size wherever it has room.

#include "CTvPmLabel.h"

#include <QStringList>

class CTvPmReadoutLabel : public CTvPmLabel
{
    Q_OBJECT

public:
    explicit CTvPmReadoutLabel(const QString& strText, QWidget* parent = nullptr);

    // Hide the base's forms: each refits only when the text changes.
    void setText(const QString& strText);
    void setColorText(const QString& strText, const QColor& color);
    // Never above fMax points (0: no upper size).
    void setMaxPointSize(float fMax);
    // True when the text, in the current font, lies inside the contents rectangle.
    bool textFits() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The texts whose fit decides the point size.
    QStringList fitSamples() const;
    bool samplesFit(const QStringList& listSamples, qreal dPoints) const;
    void fitText();

    float m_fMaxPoint = 0.0f;
};
