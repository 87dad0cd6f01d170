/*
 * Looks for texts, check marks and pictures in a window that are cut off, hard to see or on top of
 * one another, and returns each finding as a sentence. check() grabs the window into an image,
 * collect() walks the widget tree and records rectangles, and checkPlot() adds the texts of the
 * visible plots; the recorded lists are then judged against the image and each other. Recorded
 * texts, marks and pictures are in window coordinates, independent of the device, so m_dRatio has
 * to be applied wherever image pixels are read. check() resets m_pWindow, the image and the lists,
 * and the helpers work only within such a call.
 */
#include "CWindowFitCheck.h"

#include "TvInkContrast.h"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {
// Texts a pixel or so larger than their room are drawn whole.
const int kSlack = 1;
// Pixels by which a text may be higher than its room or pass the right and lower edge of its clip.
// Ink 19 px high passes in a room of 16 px but not in one of 15.
const int kLeading = 3;
// Characters smaller than this are specks, not text.
const int kMinPixels = 8;
// Serves three tests: texts against their background, indicators against theirs, and single pixels
// of a checked box against the unchecked one.
const double kMinContrast = 3.0;
// A check mark or radio dot covers at least this share of its box's middle.
const double kMinMarkShare = 0.08;
// Space kept between a text and a picture beside it.
const int kPictureGap = 4;

// Lines of a text wrapped at a width as QLabel wraps it.
QStringList wrappedLines(const QString& text, const QFont& font, int iWidth)
{
    QStringList lines;
    for (const QString& para : text.split('\n')) {
        QTextLayout layout(para, font);
        QTextOption opt;
        // Breaks inside a word only where no word boundary fits, so a word longer than the width
        // still yields lines.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        // An invalid line marks the end of the paragraph. A line takes its share of the text only
        // in setLineWidth(), so start and length are read after that call.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(iWidth);
            lines << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

// A widget counts as its own ancestor here.
bool isAncestor(const QWidget* a, const QWidget* b)
{
    for (const QWidget* p = b; p != nullptr; p = p->parentWidget())
        if (p == a)
            return true;
    return false;
}
} // namespace

CWindowFitCheck::CWindowFitCheck(const QString& strOutDir, const QString& strTag)
    : m_strOutDir(strOutDir), m_strTag(strTag)
{
    QDir().mkpath(m_strOutDir);
}

// Returns an empty list when nothing is found. The image and the recorded rectangles have to show
// the same state of the window, so nothing may change it between the grab and the collecting. The
// plots come after collect(), which lets their texts join the same list and be compared with those
// of the widgets.
QStringList CWindowFitCheck::check(QWidget* pWindow, const QString& strName)
{
    m_pWindow = pWindow;
    m_listTexts.clear();
    m_listMarks.clear();
    m_listPictures.clear();
    m_listIndicators.clear();
    m_listProblems.clear();
    const QPixmap shot = pWindow->grab();
    // A window named "main" with the tag "en" is saved as "main_en.png"; the same name and tag
    // write the same file again.
    shot.save(QDir(m_strOutDir).filePath(strName + "_" + m_strTag + ".png"));
    // The same format as the pictures drawn in markShare(), without an alpha channel.
    m_oShot = shot.toImage().convertToFormat(QImage::Format_RGB32);
    m_dRatio = shot.devicePixelRatio();

    collect(pWindow, pWindow);
    for (QCustomPlot* pPlot : pWindow->findChildren<QCustomPlot*>())
        if (pPlot->isVisible())
            checkPlot(pPlot, strName);

    // The program frames its own windows (title bar and border); only Qt's
    // own dialogs keep the window manager's frame.
    if (pWindow->isWindow() && !pWindow->windowFlags().testFlag(Qt::FramelessWindowHint) &&
        !pWindow->inherits("QFileDialog"))
        m_listProblems << QString("%1: %2 has the window manager's frame instead of the program's")
                              .arg(strName, pWindow->metaObject()->className());
    // Only the part of an indicator that its ancestors leave visible is measured, and disabled
    // widgets are left out, as they are drawn pale on purpose by many styles.
    for (const SMark& m : qAsConst(m_listMarks)) {
        const QRect seen = m.oRect.intersected(clipOf(m.pWidget));
        if (m.pWidget->isEnabled() && !seen.isEmpty() && inkContrast(seen) < kMinContrast)
            m_listProblems << QString(
                                  "%1: a check indicator of %2 %3 has a contrast of %4:1 to its background")
                                  .arg(strName, m.pWidget->metaObject()->className(), m.pWidget->objectName())
                                  .arg(inkContrast(seen), 0, 'f', 2);
    }
    for (const SIndicator& ind : qAsConst(m_listIndicators)) {
        // Tests the style's check mark itself, whether or not the box is checked at the moment,
        // where the loop above judges the indicator as it stands in the image.
        const double dShare = markShare(ind);
        if (ind.pWidget->isEnabled() && dShare < kMinMarkShare)
            m_listProblems << QString("%1: the check mark of %2 %3 differs from its unchecked box by 3:1 "
                                      "in only %4 % of the box")
                                  .arg(strName, ind.pWidget->metaObject()->className(), ind.pWidget->objectName())
                                  .arg(dShare * 100, 0, 'f', 0);
    }
    // A value that rounds to zero reads without a minus sign.
    static const QRegularExpression reMinusZero(QStringLiteral("(^|[^0-9.])-0(\\.0+)?(?![0-9.])"));
    for (int i = 0; i < m_listTexts.size(); ++i) {
        const SText& t = m_listTexts.at(i);
        // The minus must not follow a digit or point, and nothing but zeros may come after it:
        // "-0.00 dBm" matches, while "-0.05" and "10-0" do not.
        if (reMinusZero.match(t.strText).hasMatch())
            m_listProblems << QString("%1: %2 shows a zero with a minus sign").arg(strName, describe(t));
        const QRect clip = clipOf(t.pWidget);
        // The picture is widened by the gap on each side before the test. Beside a picture that
        // starts at x = 100, ink ending at pixel 95 passes with four free pixels, and ink ending
        // at 96 is reported.
        for (const SMark& p : qAsConst(m_listPictures))
            if (p.oRect.adjusted(-kPictureGap, -kPictureGap, kPictureGap, kPictureGap)
                    .intersects(t.oInk.intersected(clip)))
                m_listProblems << QString("%1: %2 crowds the picture of %3 (less than %4 px apart)")
                                      .arg(strName, describe(t), p.pWidget->objectName())
                                      .arg(kPictureGap);
        // A text widget that runs past an ancestor's edge is cut, wherever its
        // text sits in it.
        const QRect own(t.pWidget == m_pWindow ? QPoint(0, 0) : t.pWidget->mapTo(m_pWindow, QPoint(0, 0)),
                        t.pWidget->size());
        // For view items and plot texts pWidget is the viewport or the whole plot, whose outline
        // says nothing about the single text, so they are exempt. The chain that follows reports
        // at most one of too small, not fitting and cut for each text.
        const bool bWidgetCut =
            !t.bItem && !t.bPlotItem && !clip.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(own);
        // A line's height includes its leading: a few pixels of it may go.
        if (QFontInfo(t.pWidget->font()).pixelSize() < kMinPixels && !t.bPlotItem)
            m_listProblems << QString("%1: %2 is too small to read (%3 px)")
                                  .arg(strName, describe(t))
                                  .arg(QFontInfo(t.pWidget->font()).pixelSize());
        else if (t.oInk.width() > t.oRoom.width() + kSlack || t.oInk.height() > t.oRoom.height() + kLeading)
            m_listProblems << QString("%1: %2 does not fit: needs %3x%4, has %5x%6")
                                  .arg(strName, describe(t))
                                  .arg(t.oInk.width())
                                  .arg(t.oInk.height())
                                  .arg(t.oRoom.width())
                                  .arg(t.oRoom.height());
        else if (bWidgetCut ||
                 (!t.bItem && !clip.adjusted(-kSlack, -kSlack, kLeading, kLeading).contains(t.oInk)))
            m_listProblems
                << QString("%1: %2 is cut by the edge of its widget or window").arg(strName, describe(t));
        // The last term holds a plot title to its layout cell; for other texts it changes nothing.
        const QRect seen = t.oInk.intersected(clip).intersected(t.bPlotItem ? t.oRoom : t.oInk);
        // An item scrolled mostly out of its view is judged where it shows.
        const bool bScrolledOut = t.bItem && seen.height() * 3 < t.oInk.height() * 2;
        // Less than two thirds of an item's height counts as scrolled out: of 18 px, 11 visible
        // are too few (33 < 36), 12 are judged. Measuring a thin remaining strip would tell more
        // about the background than about the letters.
        if (t.pWidget->isEnabled() && !seen.isEmpty() && !bScrolledOut) {
            const double dContrast = inkContrast(seen);
            if (dContrast < kMinContrast)
                m_listProblems << QString("%1: %2 has a contrast of %3:1 to its background")
                                      .arg(strName, describe(t))
                                      .arg(dContrast, 0, 'f', 2);
        }
        // Starts after i, so each pair is looked at once. Passed over are view items, texts of one
        // widget unless both lie on a plot, texts where one widget contains the other, and equal
        // texts at most 2 px apart.
        for (int j = i + 1; j < m_listTexts.size(); ++j) {
            const SText& u = m_listTexts.at(j);
            // An item view draws and elides its own items.
            if (t.bItem || u.bItem)
                continue;
            // Texts of one widget are its own business, except those placed on a plot.
            if (u.pWidget == t.pWidget ? !(t.bPlotItem && u.bPlotItem)
                                       : isAncestor(u.pWidget, t.pWidget) || isAncestor(t.pWidget, u.pWidget))
                continue;
            // The same text exactly over itself (a frozen column's copy) reads as one.
            if (u.strText == t.strText && (u.oInk.topLeft() - t.oInk.topLeft()).manhattanLength() <= 2)
                continue;
            // Both texts are reduced to their visible parts first, so two texts that would meet
            // only in a clipped area do not count. The overlap must exceed 2 px both ways: 3 by 3
            // is reported, a long strip 2 px high is not.
            const QRect both = seen.intersected(u.oInk.intersected(clipOf(u.pWidget)));
            if (both.width() > 2 && both.height() > 2)
                m_listProblems << QString("%1: %2 is drawn over %3").arg(strName, describe(t), describe(u));
        }
    }
    return m_listProblems;
}

// Draws the indicator twice with the widget's own style, once checked and once unchecked, and
// returns the share of pixels in its middle that clearly differ. The widget itself is neither
// changed nor repainted.
double CWindowFitCheck::markShare(const SIndicator& ind) const
{
    QWidget* w = ind.pWidget;
    // Drawn on the row's own colour, as the widget shows it.
    const QPoint at = w == m_pWindow ? QPoint(0, 0) : w->mapTo(m_pWindow, QPoint(0, 0));
    // The widget's area in image pixels: the corner is rounded down and the size up, so that
    // pixels covered in part are counted.
    const QRect row(qFloor(at.x() * m_dRatio), qFloor(at.y() * m_dRatio), qCeil(w->width() * m_dRatio),
                    qCeil(w->height() * m_dRatio));
    // The most frequent colour of the widget stands for its background, which is what a partly
    // transparent indicator would be painted on.
    const QRgb back = TvInkContrast::commonest(m_oShot, row);
    const QSize px(qCeil(ind.oRect.width() * m_dRatio), qCeil(ind.oRect.height() * m_dRatio));
    // Without a box there is nothing to compare; a full share keeps it from being reported.
    if (px.isEmpty())
        return 1;
    auto drawn = [&](QStyle::State eState) {
        QImage img(px, QImage::Format_RGB32);
        // With the ratio set, the painter takes the same device-independent sizes as the widget,
        // while the image keeps all its device pixels.
        img.setDevicePixelRatio(m_dRatio);
        img.fill(back);
        QPainter p(&img);
        const QRect r(QPoint(0, 0), ind.oRect.size());
        const QStyle::State base = QStyle::State_Enabled | QStyle::State_Active | eState;
        // Item views hand their style another option type than buttons do, and a style may look
        // for that type before it draws.
        if (ind.iPrimitive == QStyle::PE_IndicatorItemViewItemCheck) {
            QStyleOptionViewItem opt;
            opt.initFrom(w);
            opt.rect = r;
            // Replaces the state initFrom() took from the widget, so focus, hover or a present
            // check state cannot make the two pictures differ.
            opt.state = base;
            opt.features |= QStyleOptionViewItem::HasCheckIndicator;
            w->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &opt, &p, w);
        } else {
            QStyleOptionButton opt;
            opt.initFrom(w);
            opt.rect = r;
            opt.state = base;
            w->style()->drawPrimitive(QStyle::PrimitiveElement(ind.iPrimitive), &opt, &p, w);
        }
        return img;
    };
    const QImage on = drawn(QStyle::State_On);
    const QImage off = drawn(QStyle::State_Off);
    // The box's middle: its border and the space about it left out.
    const QRect middle = on.rect().adjusted(px.width() / 5, px.height() / 5, -px.width() / 5, -px.height() / 5);
    // A box of 20 by 20 pixels loses 4 on each side, which leaves 12 by 12, or 144. At a least
    // share of 0.08 a mark needs 12 differing pixels; 11 give 0.076 and are reported.
    int iDiffer = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (TvInkContrast::ratio(on.pixel(x, y), off.pixel(x, y)) >= kMinContrast)
                ++iDiffer;
    // The divisor cannot be zero: at most two fifths of each side were taken off, and even a side
    // of one pixel keeps it.
    return double(iDiffer) / (middle.width() * middle.height());
}

QString CWindowFitCheck::describe(const SText& t) const
{
    QString text = t.strText;
    // Shown as the two characters \n, so that each problem stays on one line.
    text.replace('\n', "\\n");
    return QString("%1 %2 \"%3\"").arg(t.pWidget->metaObject()->className(), t.pWidget->objectName(), text);
}

// Returns the part of w, in window coordinates, that its ancestors let through. Siblings lying
// over it are not considered. An empty rectangle means that nothing of it shows.
QRect CWindowFitCheck::clipOf(QWidget* w) const
{
    QRect clip(w->mapTo(m_pWindow, QPoint(0, 0)), w->size());
    // Climbing ends before a scroll area's viewport unless w is its direct child. A label inside
    // the scrolled contents is therefore clipped by the contents only, while the contents widget
    // itself is clipped by the viewport.
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        // Contents scrolled out of a scroll area's view are not cut.
        if (qobject_cast<QAbstractScrollArea*>(p->parentWidget()) != nullptr &&
            static_cast<QAbstractScrollArea*>(p->parentWidget())->viewport() == p && p != w->parentWidget())
            break;
        clip &= QRect(p == m_pWindow ? QPoint(0, 0) : p->mapTo(m_pWindow, QPoint(0, 0)), p->size());
        // Has to end here, since a dialog can have a parent widget whose edges do not clip it, and
        // mapTo() works only up to the window.
        if (p == m_pWindow)
            break;
    }
    return clip;
}

// The contrast between the most common colour of a rectangle (its
// background) and the colour that stands out most from it (the text's ink).
double CWindowFitCheck::inkContrast(const QRect& oRect) const
{
    // At a ratio of 1.5, x = 3 becomes 4 and a width of 5 becomes 8.
    const QRect px(qFloor(oRect.x() * m_dRatio), qFloor(oRect.y() * m_dRatio),
                   qCeil(oRect.width() * m_dRatio), qCeil(oRect.height() * m_dRatio));
    // A rectangle wholly outside the image has no pixels to judge; 21 lies far above the limit, so
    // nothing is reported for it.
    if (px.intersected(m_oShot.rect()).isEmpty())
        return 21;
    return TvInkContrast::inRect(m_oShot, px);
}

// Works out how much space a text needs and records it beside the room it has, both moved from
// widget to window coordinates. The ink may come out larger than the room, and that difference is
// what check() reports later. The room and the flags have to match how the widget draws its text,
// or the finding means nothing.
void CWindowFitCheck::addText(QWidget* w, const QString& strText, const QRect& oRoomLocal, int iFlags,
                              bool bTurned)
{
    const QFontMetrics fm(w->font());
    SText t;
    t.pWidget = w;
    t.strText = strText;
    t.bTurned = bTurned;
    const QPoint origin = w == m_pWindow ? QPoint(0, 0) : w->mapTo(m_pWindow, QPoint(0, 0));
    QRect need;
    // Width and height change places: a caption 60 px long in a font 16 px high needs 16 by 60.
    if (bTurned) {
        // Drawn along the room's height, centred.
        const QSize s(fm.height(), fm.horizontalAdvance(strText));
        need = QRect(
            QPoint(oRoomLocal.center().x() - s.width() / 2, oRoomLocal.center().y() - s.height() / 2), s);
    } else {
        // With Qt::TextWordWrap among the flags the text is broken at the room's width and grows
        // in height instead.
        need = fm.boundingRect(oRoomLocal, iFlags, strText);
        // A text that does not fit is centred over its room, not laid from its left.
        if (need.width() > oRoomLocal.width() && (iFlags & Qt::AlignHCenter) != 0)
            need.moveLeft(oRoomLocal.center().x() - need.width() / 2);
    }
    t.oRoom = oRoomLocal.translated(origin);
    t.oInk = need.translated(origin);
    m_listTexts << t;
}

// Records what w itself shows, by its kind, and then goes down into its children. An invisible
// widget ends the descent, so its whole branch is left out.
void CWindowFitCheck::collect(QWidget* pWindow, QWidget* w)
{
    if (!w->isVisible())
        return;
    // A child that is a window of its own, such as a dialog or popup, is not part of the grabbed
    // image.
    if (w != pWindow && w->isWindow())
        return;
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->text().isEmpty()) {
        const QPixmap pix = label->pixmap(Qt::ReturnByValue);
        // Scaled contents take the label's size, so the pixmap's own size would give a wrong
        // rectangle.
        if (!pix.isNull() && !label->hasScaledContents()) {
            // A pixmap of 64 by 64 pixels with a ratio of 2 takes up 32 by 32 in the window.
            const QSize s = pix.size() / pix.devicePixelRatio();
            const QRect r =
                QStyle::alignedRect(label->layoutDirection(), label->alignment(), s, label->contentsRect());
            m_listPictures << SMark{
                label, r.intersected(label->rect()).translated(label->mapTo(m_pWindow, QPoint(0, 0)))};
        }
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // The same decision QLabel makes: with AutoText the content tells whether it is treated as
        // rich text. Measured as plain text, the tags would count as letters.
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        QTextDocument doc;
        if (rich) {
            doc.setDefaultFont(label->font());
            // QTextDocument has a margin of its own by default, which would be added to the size
            // on all sides.
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
        }
        const QString text = rich ? doc.toPlainText() : label->text();
        if (!text.trimmed().isEmpty()) {
            const int m = label->margin();
            // A negative indent is QLabel's default and counts as none here.
            const int indent = label->indent() > 0 ? label->indent() : 0;
            const QRect room = label->contentsRect().adjusted(m + indent, m, -m, -m);
            int flags = int(label->alignment());
            if (rich) {
                // Laid out as the label lays it out, with the text's own sizes.
                if (label->wordWrap())
                    doc.setTextWidth(room.width());
                // Read only after the text width is set, so that the height includes the wrapped
                // lines.
                const QSize need = doc.size().toSize();
                addSized(label, text, room,
                         QStyle::alignedRect(label->layoutDirection(), label->alignment(), need, room));
                // The ink is already recorded, and addText() below would add the text a second
                // time; the children still have to be visited.
                return collectChildren(pWindow, w);
            }
            if (label->wordWrap()) {
                flags |= Qt::TextWordWrap;
                // A word one letter too wide for the label, such as "Frequency" broken into
                // "Frequenc" and "y", leaves a single character on the last line and is reported
                // right here, without the window's name.
                const QStringList lines = wrappedLines(text, label->font(), room.width());
                if (lines.size() > 1 && lines.last().size() <= 1)
                    m_listProblems << QString("%1 %2 \"%3\" wraps and leaves \"%4\" alone on its last line")
                                          .arg(label->metaObject()->className(), label->objectName(), text,
                                               lines.last());
            }
            addText(label, text, room, flags);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // The ampersand marks the shortcut letter and is not drawn, so it must not count into the
        // width.
        const QString text = QString(button->text()).remove('&');
        // A tool button that shows only its icon may still have a text, which is not drawn and
        // needs no room.
        if (!text.isEmpty() && !(qobject_cast<QToolButton*>(w) &&
                                 static_cast<QToolButton*>(w)->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
            // The fallback for buttons of no kind named below; the branches that follow replace
            // room and flags where the style or the layout says more.
            QRect room = button->rect().adjusted(4, 0, -4, 0);
            int flags = Qt::AlignCenter;
            bool turned = false;
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            if (qobject_cast<QCheckBox*>(w)) {
                // The style gives the area beside the indicator, so a caption cannot claim the
                // space of the box.
                room = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w);
                flags = Qt::AlignLeft | Qt::AlignVCenter;
            } else if (qobject_cast<QRadioButton*>(w)) {
                room = w->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, w);
                flags = Qt::AlignLeft | Qt::AlignVCenter;
            } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
                room = tool->rect().adjusted(2, 0, -2, 0);
                // The text has only the part below the icon. setTop() leaves the lower edge where
                // it is, so the room shrinks.
                if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
                    room.setTop(tool->iconSize().height());
                flags = Qt::AlignHCenter | Qt::AlignBottom;
            } else if (qobject_cast<QPushButton*>(w)) {
                // The style sheet's padding and border are the button's own.
                room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
                // A 16 px icon moves the left edge of the room by 20 px, its width and a gap of 4.
                if (!button->icon().isNull())
                    room.setLeft(room.left() + button->iconSize().width() + 4);
            }
            // The program's side tabs turn a caption without CJK characters.
            if (qstrcmp(w->metaObject()->className(), "CTvPmTabBtn") == 0 &&
                !text.contains(QRegularExpression(QStringLiteral("[\u4e00-\u9fa5]")))) {
                // Replaces the room found above. A button 30 px wide and 120 high gives a room of
                // 22 by 120, and since the caption is turned, its length is measured against the
                // 120.
                room = QRect(4, 0, w->width() - 8, w->height());
                turned = true;
            }
            addText(button, text, room, flags, turned);
        }
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            const QRect box = w->style()->subElementRect(
                qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator,
                &opt, w);
            // Widened by 2 px on each side, so that the surroundings are in the sample and the box
            // has a background to stand out from.
            m_listMarks << SMark{w, box.adjusted(-2, -2, 2, 2).translated(w->mapTo(m_pWindow, QPoint(0, 0)))};
            // Kept in the widget's own coordinates, unlike the mark above, because markShare()
            // draws it anew instead of reading it from the image.
            m_listIndicators << SIndicator{w, box,
                                           qobject_cast<QCheckBox*>(w) ? QStyle::PE_IndicatorCheckBox
                                                                       : QStyle::PE_IndicatorRadioButton};
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        const bool vertical =
            tabs->shape() == QTabBar::RoundedWest || tabs->shape() == QTabBar::RoundedEast ||
            tabs->shape() == QTabBar::TriangularWest || tabs->shape() == QTabBar::TriangularEast;
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = QString(tabs->tabText(i)).remove('&');
            const QRect r = tabs->tabRect(i);
            // Tabs scrolled out of the bar are not drawn.
            if (text.isEmpty() || !r.intersects(tabs->rect()))
                continue;
            // On a vertical bar the text runs along the height, so the 4 px of margin are taken
            // off above and below.
            if (vertical)
                addText(tabs, text, r.adjusted(0, 4, 0, -4), Qt::AlignCenter, true);
            else
                addText(tabs, text, r.adjusted(4, 0, -4, 0), Qt::AlignCenter);
        }
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
        // A QHeaderView is itself a QAbstractItemView, so its branch has to come before the one
        // for item views.
        QAbstractItemModel* model = header->model();
        const int n = model == nullptr ? 0 : header->count();
        for (int i = 0; i < n; ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text = model->headerData(i, header->orientation()).toString();
            // The position already takes scrolling and moved sections into account; it counts from
            // the viewport, which is why the text is recorded for the viewport and not for the
            // header.
            const int pos = header->sectionViewportPosition(i);
            const QRect r = header->orientation() == Qt::Horizontal
                                ? QRect(pos, 0, header->sectionSize(i), header->height())
                                : QRect(0, pos, header->width(), header->sectionSize(i));
            if (!text.isEmpty() && r.intersects(header->viewport()->rect())) {
                // An alignment from the model takes precedence over the header's default.
                const QVariant align = model->headerData(i, header->orientation(), Qt::TextAlignmentRole);
                addText(header->viewport(), text, r.adjusted(3, 0, -3, 0),
                        align.isValid() ? align.toInt() : int(header->defaultAlignment()));
                // Sections scroll with their view: one cut by its edge is not a fault.
                m_listTexts.last().bItem = true;
            }
        }
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        for (QAction* a : bar->actions()) {
            // An action that has no place on the bar has an empty rectangle and is passed over.
            const QRect r = bar->actionGeometry(a);
            if (a->isVisible() && !a->text().isEmpty() && !r.isEmpty())
                addText(bar, QString(a->text()).remove('&'), r.adjusted(4, 0, -4, 0), Qt::AlignCenter);
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        // The items' colours against what lies under them (their fit is the
        // view's own business: it elides).
        QAbstractItemModel* model = view->model();
        // Covers the rows directly under the root index, 64 at most, which bounds the time spent
        // on long models.
        const int rows = model == nullptr ? 0 : std::min(model->rowCount(view->rootIndex()), 64);
        const int cols = model == nullptr ? 0 : model->columnCount(view->rootIndex());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QModelIndex idx = model->index(r, c, view->rootIndex());
                const QString text = idx.data().toString();
                // Empty for an item that is hidden or scrolled out, which is then skipped below.
                const QRect rect = view->visualRect(idx) & view->viewport()->rect();
                if (text.isEmpty() || rect.isEmpty())
                    continue;
                // A widget set on the cell covers the item's text; collectChildren() comes to that
                // widget by itself.
                if (view->indexWidget(idx) != nullptr)
                    continue;
                const QPoint viewOrigin = view->viewport()->mapTo(m_pWindow, QPoint(0, 0));
                QRect room = rect.adjusted(3, 0, -3, 0);
                // A valid check state is what makes a view draw an indicator, whatever its value,
                // so unchecked items are included.
                if (idx.data(Qt::CheckStateRole).isValid()) {
                    // The indicator comes first in the cell.
                    const int side = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
                    // Centred on the row: with the middle at y = 20 and a side of 13 the box
                    // starts at y = 14.
                    const QRect box(room.left(), room.center().y() - side / 2, side, side);
                    m_listMarks << SMark{view->viewport(), box.adjusted(-2, -2, 2, 2).translated(viewOrigin)};
                    // One entry serves for all the cells of a view, as the test draws the
                    // indicator anew and would find the same for each.
                    if (m_listIndicators.isEmpty() || m_listIndicators.last().pWidget != view)
                        m_listIndicators << SIndicator{view, box.translated(view->viewport()->mapTo(view, QPoint(0, 0))),
                                                       QStyle::PE_IndicatorItemViewItemCheck};
                    // right() is the last pixel of the box, so four pixels stay free before the
                    // text.
                    room.setLeft(box.right() + 5);
                }
                const QFontMetrics fm(view->font());
                // Limited to the room, since the view elides a longer text; an item is therefore
                // not reported as too wide.
                const int need = std::min(fm.horizontalAdvance(text), room.width());
                const QVariant align = idx.data(Qt::TextAlignmentRole);
                // Without an alignment from the model the text is taken to stand at the left.
                const int h =
                    align.isValid() ? (align.toInt() & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft);
                const int left = h & Qt::AlignHCenter
                                     ? room.center().x() - need / 2
                                     : (h & Qt::AlignRight ? room.right() - need : room.left());
                // Takes the full height of the row, so the contrast is measured between the
                // letters and the row's own colour.
                QRect ink(left, room.top(), need, room.height());
                SText t;
                t.pWidget = view->viewport();
                t.strText = text;
                t.bItem = true;
                t.oRoom = room.translated(viewOrigin);
                t.oInk = ink.translated(viewOrigin);
                m_listTexts << t;
            }
    }
    if (auto* toolbar = qobject_cast<QToolBar*>(w)) {
        // The name Qt gives the button that appears when a tool bar has not enough space for all
        // its actions.
        auto* ext = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (ext != nullptr && ext->isVisible()) {
            QStringList hidden;
            for (QAction* a : toolbar->actions()) {
                QWidget* aw = toolbar->widgetForAction(a);
                // The action is meant to be seen, yet its widget is missing or not shown: it has
                // moved into the extension menu. Actions hidden by the program do not count.
                if (!a->isSeparator() && a->isVisible() && (aw == nullptr || !aw->isVisible()))
                    hidden << a->text();
            }
            m_listProblems << QString("QToolBar %1 hides %2 behind its extension button")
                                  .arg(toolbar->objectName(), hidden.join(", "));
        }
    }
    collectChildren(pWindow, w);
}

// Goes one level down and leaves the rest to collect(), which calls back here; children that are
// no widgets, such as layouts and actions, are skipped.
void CWindowFitCheck::collectChildren(QWidget* pWindow, QWidget* w)
{
    for (QObject* o : w->children())
        if (auto* child = qobject_cast<QWidget*>(o))
            collect(pWindow, child);
}

// The counterpart of addText() for a text whose size is already known, as with rich text, where
// font metrics alone would not see the sizes set in the markup.
void CWindowFitCheck::addSized(QWidget* w, const QString& strText, const QRect& oRoomLocal,
                               const QRect& oInkLocal)
{
    const QPoint origin = w == m_pWindow ? QPoint(0, 0) : w->mapTo(m_pWindow, QPoint(0, 0));
    SText t;
    t.pWidget = w;
    t.strText = strText;
    t.oRoom = oRoomLocal.translated(origin);
    t.oInk = oInkLocal.translated(origin);
    m_listTexts << t;
}

// Judges axis labels and captions on the spot, but only records texts placed on the plot, for
// check() to compare with the others. The pictures come last, because they are held against all
// the plot texts gathered before.
void CWindowFitCheck::checkPlot(QCustomPlot* pPlot, const QString& strName)
{
    const QString who = QString("%1: plot %2").arg(strName, pPlot->objectName());
    QCPAxisRect* pRect = pPlot->axisRect();
    // checkPlotPictures() uses the axis rectangle without a test of its own and relies on this
    // one.
    if (pRect == nullptr)
        return;
    const QRect inner = pRect->rect();
    for (QCPAxis* pAxis : pRect->axes()) {
        if (!pAxis->visible())
            continue;
        if (pAxis->tickLabels()) {
            QStringList labels;
            const QVector<double> ticks = pAxis->tickVector();
            const QVector<QString> texts = pAxis->tickVectorLabels();
            // The tick vector can hold a tick just outside the range, whose label is not drawn.
            // The two vectors run in parallel, and the shorter one sets the limit.
            for (int i = 0; i < ticks.size() && i < texts.size(); ++i)
                if (pAxis->range().contains(ticks.at(i)) && !texts.at(i).isEmpty())
                    labels << texts.at(i);
            // Labels repeat when they have too few decimals for the step: 0.001 and 0.002 with two
            // decimals both read 0.00. The first repetition is enough, so an axis is reported
            // once.
            QStringList seen;
            for (const QString& l : labels) {
                if (seen.contains(l)) {
                    m_listProblems << QString("%1: axis \"%2\" repeats the tick label %3 (%4)")
                                          .arg(who, pAxis->label(), l, labels.join(' '));
                    break;
                }
                seen << l;
            }
            if (labels.size() < 3)
                m_listProblems << QString("%1: axis \"%2\" shows only %3 tick label(s) (%4)")
                                      .arg(who, pAxis->label())
                                      .arg(labels.size())
                                      .arg(labels.join(' '));
        }
        if (pAxis->label().isEmpty())
            continue;
        // The caption runs along its axis, centred on it.
        const int len = QFontMetrics(pAxis->labelFont()).horizontalAdvance(pAxis->label());
        const bool vertical = pAxis->orientation() == Qt::Vertical;
        // A vertical axis has its caption turned, so the height counts. A caption of 90 px passes
        // on an axis of 89 px and is reported on one of 88.
        const int room = vertical ? inner.height() : inner.width();
        if (len > room + kSlack)
            m_listProblems << QString("%1: axis caption \"%2\" (%3 px) runs past its axis (%4 px) over the "
                                      "plot's other texts")
                                  .arg(who, pAxis->label())
                                  .arg(len)
                                  .arg(room);
    }
    // Texts placed on the plot: apart from each other and from the widgets' texts.
    const QPoint origin = pPlot->mapTo(m_pWindow, QPoint(0, 0));
    // Every text of the plot in its own pixels, for the pictures placed on it.
    QList<QPair<QString, QRect>> listPlotTexts;
    // Tick labels are used only against the pictures; they do not go into m_listTexts.
    for (QCPAxis* pAxis : pRect->axes())
        if (pAxis->visible() && pAxis->tickLabels())
            listPlotTexts << tickLabelRects(pAxis);
    for (int i = 0; i < pPlot->itemCount(); ++i) {
        auto* pItem = qobject_cast<QCPItemText*>(pPlot->item(i));
        if (pItem == nullptr || !pItem->visible() || pItem->text().isEmpty())
            continue;
        const QFontMetrics fm(pItem->font());
        // An empty rectangle with TextDontClip gives the natural size of the text, line breaks
        // included.
        QRect r = fm.boundingRect(QRect(), Qt::TextDontClip | pItem->textAlignment(), pItem->text());
        r = r.adjusted(-pItem->padding().left(), -pItem->padding().top(), pItem->padding().right(),
                       pItem->padding().bottom());
        QTransform turn;
        turn.rotate(pItem->rotation());
        // Placed by its alignment on its position, then turned about it.
        const Qt::Alignment a = pItem->positionAlignment();
        // The point of the text's rectangle that sits on the item's position: with AlignHCenter
        // and AlignTop it is the middle of the upper edge.
        QPointF anchor(a & Qt::AlignLeft    ? r.left()
                       : a & Qt::AlignRight ? r.right()
                                            : r.center().x(),
                       a & Qt::AlignTop      ? r.top()
                       : a & Qt::AlignBottom ? r.bottom()
                                             : r.center().y());
        // Moving the anchor to the origin first makes the rotation turn about it. A text of 40 by
        // 12 anchored at its upper left corner and turned by 90 degrees then covers x from -12 to
        // 0 and y from 0 to 40.
        const QRectF placed = turn.mapRect(QRectF(r).translated(-anchor));
        const QPointF pos = pItem->position->pixelPosition();
        SText t;
        t.pWidget = pPlot;
        t.strText = pItem->text();
        t.bPlotItem = true;
        // toAlignedRect() rounds outwards, which the pixel taken off each side makes up for;
        // otherwise neighbours that only touch could count as overlapping.
        t.oInk = placed.translated(pos).toAlignedRect().adjusted(1, 1, -1, -1).translated(origin);
        if (pItem->clipToAxisRect()) {
            // Only what lies in the axis rectangle is drawn.
            t.oInk &= pRect->rect().translated(origin);
            if (t.oInk.isEmpty())
                continue;
        }
        // An item has no room of its own, so the fitting test cannot fail for it; contrast,
        // clipping and overlap are still judged.
        t.oRoom = t.oInk;
        m_listTexts << t;
        // Moved back to the plot's own pixels, in which the pictures are placed.
        listPlotTexts << qMakePair(t.strText, t.oInk.translated(-origin));
    }
    // Text elements of the layout (titles): whole inside the plot.
    for (int i = 0; i < pPlot->plotLayout()->elementCount(); ++i) {
        auto* pText = qobject_cast<QCPTextElement*>(pPlot->plotLayout()->elementAt(i));
        if (pText == nullptr || pText->text().isEmpty() || !pText->visible())
            continue;
        SText t;
        t.pWidget = pPlot;
        t.strText = pText->text();
        t.bPlotItem = true;
        // Here the room is the cell the layout gave the title, so a title wider or higher than its
        // cell is reported by check().
        t.oRoom = pText->rect().translated(origin);
        t.oInk = QFontMetrics(pText->font())
                     .boundingRect(pText->rect(), pText->textFlags(), pText->text())
                     .translated(origin);
        m_listTexts << t;
        listPlotTexts << qMakePair(t.strText, t.oInk.translated(-origin));
    }
    checkPlotPictures(pPlot, who, listPlotTexts);
}

// Computes where the labels stand from the axis settings, in the plot's own pixels. Ticks outside
// the range and empty labels are left out, as they are not drawn.
QList<QPair<QString, QRect>> CWindowFitCheck::tickLabelRects(QCPAxis* pAxis)
{
    // Laid out as the axis lays them out: beside its ticks, past the tick
    // label padding, centred on each tick.
    QList<QPair<QString, QRect>> list;
    const QRect inner = pAxis->axisRect()->rect();
    const QFontMetrics fm(pAxis->tickLabelFont());
    const QVector<double> ticks = pAxis->tickVector();
    const QVector<QString> texts = pAxis->tickVectorLabels();
    // Ticks that point inwards do not push the labels away, hence the lower limit of 0; the offset
    // moves the whole axis outwards.
    const int iGap = pAxis->tickLabelPadding() + std::max(pAxis->tickLengthOut(), 0) + pAxis->offset();
    for (int i = 0; i < ticks.size() && i < texts.size(); ++i) {
        if (!pAxis->range().contains(ticks.at(i)) || texts.at(i).isEmpty())
            continue;
        const int at = qRound(pAxis->coordToPixel(ticks.at(i)));
        const QSize s(fm.horizontalAdvance(texts.at(i)), fm.ascent() + fm.descent());
        QRect r;
        switch (pAxis->axisType()) {
        case QCPAxis::atLeft:
            // With the axis at x = 50, a gap of 5 and a label of 30 by 14 at a tick on y = 100,
            // the label starts at x = 15 and y = 93.
            r = QRect(QPoint(inner.left() - iGap - s.width(), at - s.height() / 2), s);
            break;
        case QCPAxis::atRight:
            r = QRect(QPoint(inner.right() + iGap, at - s.height() / 2), s);
            break;
        case QCPAxis::atTop:
            r = QRect(QPoint(at - s.width() / 2, inner.top() - iGap - s.height()), s);
            break;
        case QCPAxis::atBottom:
            r = QRect(QPoint(at - s.width() / 2, inner.bottom() + iGap), s);
            break;
        }
        list << qMakePair(texts.at(i), r);
    }
    return list;
}

// All rectangles here, the texts included, are in the plot's own pixels. The caller has to pass
// the complete list of texts, because only those are tested for being covered.
void CWindowFitCheck::checkPlotPictures(QCustomPlot* pPlot, const QString& strWho,
                                        const QList<QPair<QString, QRect>>& listTexts)
{
    // Markers, grips and the run lamp: whole inside the plot (and inside the
    // axis rectangle where they are clipped to it), off every text of the
    // plot, and those placed by the plot's pixels rather than by data off
    // the graph itself.
    const QRect inner = pPlot->axisRect()->rect();
    for (int i = 0; i < pPlot->itemCount(); ++i) {
        auto* pItem = qobject_cast<QCPItemPixmap*>(pPlot->item(i));
        if (pItem == nullptr || !pItem->visible() || pItem->pixmap().isNull() ||
            (pItem->layer() != nullptr && !pItem->layer()->visible()))
            continue;
        // Drawn from its top left corner at its own size unless scaled.
        const QPoint at = pItem->topLeft->pixelPosition().toPoint();
        // Scaled pictures can have their lower right position left of or above the other one;
        // normalized() puts the corners in order, without which the tests below would see an empty
        // rectangle.
        const QRect rect = pItem->scaled()
                               ? QRect(at, pItem->bottomRight->pixelPosition().toPoint()).normalized()
                               : QRect(at, pItem->pixmap().size() / pItem->pixmap().devicePixelRatio());
        const QString what = QString("%1: picture %2 %3 at %4,%5 %6x%7")
                                 .arg(strWho, pItem->metaObject()->className(), pItem->objectName())
                                 .arg(rect.x())
                                 .arg(rect.y())
                                 .arg(rect.width())
                                 .arg(rect.height());
        // Off the graph entirely: a grip of a line out of the range is not shown.
        const QRect shown = pItem->clipToAxisRect() ? rect & inner : rect;
        if (shown.isEmpty())
            continue;
        // Only a picture clipped to the axis rectangle can differ here. It is reported when part
        // of it shows, whereas one entirely outside has been skipped above.
        if (shown != rect)
            m_listProblems << what + " is cut by the axis rectangle";
        else if (!pPlot->rect().contains(rect))
            m_listProblems << what + " is cut by the edge of the plot";
        // Such positions stay put when the axes change, so the picture can be kept off the graph;
        // one bound to data may lie on it.
        const bool bOnViewport = pItem->topLeft->type() == QCPItemPosition::ptAbsolute ||
                                 pItem->topLeft->type() == QCPItemPosition::ptViewportRatio;
        // One pixel more on each side takes in the frame line itself.
        if (bOnViewport && shown.intersects(inner.adjusted(-1, -1, 1, 1)))
            m_listProblems << what + " lies over the graph's frame";
        for (const auto& text : listTexts) {
            const QRect both = shown & text.second;
            // An overlap of one pixel passes as mere contact; from 2 by 2 pixels on it is
            // reported.
            if (both.width() > 1 && both.height() > 1)
                m_listProblems << QString("%1 covers the text \"%2\"").arg(what, text.first);
        }
    }
}
