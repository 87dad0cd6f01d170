#pragma once
// Row captions of the measurement setup panels stand in a fixed 100-pixel
// column. A translated caption that is wider than that is drawn in a smaller
// font, never a larger one, so that it stays whole.

class QLabel;

namespace TvMeasCaption {

// Resets the label to its inherited font, then steps the point size down
// until the text fits the label's width (or a readable minimum is reached).
void fitFont(QLabel* pLabel);

} // namespace TvMeasCaption
