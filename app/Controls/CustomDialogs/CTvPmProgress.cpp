/*
 * Weighs a bar, an elapsed clock and a one-shot timer against each other to decide whether a
 * running operation deserves a window. A run starts with setValue at the minimum; later values may
 * show the window from the pace so far, and the timer shows it when none of them does. reset()
 * clears the state of the run for the next one, and is reached also from cancel() and from the
 * maximum value. Cancelling only sets a flag, which the owner has to poll.
 */
#include "CTvPmProgress.h"

#include "CTvPmTitleBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

CTvPmProgress::CTvPmProgress(QWidget* parent) : CTvPmWindow(parent)
{
    m_pQProgBar = new QProgressBar(m_pQWgtContent);
    m_pQProgBar->setRange(0, 100);
    m_pQProgBar->setMinimumHeight(29);
    m_pQLblLabel = new QLabel(m_pQWgtContent);
    m_pQLblLabel->setAlignment(Qt::AlignCenter);
    m_pQTimer = new QTimer(this);
    m_pQTimer->setSingleShot(true);

    auto* box = new QVBoxLayout(m_pQWgtContent);
    box->addWidget(m_pQLblLabel);
    box->addWidget(m_pQProgBar);

    m_pTitleBar->setButtonHints(Qt::WindowFlags(0x02000000));
    // setValue handles pending events only while isModal() holds, which rests on this modality.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(270, 120);
    connect(m_pQTimer, &QTimer::timeout, this, &CTvPmProgress::slot_forceShow);
    // The clock must run from here on: a first setValue above the minimum reads it without
    // starting it.
    m_oStartTime.start();
    m_pQTimer->start(m_iShowTime);
}

CTvPmProgress::CTvPmProgress(const QString& title, const QString& titleIconPath, const QString& labelText,
                             int minimum, int maximum, QWidget* parent)
    : CTvPmProgress(parent)
{
    setTitle(title);
    setTitleIcon(titleIconPath);
    setLabelText(labelText);
    m_pQProgBar->setRange(minimum, maximum);
}

QString CTvPmProgress::labelText() const
{
    return m_pQLblLabel->text();
}

void CTvPmProgress::setLabelText(const QString& text)
{
    // An empty label is hidden so that it takes no room in the layout or in sizeHint.
    m_pQLblLabel->setHidden(text.isEmpty());
    m_pQLblLabel->setText(text);
    // The frame's layouts cache their minimum sizes until the event loop runs: drop
    // them now, so that the size hint below already counts the new label.
    for (QWidget* w = m_pQLblLabel->parentWidget(); w && w != this; w = w->parentWidget())
        w->updateGeometry();
    if (layout())
        layout()->invalidate();
    ensureSizeAtLeastHint();
}

void CTvPmProgress::setMinimumDuration(int ms)
{
    m_iShowTime = ms;
    // A bar off its minimum keeps the timer as it was started; setValue compares with the new time
    // in either case.
    if (m_pQProgBar->value() == m_pQProgBar->minimum())
        m_pQTimer->start(ms);
}

void CTvPmProgress::setRange(int minimum, int maximum)
{
    m_pQProgBar->setRange(minimum, maximum);
}

int CTvPmProgress::value() const
{
    return m_pQProgBar->value();
}

int CTvPmProgress::minimum() const
{
    return m_pQProgBar->minimum();
}

int CTvPmProgress::maximum() const
{
    return m_pQProgBar->maximum();
}

void CTvPmProgress::showNow()
{
    ensureSizeAtLeastHint();
    show();
    m_bShownOnce = true;
}

void CTvPmProgress::setValue(int value)
{
    // A repeated value costs nothing, but the first call of a run always passes, since it has to
    // set up the timing.
    if (m_bSetValueCalled && value == m_pQProgBar->value())
        return;
    m_pQProgBar->setValue(value);

    if (!m_bShownOnce) {
        const int minimum = m_pQProgBar->minimum();
        // The start of a run: clock and timer begin again, so time spent before it does not count.
        // A first 0 is taken as the start even when the minimum is another number.
        if ((!m_bSetValueCalled && value == 0) || value == minimum) {
            m_oStartTime.start();
            m_pQTimer->start(m_iShowTime);
            m_bSetValueCalled = true;
            return;
        }
        m_bSetValueCalled = true;
        const qint64 elapsed = m_oStartTime.elapsed();
        if (elapsed >= m_iShowTime) {
            showNow();
        } else if (elapsed > m_iMinWaitTime) {
            // Estimate of the remaining time from the pace so far, without overflow.
            const qint64 total = qint64(m_pQProgBar->maximum()) - minimum;
            const qint64 done = value == minimum ? 1 : qint64(value) - minimum;
            const qint64 rest = total - done;
            // With 0 to 100 and the default 4000 ms, value 10 after 500 ms gives 500 * 90 / 10 =
            // 4500 and shows the window; value 20 gives 2000 and does not.
            qint64 estimate = 0;
            if (done != 0) {
                // Multiplying first is more exact, but is done only while the product stays below
                // INT_MAX; elapsed is above m_iMinWaitTime here, so it cannot be zero.
                if (rest < INT_MAX / elapsed)
                    estimate = elapsed * rest / done;
                else
                    estimate = (rest / done) * elapsed;
            }
            if (estimate >= m_iShowTime)
                showNow();
        }
    }

    // Keeps the owner's loop on the GUI thread responsive while the window is up.
    // A window closed meanwhile (through the window manager) may be gone after it.
    if (m_bShownOnce && isModal()) {
        const QPointer<CTvPmProgress> pAlive(this);
        QCoreApplication::processEvents();
        if (pAlive.isNull())
            return;
    }

    // After this reset value() no longer reads the maximum, and the next setValue counts as the
    // first of a new run.
    if (value == m_pQProgBar->maximum() && m_bAutoReset)
        reset();
}

void CTvPmProgress::reset()
{
    if (m_bAutoClose || m_bForceHide)
        hide();
    m_pQProgBar->reset();
    m_bCanceled = false;
    m_bShownOnce = false;
    m_bSetValueCalled = false;
    m_pQTimer->stop();
}

void CTvPmProgress::cancel()
{
    // Makes reset() hide the window even with auto close off. m_bCanceled is set after the reset,
    // which would clear it.
    m_bForceHide = true;
    reset();
    m_bForceHide = false;
    m_bCanceled = true;
}

void CTvPmProgress::slot_forceShow()
{
    m_pQTimer->stop();
    // A setValue at the minimum after a cancel starts the timer again; this keeps the timer from
    // bringing a cancelled window back.
    if (m_bShownOnce || m_bCanceled)
        return;
    show();
    m_bShownOnce = true;
}

void CTvPmProgress::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as cancelling, so wasCanceled() reports it.
    cancel();
    CTvPmWindow::closeEvent(event);
}

void CTvPmProgress::showEvent(QShowEvent* event)
{
    CTvPmWindow::showEvent(event);
    ensureSizeAtLeastHint();
    m_pQTimer->stop();
}

void CTvPmProgress::ensureSizeAtLeastHint()
{
    QSize size = sizeHint();
    // A visible window only grows: at 400 x 150 it keeps its size under a hint of 270 x 120. A
    // hidden one takes the hint exactly.
    if (isVisible())
        size = size.expandedTo(this->size());
    resize(size);
}

QSize CTvPmProgress::sizeHint() const
{
    const QStyle* st = style();
    const int left = st->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
    const int right = st->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this);
    const int bottom = st->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this);
    const int spacing = st->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this);
    // isHidden() reflects the choice made in setLabelText even before the window is shown, when
    // isVisible() would be false for any label.
    const QSize label = m_pQLblLabel->isHidden() ? QSize(0, 0) : m_pQLblLabel->sizeHint();
    const int w = qMax(270, left + right + label.width() + 50);
    const int h = qMax(120, m_pQProgBar->sizeHint().height() + 2 * bottom + label.height() +
                                m_pTitleBar->sizeHint().height() + spacing);
    // Never below what the frame's own layout needs, so label and bar keep their height.
    const QSize needed = layout() ? layout()->totalMinimumSize() : QSize();
    return QSize(w, h).expandedTo(needed);
}
