#include "CTvPmTabBtn.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

void vtInitControlImages()
{
    static bool s_bDone = false;
    if (!s_bDone) {
        Q_INIT_RESOURCE(CtrlImages);
        s_bDone = true;
    }
}

namespace {
QString tabStyle(bool bRight)
{
    const QString side = bRight ? "right" : "left";
    const QString base = "border-image:url(:/image/images/widget/dock/tabbar/%1_%2.png);";
    // Thirty pixels leave no room for the program's button padding: the
    // characters of a stacked caption would be cut to slivers.
    return QString("QPushButton{%1background-color:#002341;padding:0px;%2}"
                   "QPushButton:disabled{%3}"
                   "QPushButton:focus,QPushButton:hover,QPushButton:pressed{%4}"
                   "QPushButton:checked{%5}")
        .arg(bRight ? "min-height:0px;" : "", base.arg(side, "enable"), base.arg(side, "disable"),
             base.arg(side, "hover"), base.arg(side, "selected"));
}
} // namespace

CTvPmTabBtn::CTvPmTabBtn(const QString& strText, QWidget* parent, bool bRightSide)
    : QPushButton(strText, parent), m_bRightSide(bRightSide)
{
    vtInitControlImages();
    setCheckable(true);
    setStyleSheet(tabStyle(bRightSide));
}

bool CTvPmTabBtn::paintsRotated() const
{
    static const QRegularExpression s_cjk(QStringLiteral("[\u4e00-\u9fa5]+"));
    return !s_cjk.match(text()).hasMatch();
}

void CTvPmTabBtn::paintEvent(QPaintEvent* event)
{
    if (!paintsRotated()) {
        QPushButton::paintEvent(event);
        return;
    }
    // Frame and background only; the caption is drawn turned below.
    QStylePainter sp(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.features =
        QStyleOptionButton::Flat | QStyleOptionButton::AutoDefaultButton | QStyleOptionButton::DefaultButton;
    if (isDown())
        opt.state |= QStyle::State_Sunken;
    if (isChecked())
        opt.state |= QStyle::State_On;
    if (!isFlat() && !isDown())
        opt.state |= QStyle::State_Raised;
    opt.text.clear();
    sp.drawControl(QStyle::CE_PushButton, opt);

    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(text());
    const int th = fm.height();
    const int W = width();
    const int H = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font());
    p.setPen(palette().color(QPalette::ButtonText));
    if (m_bRightSide) {
        p.translate((W - th) / 2, (H - tw) / 2);
        p.rotate(90);
    } else {
        p.translate((W - 1) - (W - th) / 2, (H - 1) - (H - tw) / 2);
        p.rotate(-90);
    }
    // The origin marks the edge of the text line: with the baseline one descent off it,
    // the line's full height lies between the origin and the centre's other side.
    p.drawText(QPoint(0, -fm.descent()), text());
}
