#pragma once
// Dock tab button. Chinese captions (one character per line) paint upright like a
// push button; Latin captions are turned a quarter: reading downward on a button at
// the right edge of its dock, upward on one at the left edge.

#include <QPushButton>

// Registers the controls' own pictures (tab and switch borders); safe to call often.
void vtInitControlImages();

class CTvPmTabBtn : public QPushButton
{
    Q_OBJECT
public:
    CTvPmTabBtn(const QString& strText, QWidget* parent = nullptr, bool bRightSide = true);

    bool isRightSide() const { return m_bRightSide; }
    // True when the caption is painted turned (no CJK character in it).
    bool paintsRotated() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bRightSide;
};
