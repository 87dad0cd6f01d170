// The pulse trace window. With a hand-filled core (no instrument): windows
// and captions from the stored trace settings, the changes the settings
// container reports, markers and reference lines kept in their windows and
// reported back, the trigger-level grip, gate edges, the lamp by channel mode,
// the automatic setup's arithmetic, dragging with the mouse, the
// instrument-panel readout row and the language switch. With pmsim: the
// automatic gate's edges and the automatic setup as the instrument answers.

#include "CDriverFixture.h"
#include "CMutexHolder.h"
#include "CTvPmPlotLineEnd.h"
#include "CTvPmPlotMark.h"
#include "CTvPmPlotPilotLamp.h"
#include "CTvPmPlotTrace.h"
#include "CoreHandTable.h"
#include "DisplayTestSupport.h"
#include "DisplayTestUtil.h"
#include "TempWorkDir.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QLabel>
#include <QMutex>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace {

// Both keys are chosen here because addHandHost() enters the host and channel under them. The
// simulator tests ask the core for the numbers it gave out instead.
constexpr int kHost = 0;
constexpr int kChan = 0;

// One pulsed and one steady channel, no noise.
const char* const kScenario = R"({
  "seed": 7, "deterministic": true, "portmapperPort": 0,
  "instruments": [ { "name": "peak1", "address": "127.0.0.2", "model": "R314Q", "serial": "ZKPR014009",
    "firmware": "2.3.1", "socketPort": 5025, "channels": [
      { "position": 1, "sensor": "R312QN", "serial": "SN1", "powerDbm": -8.0, "noiseDb": 0.0,
        "pulse": { "width": 10e-6, "period": 50e-6, "topDbm": -5.0, "baseDbm": -60.0, "delay": 5e-6 } },
      { "position": 2, "sensor": "R312QN", "serial": "SN2", "powerDbm": -20.0, "noiseDb": 0.0,
        "pulse": { "enabled": false } } ] } ] })";

// Absolute tolerance, so the caller has to fit it to the size of the value: 1e-15 suits times
// around 1e-5 s but would be too tight for levels in dBm. A NaN on either side makes the
// comparison false, so the check fails.
bool near(double a, double b, double tol)
{
    return std::abs(a - b) <= tol;
}

} // namespace

class TstDisplayTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bindFromSettings();
    void unitToWatts();
    void horizontalChanges_data();
    void horizontalChanges();
    void verticalChangeClampsLines();
    void markerAndLineSlots();
    void trigLevelGrip_data();
    void trigLevelGrip();
    void gateEdges_data();
    void gateEdges();
    void failedAutoGateQueries();
    void lampByChannelMode_data();
    void lampByChannelMode();
    void startRevalidates();
    void warningNamesTheSensor();
    void autoSetArithmetic_data();
    void autoSetArithmetic();
    void autoSetWaitsForAPass();
    void dragWithTheMouse();
    void panelReadoutRow_data();
    void panelReadoutRow();
    void languageSwitch();

    void simAutoGate();
    void simAutoSet_data();
    void simAutoSet();

private:
    // The two overloads pick the core's real or integer setter by argument type, so a level must
    // be written as 0.0, not 0. The plot is expected to follow only once a test emits the matching
    // signal, calls a slot or reads data.
    void set(ESettsItemID e, double d, int iSub = 0) { m_pCore->setSettsValue(e, d, kHost, kChan, iSub); }
    void set(ESettsItemID e, int i, int iSub = 0) { m_pCore->setSettsValue(e, i, kHost, kChan, iSub); }
    std::unique_ptr<CTvPmPlotTrace> bound();

    // How often the settings container heard one kind of write-back.
    int calls(const char* psz) const { return m_pSetts->calls(QLatin1String(psz)).size(); }

    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
    // The settings container's stand-in: dragged values land in the store.
    std::unique_ptr<CFakeSettings> m_pSetts;
};

void TstDisplayTrace::initTestCase()
{
    vtInitResources();
    // As the main window registers them, so that signal spies see the values.
    qRegisterMetaType<M_INT32>("M_INT32");
    qRegisterMetaType<M_REAL64>("M_REAL64");
}

// Qt Test runs this before each test function and again before each data row, so settings written
// by one row never reach the next. The window follows from ten divisions: 10 us + 10 x 10 us = 110
// us across, and -30 dBm plus or minus five divisions of 10 dB upwards. Both markers and both
// reference lines start inside it, which lets tests attribute any later clamping to their own
// change.
void TstDisplayTrace::init()
{
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    m_pSetts.reset(new CFakeSettings(m_pCore.get()));
    addHandHost(*m_pCore, kHost, 4, true, 0, "R314Q-P1", {{kChan, 2, "R312QN-A", true}});
    // A window of [10 us, 110 us] x [-80 dBm, 20 dBm].
    set(ESI_TRAC_X_START, 1e-5);
    set(ESI_TRAC_X_SCALE, 1e-5);
    set(ESI_TRAC_Y_CENTER_LOG, -30.0);
    set(ESI_TRAC_Y_SCALE_LOG, 10.0);
    set(ESI_MARK_TIME1, 2e-5);
    set(ESI_MARK_TIME2, 5e-5);
    set(ESI_REF_LINE1, -10.0);
    set(ESI_REF_LINE2, -50.0);
    set(ESI_REF_STATE, 1);
}

void TstDisplayTrace::cleanup()
{
    vtInstallLanguage(0);
    QCoreApplication::processEvents();
    m_pSetts.reset();
    m_pCore.reset();
    m_pDir.reset();
}

// Returns a plot that is shown, laid out and bound to the hand-filled channel. Settings needed at
// construction or binding, such as the run mode or the unit, must be stored before the call.
std::unique_ptr<CTvPmPlotTrace> TstDisplayTrace::bound()
{
    auto p = std::make_unique<CTvPmPlotTrace>(m_pCore.get(), m_pSetts.get());
    p->resize(1000, 600);
    p->show();
    // Lets the resize and show events through first, because later checks compare hit rectangles
    // with pixel positions computed from the axes.
    QCoreApplication::processEvents();
    p->assignChan(kChan, 0);
    // Forgets whatever binding reported, so the counts in a test start at zero.
    m_pSetts->m_vecCalls.clear();
    return p;
}

// Builds the plot by hand rather than through bound(), which would clear the recorded calls this
// test counts. One marker and one line lie outside the window and their partners inside, so each
// pair shows both outcomes.
void TstDisplayTrace::bindFromSettings()
{
    set(ESI_MARK_TIME1, 5e-4); // right of the window
    set(ESI_REF_LINE2, -95.0); // below it
    auto p = std::make_unique<CTvPmPlotTrace>(m_pCore.get(), m_pSetts.get());
    p->assignChan(kChan, 0);

    QCOMPARE(p->m_iViewType, int(EPVT_TRACE));
    QCOMPARE(p->importedFile(), QString());
    QCOMPARE(p->m_strHistoryDir, QStringLiteral("./TraceHistory"));
    QCOMPARE(p->m_strTitle, QStringLiteral("设备A : R312QN-A"));
    QCOMPARE(p->m_dXMin, 1e-5);
    // The right edge is a computed sum, start + 10 x scale, and may differ from the literal in its
    // last bits. The left edge is the stored value itself and is compared exactly.
    QVERIFY(near(p->m_dXMax, 1.1e-4, 1e-18));
    QCOMPARE(p->m_vecX.first(), 1e-5);
    QVERIFY(near(p->m_vecX.last(), 1.1e-4, 1e-18));
    QCOMPARE(p->m_dYMin, -80.0);
    QCOMPARE(p->m_dYMax, 20.0);
    QCOMPARE(p->m_iXAxisKind, int(EPAK_TIME));
    QCOMPARE(p->m_iYAxisKind, int(EPAK_LINEAR));
    QCOMPARE(p->m_pYLabel->text(), QStringLiteral("功率（dBm）"));
    // Values outside the window are pulled to its nearer edge and reported;
    // those inside are not reported.
    QCOMPARE(p->m_dMark1X, p->m_dXMax);
    QCOMPARE(calls("mark1"), 1);
    QCOMPARE(m_pSetts->calls("mark1").first().dValue, p->m_dXMax);
    QCOMPARE(m_pSetts->calls("mark1").first().iChan, kChan);
    QCOMPARE(calls("mark2"), 0);
    QCOMPARE(p->m_dRef2Level, -80.0);
    QCOMPARE(calls("ref2"), 1);
    QCOMPARE(calls("ref1"), 0);
    QVERIFY(p->m_LineRef1->visible());
    QVERIFY(p->m_pLineEndRef2->visible());
}

// In watts the window comes from the linear centre and scale: 1 mW plus or minus 5 x 0.1 mW gives
// 0.5 to 1.5 mW. The logarithmic pair stays stored and plays no part.
void TstDisplayTrace::unitToWatts()
{
    auto p = bound();
    set(ESI_TRAC_UNIT, 1);
    set(ESI_TRAC_Y_CENTER_LIN, 1e-3);
    set(ESI_TRAC_Y_SCALE_LIN, 1e-4);
    set(ESI_TRIG_LEVEL, 0.0);
    p->slot_setPlotAxis(kChan, ESI_TRAC_UNIT);
    QVERIFY(near(p->m_dYMin, 5e-4, 1e-15));
    QVERIFY(near(p->m_dYMax, 1.5e-3, 1e-15));
    QCOMPARE(p->m_iYAxisKind, int(EPAK_WATT));
    QCOMPARE(p->m_pYLabel->text(), QStringLiteral("功率（W）"));
    const QStringList labels = p->axisTickLabels(EPAK_WATT);
    QCOMPARE(labels.first(), QStringLiteral("500u"));
    // Eleven labels bound ten divisions, so index 10 is the upper edge.
    QCOMPARE(labels.at(10), QStringLiteral("1.5m"));
    // The references (in dBm numbers) are pulled into the watt window and reported.
    QCOMPARE(p->m_dRef1Level, p->m_dYMin);
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_REF_LINE1, kHost, kChan, 0), p->m_dYMin);

    // The trigger level of 0 dBm is drawn at 1 mW.
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, QVector<double>(501, 1e-3)));
    // The grip is placed while data is read, and a read without a stored trace redraws nothing, so
    // a trace has to be stored first. 0 dBm is 1 mW by definition, the middle of this window.
    p->readData();
    QVERIFY(p->m_pTrigLevelEnd->visible());
    QCOMPARE(p->m_pTrigLevelEnd->m_oHitRect.center().y(), p->m_pCustomPlot->yAxis->coordToPixel(1e-3) - 0.5);
}

// Right edge = start + 10 x scale in every row: 60 + 100 = 160 us, 10 + 20 = 30 us, 10 + 200 = 210
// us. Marker 2 at 50 us is left of the first window and goes to its start, is right of the second
// and goes to its end, and stays put in the third.
void TstDisplayTrace::horizontalChanges_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("mark2");

    // Window [10 us, 110 us], marker 2 at 50 us.
    QTest::newRow("start moves, width stays") << int(ESI_TRAC_X_START) << 6e-5 << 6e-5 << 1.6e-4 << 6e-5;
    QTest::newRow("scale changes, start stays") << int(ESI_TRAC_X_SCALE) << 2e-6 << 1e-5 << 3e-5 << 3e-5;
    QTest::newRow("marker inside stays") << int(ESI_TRAC_X_SCALE) << 2e-5 << 1e-5 << 2.1e-4 << 5e-5;
}

void TstDisplayTrace::horizontalChanges()
{
    QFETCH(int, item);
    QFETCH(double, value);
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, mark2);

    auto p = bound();
    set(ESettsItemID(item), value);
    // Every plot hears the container's signals, so it has to compare the channel number. The new
    // value is already stored here, and a plot that ignored the number would move and report its
    // markers.
    emit m_pSetts->Signal_TracSettsChanged(kChan + 1, ESettsItemID(item)); // another channel: nothing
    QCOMPARE(calls("mark2"), 0);
    emit m_pSetts->Signal_TracSettsChanged(kChan, ESettsItemID(item));
    QVERIFY(near(p->m_dXMin, xmin, 1e-15));
    QVERIFY(near(p->m_dXMax, xmax, 1e-15));
    QVERIFY(near(p->m_vecX.last(), xmax, 1e-15));
    QVERIFY(near(p->m_dMark2X, mark2, 1e-15));
    // Both markers are reported after a window change, changed or not.
    QCOMPARE(calls("mark1"), 1);
    QCOMPARE(calls("mark2"), 1);
    // The position also has to reach the store, otherwise the stored marker would remain outside
    // the new window.
    QVERIFY(near(m_pCore->getSettsValue_REAL(ESI_MARK_TIME2, kHost, kChan, 0), mark2, 1e-15));
    // The marker panel's time is where the marker is drawn.
    QCOMPARE(p->m_pMark2->m_oHitRect.center().x(), p->m_pCustomPlot->xAxis->coordToPixel(p->m_dMark2X));
    QCOMPARE(p->m_pLineEndRef1->m_oHitRect.left(), p->m_pCustomPlot->xAxis->coordToPixel(p->m_dXMax) - 1);
}

void TstDisplayTrace::verticalChangeClampsLines()
{
    auto p = bound();
    set(ESI_TRAC_Y_CENTER_LOG, -40.0);
    set(ESI_TRAC_Y_SCALE_LOG, 2.0);
    emit m_pSetts->Signal_TracSettsChanged(kChan, ESI_TRAC_Y_SCALE_LOG);
    QCOMPARE(p->m_dYMin, -50.0);
    QCOMPARE(p->m_dYMax, -30.0);
    QCOMPARE(p->m_dRef1Level, -30.0);
    QCOMPARE(p->m_dRef2Level, -50.0);
    QCOMPARE(calls("ref1"), 1);
    QCOMPARE(calls("ref2"), 1); // reported although unchanged
    // The drawn item has to follow as well as the remembered level.
    QCOMPARE(p->m_LineRef1->point1->coords().y(), -30.0);
    // An item the plot does not draw changes nothing.
    emit m_pSetts->Signal_TracSettsChanged(kChan, ESI_TRAC_AVG_COUNT);
    // The count is still 1 from the scale change: an unrelated item must not start another round
    // of clamping and reporting.
    QCOMPARE(calls("ref1"), 1);
}

// Markers and reference lines have separate signals, each with a channel and an item. Marker 2 at
// 900 us shows that a value arriving from the settings is clamped just as on binding.
void TstDisplayTrace::markerAndLineSlots()
{
    auto p = bound();
    set(ESI_MARK_TIME1, 3e-5);
    set(ESI_MARK_TIME2, 9e-4);
    emit m_pSetts->Signal_MarkSettsChanged(kChan, ESI_MARK_TIME1);
    emit m_pSetts->Signal_MarkSettsChanged(kChan, ESI_MARK_TIME2);
    QCOMPARE(p->m_dMark1X, 3e-5);
    QCOMPARE(p->m_dMark2X, p->m_dXMax);
    set(ESI_MARK_TIME1, 4e-5);
    // Neither signal may reload marker 1: the first carries a channel that is not this plot's, the
    // second an item that is no marker. The store already holds 40 us, so a wrongly accepted
    // signal would show as 4e-5 instead of 3e-5.
    emit m_pSetts->Signal_MarkSettsChanged(-1, ESI_MARK_TIME1);
    emit m_pSetts->Signal_MarkSettsChanged(kChan, ESI_REF_LINE1);
    QCOMPARE(p->m_dMark1X, 3e-5);

    set(ESI_REF_LINE1, 5.0);
    emit m_pSetts->Signal_RefSettsChanged(kChan, ESI_REF_LINE1);
    QCOMPARE(p->m_dRef1Level, 5.0);
    set(ESI_REF_STATE, 0);
    // One state covers both lines, and each line hides and returns together with its end piece.
    emit m_pSetts->Signal_RefSettsChanged(kChan, ESI_REF_STATE);
    QVERIFY(!p->m_LineRef1->visible() && !p->m_pLineEndRef1->visible() && !p->m_LineRef2->visible());
    set(ESI_REF_STATE, 1);
    emit m_pSetts->Signal_RefSettsChanged(kChan, ESI_REF_STATE);
    QVERIFY(p->m_LineRef2->visible() && p->m_pLineEndRef2->visible());
}

// The bounds are exclusive here: a level exactly on -80 or 20 dBm hides the grip. Gate edges
// follow the opposite rule and still show their grips on the bounds.
void TstDisplayTrace::trigLevelGrip_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("shown");
    QTest::newRow("inside") << -20.0 << true;
    QTest::newRow("at the top") << 20.0 << false;
    QTest::newRow("at the bottom") << -80.0 << false;
    QTest::newRow("above") << 25.0 << false;
}

void TstDisplayTrace::trigLevelGrip()
{
    QFETCH(double, level);
    QFETCH(bool, shown);
    auto p = bound();
    set(ESI_TRIG_LEVEL, level);
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, QVector<double>(501, -30.0)));
    p->readData();
    QCOMPARE(p->m_pTrigLevelEnd->visible(), shown);
    // The position is checked only for a visible grip; for a hidden one nothing is asserted about
    // its rectangle.
    if (shown)
        QCOMPARE(p->m_pTrigLevelEnd->m_oHitRect.left(),
                 p->m_pCustomPlot->xAxis->coordToPixel(p->m_dXMax) - 1);
}

// The end edge is start + length, so the rows end at 50, 30, 150 and 110 us. Only 150 us passes
// the right edge at 110 us. Each row uses another gate, which also shows that the values are taken
// from the selected gate's sub-index.
void TstDisplayTrace::gateEdges_data()
{
    QTest::addColumn<int>("gate");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("startShown");
    QTest::addColumn<bool>("endShown");

    // Window [10 us, 110 us].
    QTest::newRow("inside") << 0 << 2e-5 << 3e-5 << true << true;
    QTest::newRow("start left of the window") << 1 << 0.0 << 3e-5 << false << true;
    QTest::newRow("end right of the window") << 2 << 5e-5 << 1e-4 << true << false;
    QTest::newRow("exactly on the bounds") << 3 << 1e-5 << 1e-4 << true << true;
}

// The lines are placed at their true times even outside the window; only the grips at their ends
// are hidden there.
void TstDisplayTrace::gateEdges()
{
    QFETCH(int, gate);
    QFETCH(double, start);
    QFETCH(double, length);
    QFETCH(bool, startShown);
    QFETCH(bool, endShown);

    auto p = bound();
    set(ESI_GATE_CURRENT, gate);
    set(ESI_GATE_START, start, gate);
    set(ESI_GATE_LENGTH, length, gate);
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, QVector<double>(501, -30.0)));
    p->readData();
    QCOMPARE(p->m_pGateStartLine->point1->coords().x(), start);
    QCOMPARE(p->m_pGateStartLine->point2->coords().x(), start);
    // The same sum as in the settings, so an exact comparison holds without a tolerance.
    QCOMPARE(p->m_pGateEndLine->point1->coords().x(), start + length);
    QCOMPARE(p->m_pGateStartEnd->visible(), startShown);
    QCOMPARE(p->m_pGateEndEnd->visible(), endShown);
    QCOMPARE(p->m_pGateStartEnd->m_oHitRect.bottom(), p->m_pCustomPlot->yAxis->coordToPixel(p->m_dYMax));
    // Without a stored trace nothing is redrawn.
    set(ESI_GATE_START, start + 1e-6, gate);
    // Clears the stored trace after the gate start has moved by 1 us. The line must remain at the
    // old start, which shows that the read gave up before it looked at the gate settings.
    m_pCore->resetChanData(kHost, kChan);
    p->readData();
    QCOMPARE(p->m_pGateStartLine->point1->coords().x(), start);
}

// With the automatic gate on, the edges come from queries to the instrument rather than from the
// stored start and length. A failed query must still leave both lines at a defined place; they
// fall together at 10 us.
void TstDisplayTrace::failedAutoGateQueries()
{
    auto p = bound();
    set(ESI_GATE_AUTO, 1, 0);
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, QVector<double>(501, -30.0)));
    p->readData();
    // Nothing answers: both edges count as index 0, the window's start.
    QCOMPARE(p->m_pGateStartLine->point1->coords().x(), p->m_dXMin);
    QCOMPARE(p->m_pGateEndLine->point1->coords().x(), p->m_dXMin);
}

// The lamp needs both conditions: a trigger method other than free run and the normal detector
// mode. The last two rows each break one of them.
void TstDisplayTrace::lampByChannelMode_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("continuous, normal") << 1 << 1 << true;
    QTest::newRow("single, normal") << 2 << 1 << true;
    QTest::newRow("free run, normal") << 0 << 1 << false;
    QTest::newRow("continuous, average only") << 1 << 0 << false;
}

void TstDisplayTrace::lampByChannelMode()
{
    QFETCH(int, method);
    QFETCH(int, mode);
    QFETCH(bool, enabled);

    auto p = bound();
    set(ESI_TRIG_METHOD, method);
    set(ESI_CHAN_DET_MODE, mode);
    // Meant for another channel, so the lamp stays enabled as it was after binding, although the
    // stored mode may already rule it out.
    emit m_pSetts->Signal_ChanModeChanged(kChan + 1);
    QVERIFY(p->m_bLampEnabled);
    // Only the trigger method is announced, yet the last row differs in the detector mode alone.
    // The handler therefore has to read both settings whichever of them changed.
    emit m_pSetts->Signal_TrigMethChanged(kChan);
    QCOMPARE(p->m_bLampEnabled, enabled);
    QCOMPARE(bool(p->m_bAcquiring), enabled);
    QCOMPARE(QString(p->m_pLamp->shownImage()) == QString(kLampPauseImage), !enabled);
    // The lamp runs while a single trigger is awaited only when it works at all.
    p->m_bAcquiring = false;
    emit m_pSetts->signal_initiateImmediate(kChan);
    QCOMPARE(bool(p->m_bAcquiring), enabled);
    // The end of the single trigger stops the lamp in every mode, also where it never ran.
    p->slot_finishedAfterSingleTrigger(kChan);
    QVERIFY(!p->m_bAcquiring);
}

// Stopping must not bring invalid data back to life; only a start does. It also arms the warning
// again and marks the plot as acquiring.
void TstDisplayTrace::startRevalidates()
{
    auto p = bound();
    p->setTraceAvail(ETA_INVALID);
    p->slot_timerStartOrStop(false);
    QVERIFY(!p->m_bDataValid);
    p->slot_timerStartOrStop(true);
    QVERIFY(p->m_bDataValid);
    QVERIFY(p->m_bWarnArmed);
    QVERIFY(p->m_bAcquiring);
}

void TstDisplayTrace::warningNamesTheSensor()
{
    // Has to exist before a warning can come up, since it collects the title and text of the
    // message box.
    CModalCloser closer(QDialogButtonBox::NoButton);
    auto p = bound();
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, QVector<double>(501, -30.0)));
    // Repeated failures lead to a single message, not one for each failure. The wait below allows
    // for a box that appears only once the event loop runs.
    for (int i = 0; i < 6; ++i)
        p->setTraceAvail(ETA_FAILED);
    p->readData();
    QTRY_COMPARE(closer.messages().size(), 1);
    QCOMPARE(closer.titles().first(), QStringLiteral("警告"));
    QCOMPARE(closer.messages().first(),
             QStringLiteral("设备(R312QN-A)未接入外部触发源！\n请先接入外部触发源后再进行测量！"));
}

// Centre = (low + high) / 2 and scale = (high - low) / 8, so the trace fills eight of ten
// divisions. For -40 to -20 dBm this is -30 and 20 / 8 = 2.5, a window from -42.5 to -17.5 with
// one division free on each side. The nearly flat row would give 0.01 / 8 = 0.00125 and is raised
// to 0.01.
void TstDisplayTrace::autoSetArithmetic_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("perDiv");

    QTest::newRow("-40 to -20 dBm") << 0 << -40.0 << -20.0 << -30.0 << 2.5;
    QTest::newRow("flat in dBm: 0.01 dB per division") << 0 << -17.3 << -17.3 << -17.3 << 0.01;
    QTest::newRow("nearly flat in dBm") << 0 << -17.3 << -17.29 << -17.295 << 0.01;
    QTest::newRow("0 to 1 mW") << 1 << 0.0 << 1e-3 << 5e-4 << 1.25e-4;
    // A flat trace in watts gives no scale; the range's smallest is used, as
    // the instrument refuses less.
    QTest::newRow("flat in W: the range minimum") << 1 << 2e-5 << 2e-5 << 2e-5 << 1e-12;
}

// An acquisition pass running at that moment holds the data mutex and reads
// the trace settings as it goes: the automatic setup waits for its end before
// it changes them.
void TstDisplayTrace::autoSetWaitsForAPass()
{
    QMutex dataMutex(QMutex::Recursive);
    m_pCore->setDataMutex(&dataMutex);
    auto p = bound();
    QVector<double> trace(501, -40.0);
    trace[250] = -20.0;
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, trace));
    // Neither the old scale of 10 nor the new one of 2.5, so a pass that never read the setting
    // would be noticed.
    double dSeenByPass = 0.0;
    {
        // The block ends the holder's life before the value it recorded is examined.
        CMutexHolder pass(&dataMutex, 300, [&] {
            dSeenByPass = m_pCore->getSettsValue_REAL(ESI_TRAC_Y_SCALE_LOG, kHost, kChan, 0);
        });
        p->autoSet();
    }
    // The mutex is local to this test while the core lives on until cleanup(), so the core must
    // let go of it here.
    m_pCore->setDataMutex(nullptr);
    QCOMPARE(dSeenByPass, 10.0);
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_TRAC_Y_SCALE_LOG, kHost, kChan, 0), 2.5);
}

// One sample in the middle carries the high value and the other 500 the low one, enough to fix
// both extremes.
void TstDisplayTrace::autoSetArithmetic()
{
    QFETCH(int, unit);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, centre);
    QFETCH(double, perDiv);

    set(ESI_TRAC_UNIT, unit);
    auto p = bound();
    // Changes only the plot's own level, far above any window; the store still holds -10. That the
    // upper edge is found in the store afterwards shows that the plot clamps and reports the level
    // it holds itself.
    p->m_dRef1Level = 1e9;
    QVector<double> trace(501, low);
    trace[250] = high;
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, trace));
    p->autoSet();

    const ESettsItemID eCentre = unit == 0 ? ESI_TRAC_Y_CENTER_LOG : ESI_TRAC_Y_CENTER_LIN;
    const ESettsItemID eScale = unit == 0 ? ESI_TRAC_Y_SCALE_LOG : ESI_TRAC_Y_SCALE_LIN;
    // Relative to the centre, as the rows range from tens of dBm down to 2e-5 W; the small
    // constant keeps the tolerance above zero for a centre of 0.
    const double tol = std::abs(centre) * 1e-12 + 1e-18;
    QVERIFY(near(m_pCore->getSettsValue_REAL(eCentre, kHost, kChan, 0), centre, tol));
    QVERIFY(near(m_pCore->getSettsValue_REAL(eScale, kHost, kChan, 0), perDiv, perDiv * 1e-9));
    QVERIFY(near(p->m_dYMin, centre - 5 * perDiv, tol + perDiv * 1e-9));
    QVERIFY(near(p->m_dYMax, centre + 5 * perDiv, tol + perDiv * 1e-9));
    QCOMPARE(p->m_iYAxisKind, unit == 0 ? int(EPAK_LINEAR) : int(EPAK_WATT));
    // Nothing answered: the horizontal settings stay, the references are
    // pulled into the new window and stored.
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_TRAC_X_START, kHost, kChan, 0), 1e-5);
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_REF_LINE1, kHost, kChan, 0), p->m_dYMax);
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_MARK_TIME1, kHost, kChan, 0), p->m_dMark1X);
    // The new scale is announced once for the whole setup, not for each value that changed.
    QCOMPARE(calls("scale"), 1);
    QCOMPARE(m_pSetts->calls("scale").first().iChan, kChan);
}

// Sends real mouse events to the plot widget, so hit testing, the pixel conversion and the
// write-back all take part. The trace read first gives marker 1 a height at which it can be
// grabbed.
void TstDisplayTrace::dragWithTheMouse()
{
    auto p = bound();
    QCustomPlot* cp = p->m_pCustomPlot;
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, QVector<double>(501, -30.0)));
    p->readData();
    // Marker 1 from 20 us to the pixel of 80 us.
    const QPointF grab = p->tracePixelAt(2e-5) + QPointF(0, -12);
    // Grabs 12 pixels above the trace point at 20 us, on the marker and not on the curve.
    sendMouse(cp, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    // Mouse positions are whole pixels, so the marker lands on the time of the rounded pixel, and
    // the exact checks below use that time. 100 us spread over less than 1000 pixels is a little
    // over 0.1 us each, so rounding stays well inside the 1 us tolerance.
    const int x80 = qRound(cp->xAxis->coordToPixel(8e-5));
    sendMouse(cp, QEvent::MouseMove, QPointF(x80, grab.y()), Qt::NoButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(x80, grab.y()), Qt::LeftButton, Qt::NoButton);
    const double t = cp->xAxis->pixelToCoord(x80);
    QVERIFY(near(t, 8e-5, 1e-6));
    QCOMPARE(p->m_dMark1X, t);
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_MARK_TIME1, kHost, kChan, 0), t);

    // Reference line 2 from -50 dBm down 40 pixels.
    const int y = qRound(cp->yAxis->coordToPixel(-50.0));
    // One pixel beside the line still catches it. The line then goes to the cursor itself, y + 40,
    // and does not keep the one-pixel offset of the grab.
    sendMouse(cp, QEvent::MouseButtonPress, QPointF(500, y + 1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseMove, QPointF(500, y + 40), Qt::NoButton, Qt::LeftButton);
    // Checked before the button is released: the level is written to the store while dragging, not
    // only at its end.
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_REF_LINE2, kHost, kChan, 0), cp->yAxis->pixelToCoord(y + 40));
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(500, y + 40), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(p->m_dRef2Level, cp->yAxis->pixelToCoord(y + 40));
}

// The values show which parameter feeds which field, as p[i] = -(i + 1). The average of markers 1
// and 2 takes p[0], p[5] and p[1]; maximum and minimum take p[3], p[6] and p[4]. The ratio 2 to 1
// swaps the outer fields and shows 8.00 dB, which is p[7] with its sign turned, while the peak to
// average ratio shows p[9] as it is. Ratios are in dB, levels in dBm.
void TstDisplayTrace::panelReadoutRow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("obj");
    QTest::addColumn<QStringList>("captions"); // first, middle, second
    QTest::addColumn<QStringList>("values");

    // Marker parameters p[0..9] = -1, -2, ..., -10 dBm.
    QTest::newRow("average of marker 1 and 2") << 0 << 0 << QStringList{"标记1:", "平均:", "标记2:"}
                                               << QStringList{"-1.00dBm", "-6.00dBm", "-2.00dBm"};
    QTest::newRow("ratio 2 to 1") << 1 << 1 << QStringList{"标记2:", "比值:", "标记1:"}
                                  << QStringList{"-2.00dBm", "8.00dB", "-1.00dBm"};
    QTest::newRow("maximum and minimum") << 0 << 2 << QStringList{"最大值:", "平均:", "最小值:"}
                                         << QStringList{"-4.00dBm", "-7.00dBm", "-5.00dBm"};
    QTest::newRow("peak and average ratio") << 1 << 4 << QStringList{"峰值:", "比值:", "平均值:"}
                                            << QStringList{"-4.00dBm", "-10.00dB", "-3.00dBm"};
    QTest::newRow("average of peak and average: none")
        << 0 << 4 << QStringList{"峰值:", "平均:", "平均值:"} << QStringList{"-4.00dBm", "--", "-3.00dBm"};
}

void TstDisplayTrace::panelReadoutRow()
{
    QFETCH(int, type);
    QFETCH(int, obj);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, values);

    // Set before bound() builds the plot; in this mode the plot has the readout row and hides its
    // title.
    m_pCore->m_eRunMode = ERM_PANEL;
    auto p = bound();
    QVERIFY(p->m_pLblMidVal != nullptr);
    QVERIFY(!p->m_pTitle->visible());
    QCOMPARE(p->m_pLblMark1Cap->text(), QStringLiteral("标记1:"));
    QCOMPARE(p->m_pLblMidCap->text(), QStringLiteral("平均值:"));
    QCOMPARE(p->m_pLblMidVal->text(), QStringLiteral("--"));
    QVector<double> params;
    for (int i = 1; i <= 10; ++i)
        params << -i;
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_PARAM_MARK, params));
    // The row is filled during a read, which does nothing without a trace, so the marker
    // parameters alone would not be enough.
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, QVector<double>(501, -30.0)));
    // A choice made for another channel must leave the default caption in place.
    p->slot_setMarkCalType(kChan + 1, type, obj);
    QCOMPARE(p->m_pLblMidCap->text(), QStringLiteral("平均值:"));
    p->slot_setMarkCalType(kChan, type, obj);
    p->readData();
    QCOMPARE((QStringList{p->m_pLblMark1Cap->text(), p->m_pLblMidCap->text(), p->m_pLblMark2Cap->text()}),
             captions);
    QCOMPARE((QStringList{p->m_pLblMark1Val->text(), p->m_pLblMidVal->text(), p->m_pLblMark2Val->text()}),
             values);
}

// The plot stays open while the language changes, so its title, axis captions, menu entry and
// readout captions all have to be set again. The sensor name in the title is data and stays the
// same.
void TstDisplayTrace::languageSwitch()
{
    m_pCore->m_eRunMode = ERM_PANEL;
    auto p = bound();
    QVERIFY(vtInstallLanguage(1));
    QTRY_COMPARE(p->m_strTitle, QStringLiteral("DeviceA : R312QN-A"));
    QCOMPARE(p->m_pTitle->text(), p->m_strTitle);
    QCOMPARE(p->m_listAxisLabels, (QVariantList{QStringLiteral("Time(s)"), QStringLiteral("Power(dBm)")}));
    QCOMPARE(p->m_pYLabel->text(), QStringLiteral("Power(dBm)"));
    QCOMPARE(p->m_pActExport->text(), QStringLiteral("Export to File"));
    QCOMPARE(p->m_pLblMark1Cap->text(), QStringLiteral("Mark1:"));
    QVERIFY(vtInstallLanguage(0));
    // Switching back has to work on the same plot too. The wait is needed because the texts may
    // change only when events are processed.
    QTRY_COMPARE(p->m_pYLabel->text(), QStringLiteral("功率（dBm）"));
    QCOMPARE(p->m_strTitle, QStringLiteral("设备A : R312QN-A"));
}

// Uses the core from the fixture, connected to the simulated instrument, and a plot without a
// settings container.
void TstDisplayTrace::simAutoGate()
{
    CDriverFixture fix;
    QVERIFY2(fix.start(kScenario), qPrintable(fix.simFixture().errorString()));
    CTvPmCore* core = fix.connect<CTvPmCore>();
    QVERIFY2(core, qPrintable(fix.errorString()));
    const int host = fix.hostOf("peak1");
    const int chan = core->getChanInDriver(host, 0);
    QVERIFY(chan >= 0);
    // The instrument's default window is [0, 100 us]; the plot draws the same.
    core->setSettsValue(ESI_TRAC_X_START, 0.0, host, chan, 0);
    core->setSettsValue(ESI_TRAC_X_SCALE, 1e-5, host, chan, 0);
    core->setSettsValue(ESI_GATE_CURRENT, 2, host, chan, 0);
    core->setSettsValue(ESI_GATE_AUTO, 1, host, chan, 2);

    CTvPmPlotTrace p(core);
    p.assignChan(chan, 0);
    QCOMPARE(core->acquireTraceData(host, chan), 0);
    // Emptied after the acquisition, so the log then holds only what readData() itself sends.
    fix.sim().clearCommandLog();
    p.readData();
    // Gate 3 asks for its edges; the pulse rises at 5 us and falls at 15 us.
    const QStringList cmds = fix.sim().commands("peak1");
    QVERIFY2(cmds.contains("DIAG1:SETT? 30") && cmds.contains("DIAG1:SETT? 31"), qPrintable(cmds.join('|')));
    // 501 samples span 100 us in 500 steps of 0.2 us. The pulse rises at 5 us, index 25, and the
    // first sample after it is 26, or 5.2 us; it falls 10 us later at 15 us, index 75.
    const double step = 1e-4 / 500;
    QVERIFY(near(p.m_pGateStartLine->point1->coords().x(), 26 * step, 1e-12));
    QVERIFY(near(p.m_pGateEndLine->point1->coords().x(), 75 * step, 1e-12));
    QVERIFY(p.m_pGateStartEnd->visible() && p.m_pGateEndEnd->visible());
    QVERIFY(near(p.m_vecY.at(50), -5.1, 0.05)); // the fetched trace, on the pulse's top

    // A steady channel: the whole window.
    const int chan2 = core->getChanInDriver(host, 1);
    core->setSettsValue(ESI_GATE_AUTO, 1, host, chan2, 0);
    CTvPmPlotTrace p2(core);
    p2.assignChan(chan2, 1);
    QCOMPARE(core->acquireTraceData(host, chan2), 0);
    p2.readData();
    // Without a pulse the edges are the first and last sample. A failed query looks different:
    // there both edges fall on the start.
    QCOMPARE(p2.m_pGateStartLine->point1->coords().x(), p2.m_dXMin);
    QVERIFY(near(p2.m_pGateEndLine->point1->coords().x(), p2.m_dXMax, 1e-15));
}

void TstDisplayTrace::simAutoSet_data()
{
    QTest::addColumn<bool>("watts");
    QTest::newRow("dBm") << false;
    QTest::newRow("W") << true;
}

// The automatic setup takes the time settings from the instrument and computes the vertical ones
// from the trace. A steady -20 dBm is flat, so both rows end at the smallest allowed scale.
void TstDisplayTrace::simAutoSet()
{
    QFETCH(bool, watts);
    CDriverFixture fix;
    QVERIFY(fix.start(kScenario));
    CTvPmCore* core = fix.connect<CTvPmCore>();
    QVERIFY(core);
    const int host = fix.hostOf("peak1");
    const int chan = core->getChanInDriver(host, 1); // steady -20 dBm
    // Sent to the simulator directly, past the core, so the stored start and scale do not know of
    // it. Finding 2 us and 4 us in the store afterwards shows that autoSet() fetched them; the
    // window then ends at 2 + 10 x 4 = 42 us.
    fix.sim().execute("peak1", "SENS2:TRAC:OFFS:TIME 2e-6;:SENS2:TRAC:X:SCAL:PDIV 4e-6");
    if (watts) {
        // The unit has to be changed on both sides, as this command does not pass through the core
        // either.
        fix.sim().execute("peak1", "TRAC2:UNIT W");
        core->setSettsValue(ESI_TRAC_UNIT, 1, host, chan, 0);
    }
    // A full second lies far right of the new window, so marker 1 must be pulled to its end and
    // stored there.
    core->setSettsValue(ESI_MARK_TIME1, 1.0, host, chan, 0);
    CFakeSettings setts(core);
    CTvPmPlotTrace p(core, &setts);
    p.assignChan(chan, 0);
    p.autoSet();

    QCOMPARE(core->getSettsValue_REAL(ESI_TRAC_X_START, host, chan, 0), 2e-6);
    QCOMPARE(core->getSettsValue_REAL(ESI_TRAC_X_SCALE, host, chan, 0), 4e-6);
    QCOMPARE(p.m_dXMin, 2e-6);
    QVERIFY(near(p.m_dXMax, 4.2e-5, 1e-18));
    QCOMPARE(core->getSettsValue_REAL(ESI_MARK_TIME1, host, chan, 0), p.m_dXMax);
    if (watts) {
        // -20 dBm is 0.01 mW, that is 1e-5 W.
        QVERIFY(near(core->getSettsValue_REAL(ESI_TRAC_Y_CENTER_LIN, host, chan, 0), 1e-5, 1e-12));
        const double scale = core->getSettsValue_REAL(ESI_TRAC_Y_SCALE_LIN, host, chan, 0);
        QVERIFY(scale > 0.0);
        // The smallest scale is taken from the range the core holds for this channel, not from a
        // constant in the test.
        QCOMPARE(scale, core->getWholeSettsRange(chan).rTracYScaleLin.min);
    } else {
        QCOMPARE(core->getSettsValue_REAL(ESI_TRAC_Y_CENTER_LOG, host, chan, 0), -20.0);
        QCOMPARE(core->getSettsValue_REAL(ESI_TRAC_Y_SCALE_LOG, host, chan, 0), 0.01);
        // Five divisions of 0.01 dB below -20 dBm.
        QVERIFY(near(p.m_dYMin, -20.05, 1e-12));
    }
    QCOMPARE(setts.calls("scale").size(), 1);
}

QTEST_MAIN(TstDisplayTrace)
#include "tst_display_trace.moc"
