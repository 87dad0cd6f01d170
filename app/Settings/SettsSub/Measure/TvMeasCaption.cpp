/*
 * Shrinks a label's text in half-point steps until it fits, starting from the inherited font on
 * each call, so a caption made small for a long text grows back for a shorter one.
 */
#include "TvMeasCaption.h"

#include <QFontMetrics>
#include <QLabel>

namespace TvMeasCaption {

void fitFont(QLabel* pLabel)
{
    // A font without resolved properties means: inherit the parent's.
    pLabel->setFont(QFont());
    const int iRoom = pLabel->contentsRect().width();
    QFont font = pLabel->font();
    qreal dSize = font.pointSizeF();
    // A font sized in pixels reports a point size of -1 and is left as it is.
    if (dSize <= 0 || iRoom <= 0)
        return;
    constexpr qreal kMinPointSize = 7.0;
    while (QFontMetrics(font).horizontalAdvance(pLabel->text()) > iRoom && dSize > kMinPointSize) {
        dSize -= 0.5;
        font.setPointSizeF(dSize);
    }
    if (dSize != pLabel->font().pointSizeF())
        pLabel->setFont(font);
}

} // namespace TvMeasCaption
