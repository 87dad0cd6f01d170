// The four live measurement windows built as the main window builds them,
// each with the core and the real settings container, against pmsim: markers
// and reference lines dragged on a trace end in the marker and reference
// panels, an automatic setup reaches the trace panel and the instrument, the
// container's change signals reach exactly the windows that follow them, the
// power history's value axis and the readout's caption come from the
// container's answers, and the readout's limit mark shows the state the
// acquisition pass kept, without asking the instrument itself.

#include "CDriverFixture.h"
#include "CSettings.h"
#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotPower.h"
#include "CTvPmPlotTrace.h"
#include "CTvPmPowerView.h"
#include "DisplayTestUtil.h"
#include "TempWorkDir.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QLabel>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace {

// The tests look these instruments up by the names peak1 and dir1. peak1 pulses for 10 µs in each
// 50 µs period between -60 and -5 dBm, while dir1 has its pulse turned off. Zero noise and the
// fixed seed keep readings repeatable.
const char* const kScenario = R"({
  "seed": 11, "deterministic": true, "portmapperPort": 0,
  "instruments": [
    { "name": "peak1", "address": "127.0.0.2", "model": "R314Q", "serial": "ZKPR014011", "firmware": "2.3.1",
      "socketPort": 5025, "channels": [
        { "position": 1, "sensor": "R312QN", "serial": "SN1", "powerDbm": -8.0, "noiseDb": 0.0,
          "pulse": { "width": 10e-6, "period": 50e-6, "topDbm": -5.0, "baseDbm": -60.0, "delay": 5e-6 } } ] },
    { "name": "dir1", "address": "127.0.0.4", "model": "R304D", "serial": "ZKPR030411", "firmware": "1.2.0",
      "socketPort": 5025, "channels": [
        { "position": 1, "sensor": "R304D", "serial": "ZKPR030411", "powerDbm": 10.0, "reflectedDbm": -8.0,
          "noiseDb": 0.0, "pulse": { "enabled": false } } ] } ] })";

// The container's signals the windows may follow.
enum ESignal
{
    // These values travel through the data table as plain int, so the enum needs no metatype
    // declaration. Each one selects a case of the switch in containerSignalsReachTheirWindows().
    ES_TRAC,
    ES_MARK,
    ES_REF,
    ES_CHAN_MODE,
    ES_TRIG_METH,
    ES_CCDF_LENGTH,
    ES_MEAS_UNIT,
    ES_MEAS_CURRENT,
    ES_INITIATE
};

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so no stored
// setting leaks from one row to the next. The windows are locals of the tests and are therefore
// gone before cleanup() drops the container and core they were given.
class TstDisplaySettslink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void traceHandsDraggedValuesToPanels();
    void autoSetReachesPanelAndInstrument();
    void containerSignalsReachTheirWindows_data();
    void containerSignalsReachTheirWindows();
    void historyValueAxis_data();
    void historyValueAxis();
    void readoutCaptionAndLimit();

private:
    // Both overloads write to the core directly, for peak1's channel, so init() must have resolved
    // m_iHost and m_iChan. The literal's type picks the overload: 0.0 is passed on as a double, 0
    // as an int.
    void setChan(ESettsItemID e, double d) { m_pCore->setSettsValue(e, d, m_iHost, m_iChan, 0); }
    void setChan(ESettsItemID e, int i) { m_pCore->setSettsValue(e, i, m_iHost, m_iChan, 0); }
    // The host is a parameter because historyValueAxis() also configures dir1. The measurement
    // index goes in the last position, and -2 stands where setChan() passes a channel.
    void setMeas(int iHost, ESettsItemID e, int iMeas, int i)
    {
        m_pCore->setSettsValue(e, i, iHost, -2, iMeas);
    }
    // Takes ownership of a parentless window. The size is set and events are processed before
    // returning, because the drag tests convert between coordinates and pixels and need a finished
    // layout.
    template <class T> std::unique_ptr<T> shown(T* p)
    {
        p->resize(1000, 600);
        p->show();
        QCoreApplication::processEvents();
        return std::unique_ptr<T>(p);
    }

    // Members are destroyed in reverse order of declaration, so even without cleanup() the
    // container would go before the fixture, and the work directory last.
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CDriverFixture> m_pFix;
    // Obtained from m_pFix and not deleted here; cleanup() clears it once the fixture is gone.
    CTvPmCore* m_pCore = nullptr;
    std::unique_ptr<CSettings> m_pSetts;
    int m_iHost = -1;
    int m_iDirHost = -1;
    int m_iChan = -1;
};

void TstDisplaySettslink::initTestCase()
{
    vtInitResources();
}

// The order matters: the simulator must run before the core connects, and the host and channel
// indices are looked up on the connected core. A failed check here makes QtTest skip the test
// function.
void TstDisplaySettslink::init()
{
    m_pDir.reset(new TempWorkDir);
    m_pFix.reset(new CDriverFixture);
    QVERIFY2(m_pFix->start(kScenario), qPrintable(m_pFix->simFixture().errorString()));
    m_pCore = m_pFix->connect<CTvPmCore>();
    QVERIFY2(m_pCore, qPrintable(m_pFix->errorString()));
    m_iHost = m_pFix->hostOf("peak1");
    m_iDirHost = m_pFix->hostOf("dir1");
    m_iChan = m_pCore->getChanInDriver(m_iHost, 0);
    QVERIFY(m_iChan >= 0 && m_iDirHost >= 0);
    // As the main window does after connecting: every setting read, then the
    // instrument made current, which binds the panels to its channel.
    m_pSetts.reset(new CSettings(m_pCore));
    // peak1 is made current by rebuildPmList(), and the comparison below confirms that its channel
    // became the container's current one.
    m_pSetts->loadPmHostSetts(m_iDirHost);
    m_pSetts->loadPmHostSetts(m_iHost);
    m_pSetts->rebuildPmList(m_iHost);
    QCOMPARE(m_pSetts->currentChan(), m_iChan);
    // Connecting and loading also produce commands; clearing the log leaves the tests with just
    // their own.
    m_pFix->sim().clearCommandLog();
}

// Tears down in the reverse of init(): the container holds a pointer to the core, so it goes
// before the fixture that supplied it.
void TstDisplaySettslink::cleanup()
{
    m_pSetts.reset();
    m_pFix.reset();
    m_pCore = nullptr;
    m_pDir.reset();
}

void TstDisplaySettslink::traceHandsDraggedValuesToPanels()
{
    setChan(ESI_TRAC_X_START, 0.0);
    setChan(ESI_TRAC_X_SCALE, 1e-5);
    setChan(ESI_TRAC_Y_CENTER_LOG, -30.0);
    setChan(ESI_TRAC_Y_SCALE_LOG, 10.0);
    setChan(ESI_MARK_TIME1, 2e-5);
    setChan(ESI_REF_STATE, 1);
    setChan(ESI_REF_LINE2, -50.0);
    // The main window's call.
    auto p = shown(new CTvPmPlotTrace(m_pCore, m_pSetts.get(), nullptr));
    p->assignChan(m_iChan, 0);
    // A flat trace gives the marker a known height of -30 wherever it is dragged. It must be
    // stored before readData(), which brings it into the plot.
    QVERIFY(storeChanArray(*m_pCore, m_iHost, m_iChan, CTvPmChanData::EA_TRACE, QVector<double>(501, -30.0)));
    p->readData();
    QCustomPlot* cp = p->m_pCustomPlot;

    // Pixel y grows downwards, so -12 puts the press above the trace point, on the marker instead
    // of on the trace itself.
    const QPointF grab = p->tracePixelAt(2e-5) + QPointF(0, -12);
    // The target is rounded to a whole pixel, so the expected value is converted back from x70.
    // Comparing with 7e-5 would fail by up to half a pixel's worth of time.
    const int x70 = qRound(cp->xAxis->coordToPixel(7e-5));
    sendMouse(cp, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseMove, QPointF(x70, grab.y()), Qt::NoButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(x70, grab.y()), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_MARK_TIME1, m_iHost, m_iChan, 0), cp->xAxis->pixelToCoord(x70));

    // The press lands one pixel off the line, yet the expected value is that of y + 30, not y +
    // 29: the line goes to the pointer and does not keep the grab offset. Moving down the screen
    // lowers the level below -50.
    const int y = qRound(cp->yAxis->coordToPixel(-50.0));
    sendMouse(cp, QEvent::MouseButtonPress, QPointF(500, y + 1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseMove, QPointF(500, y + 30), Qt::NoButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(500, y + 30), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_pCore->getSettsValue_REAL(ESI_REF_LINE2, m_iHost, m_iChan, 0),
             cp->yAxis->pixelToCoord(y + 30));
    // Stored and shown, never sent.
    const QStringList cmds = m_pFix->sim().commands("peak1");
    QVERIFY2(cmds.filter("MARK").isEmpty() && cmds.filter("REF").isEmpty(), qPrintable(cmds.join('|')));
}

void TstDisplaySettslink::autoSetReachesPanelAndInstrument()
{
    auto p = shown(new CTvPmPlotTrace(m_pCore, m_pSetts.get(), nullptr));
    p->assignChan(m_iChan, 0);
    // Cleared again after assignChan(), so the commands found below come from autoSet().
    m_pFix->sim().clearCommandLog();
    p->autoSet();
    // The trace panel sends the vertical window the plot worked out.
    const QStringList cmds = m_pFix->sim().commands("peak1");
    // The trailing space matches the setting form, with an argument, and keeps a query such as
    // CENT? from satisfying the check.
    QVERIFY2(!cmds.filter("SENS1:TRAC:Y:CENT ").isEmpty(), qPrintable(cmds.join('|')));
    QVERIFY2(!cmds.filter("SENS1:TRAC:Y:SCAL:PDIV ").isEmpty(), qPrintable(cmds.join('|')));
    double dScale = 0.0;
    QCOMPARE(m_pCore->queryChanCmd(m_iChan, "SENS%d:TRAC:Y:SCAL:PDIV?", dScale), 0);
    const double dStored = m_pCore->getSettsValue_REAL(ESI_TRAC_Y_SCALE_LOG, m_iHost, m_iChan, 0);
    // The value has travelled to the instrument and back as text, so a relative error of 1e-6 is
    // allowed: a stored 10 may differ by 0.00001. Requiring dStored > 0 stops two zeros from
    // passing as agreement.
    QVERIFY2(dStored > 0 && std::abs(dScale - dStored) <= dStored * 1e-6,
             qPrintable(QString("%1 %2").arg(dScale).arg(dStored)));
}

// The names in the last column must keep the order trace, ccdf, history, readout, because the test
// compares whole lists. A window that reacts without being listed fails the row just as a missing
// one does.
void TstDisplaySettslink::containerSignalsReachTheirWindows_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("method"); // the channel's trigger method before
    QTest::addColumn<QStringList>("reached");

    const QStringList trace{"trace"};
    QTest::newRow("trace settings") << int(ES_TRAC) << 1 << trace;
    QTest::newRow("marker settings") << int(ES_MARK) << 1 << trace;
    QTest::newRow("reference settings") << int(ES_REF) << 1 << trace;
    // Average-only mode stops the window that was acquiring.
    QTest::newRow("channel mode, triggered") << int(ES_CHAN_MODE) << 1 << trace;
    // The same mode change reaches a different graph depending on the trigger method: the trace
    // with method 1, the CCDF with method 0.
    QTest::newRow("channel mode, free run") << int(ES_CHAN_MODE) << 0 << QStringList{"ccdf"};
    QTest::newRow("trigger method") << int(ES_TRIG_METH) << 1 << QStringList{"trace", "ccdf"};
    QTest::newRow("CCDF length") << int(ES_CCDF_LENGTH) << 1 << QStringList{"ccdf"};
    QTest::newRow("measurement unit") << int(ES_MEAS_UNIT) << 1 << QStringList{"history"};
    QTest::newRow("current measurement") << int(ES_MEAS_CURRENT) << 1 << QStringList{"history", "readout"};
    QTest::newRow("single measurement started")
        << int(ES_INITIATE) << 1 << QStringList{"trace", "history", "readout"};
}

void TstDisplaySettslink::containerSignalsReachTheirWindows()
{
    QFETCH(int, signal);
    QFETCH(int, method);
    QFETCH(QStringList, reached);

    // This is the baseline each case departs from. The reference line starts visible and the unit
    // starts at 0, so switching them to 0 and 1 gives a difference that can be seen; storing an
    // equal value would make a window look unreached.
    setChan(ESI_CHAN_DET_MODE, 1);
    setChan(ESI_TRIG_METHOD, method);
    setChan(ESI_REF_STATE, 1);
    setMeas(m_iHost, ESI_MEAS_UNIT, 0, 0);
    auto trace = shown(new CTvPmPlotTrace(m_pCore, m_pSetts.get(), nullptr));
    trace->assignChan(m_iChan, 0);
    auto ccdf = shown(new CTvPmPlotCCDF(m_pCore, m_pSetts.get(), nullptr));
    ccdf->assignChan(m_iChan, 0);
    auto history = shown(new CTvPmPlotPower(m_pCore, m_pSetts.get(), nullptr));
    history->assignHost(m_iHost, 0, 0);
    // Gives the history a reading to pick up in readData() before the snapshot is taken.
    m_pCore->storePowerValue(m_iHost, 0, 0, -10.0);
    history->readData();
    auto readout = shown(new CTvPmPowerView(m_pCore, m_pSetts.get(), nullptr));
    readout->assignHost(m_iHost, 0, 0);
    CSettings& s = *m_pSetts;
    // The graphs learn the channel's mode as the container reports it.
    emit s.Signal_ChanModeChanged(m_iChan);
    for (CTvPmView* v : {static_cast<CTvPmView*>(trace.get()), static_cast<CTvPmView*>(ccdf.get()),
                         static_cast<CTvPmView*>(history.get()), static_cast<CTvPmView*>(readout.get())})
        v->m_bAcquiring = false;

    // What a window shows of the settings it may follow.
    auto plotState = [](const CTvPmPlot& p) {
        // QString::number() keeps six significant digits of a double, so a case has to change a
        // value by more than that to be noticed.
        return QStringList{QString::number(p.m_dXMax),
                           QString::number(p.m_dMark1X),
                           QString::number(p.m_LineRef1->visible()),
                           QString::number(p.m_bLampEnabled),
                           QString::number(p.m_bAcquiring),
                           QString::number(p.m_iMeasIndex),
                           QString::number(p.m_vecX.size()),
                           p.m_pYLabel->text()}
            .join(',');
    };
    auto states = [&]() {
        // The positions must match the names list at the end of the test, since windows are
        // identified by index.
        return QStringList{
            plotState(*trace), plotState(*ccdf), plotState(*history),
            QStringList{QString::number(readout->m_iMeasIndex), QString::number(readout->m_bAcquiring)}.join(
                ',')};
    };
    const QStringList before = states();

    // Each settings case stores first and emits second. A directly connected slot runs inside the
    // emit, so with the order reversed it would find the old value.
    switch (signal) {
    case ES_TRAC:
        setChan(ESI_TRAC_X_SCALE, 3e-6);
        emit s.Signal_TracSettsChanged(m_iChan, ESI_TRAC_X_SCALE);
        break;
    case ES_MARK:
        setChan(ESI_MARK_TIME1, trace->m_dXMin + 1e-6);
        emit s.Signal_MarkSettsChanged(m_iChan, ESI_MARK_TIME1);
        break;
    case ES_REF:
        setChan(ESI_REF_STATE, 0);
        emit s.Signal_RefSettsChanged(m_iChan, ESI_REF_STATE);
        break;
    case ES_CHAN_MODE:
        setChan(ESI_CHAN_DET_MODE, 0);
        emit s.Signal_ChanModeChanged(m_iChan);
        break;
    case ES_TRIG_METH:
        setChan(ESI_TRIG_METHOD, 1 - method);
        emit s.Signal_TrigMethChanged(m_iChan);
        break;
    case ES_CCDF_LENGTH:
        setChan(ESI_CCDF_X_LENGTH, 33.0);
        emit s.Signal_CCDFHMaxChanged(m_iChan);
        break;
    case ES_MEAS_UNIT:
        setMeas(m_iHost, ESI_MEAS_UNIT, 0, 1);
        emit s.signal_measSettsChanged(m_iHost, ESI_MEAS_UNIT);
        break;
    case ES_MEAS_CURRENT:
        // The index 0 is just the slot written to; the value 2 is the new current measurement,
        // which replaces the 0 given to assignHost().
        setMeas(m_iHost, ESI_MEAS_CURRENT, 0, 2);
        emit s.signal_measSettsChanged(m_iHost, ESI_MEAS_CURRENT);
        break;
    case ES_INITIATE:
        // Nothing is stored here, so the difference has to come from the windows themselves, such
        // as m_bAcquiring turning true. The signal carries a channel, yet the history and readout,
        // which were assigned by host, must respond too.
        emit s.signal_initiateImmediate(m_iChan);
        break;
    }

    const QStringList after = states();
    const QStringList names{"trace", "ccdf", "history", "readout"};
    QStringList changed;
    for (int i = 0; i < names.size(); ++i)
        if (before.at(i) != after.at(i))
            changed << names.at(i);
    QCOMPARE(changed, reached);
}

void TstDisplaySettslink::historyValueAxis_data()
{
    QTest::addColumn<bool>("directional");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("rel");
    QTest::addColumn<int>("feedGate");
    QTest::addColumn<int>("feedType");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");

    // In the first four rows the unit chooses the axis kind and the relative state changes just
    // the caption: unit 1 gives W, or % when relative, and both stay EPAK_WATT. In the directional
    // rows the feed type decides instead, so unit 1 with type 7 yields a caption without a unit
    // and a linear axis.
    QTest::newRow("power in dBm") << false << 0 << 0 << 0 << 0 << "功率（dBm）" << int(EPAK_LINEAR);
    QTest::newRow("power in W") << false << 1 << 0 << 0 << 0 << "功率（W）" << int(EPAK_WATT);
    QTest::newRow("relative in dB") << false << 0 << 1 << 0 << 0 << "功率（dB）" << int(EPAK_LINEAR);
    QTest::newRow("relative in %") << false << 1 << 1 << 0 << 0 << "功率（%）" << int(EPAK_WATT);
    QTest::newRow("directional, percent") << true << 0 << 0 << 2 << 4 << "功率（%）" << int(EPAK_LINEAR);
    QTest::newRow("directional, unitless") << true << 1 << 0 << 2 << 7 << "功率" << int(EPAK_LINEAR);
}

void TstDisplaySettslink::historyValueAxis()
{
    QFETCH(bool, directional);
    QFETCH(int, unit);
    QFETCH(int, rel);
    QFETCH(int, feedGate);
    QFETCH(int, feedType);
    QFETCH(QString, caption);
    QFETCH(int, kind);

    const int host = directional ? m_iDirHost : m_iHost;
    const int meas = 2;
    setMeas(host, ESI_MEAS_UNIT, meas, unit);
    setMeas(host, ESI_MEAS_REL_STATE, meas, rel);
    // Math 0 goes with a single input, so setting up feed 1 is enough.
    setMeas(host, ESI_MEAS_MATH, meas, 0);
    setMeas(host, ESI_MEAS_FEED1_GATE, meas, feedGate);
    setMeas(host, ESI_MEAS_FEED1_TYPE, meas, feedType);
    CTvPmPlotPower p(m_pCore, m_pSetts.get(), nullptr);
    // The settings must be stored before this call, because the caption and axis kind are checked
    // straight after it, with the window not even shown.
    p.assignHost(host, 1, meas);
    // The plot's m_iDirHost is a 0 or 1 flag, unlike this class's member of the same name, which
    // holds a host index.
    QCOMPARE(p.m_iDirHost, directional ? 1 : 0);
    QCOMPARE(p.m_listAxisLabels.at(1).toString(), caption);
    QCOMPARE(p.m_pYLabel->text(), caption);
    QCOMPARE(p.m_iYAxisKind, kind);
}

void TstDisplaySettslink::readoutCaptionAndLimit()
{
    // A difference of two gated inputs of the pulse channel.
    setChan(ESI_CHAN_DET_MODE, 1);
    setChan(ESI_TRIG_METHOD, 1);
    setMeas(m_iHost, ESI_MEAS_MATH, 0, 1);
    setMeas(m_iHost, ESI_MEAS_FEED1_CHAN, 0, 0);
    setMeas(m_iHost, ESI_MEAS_FEED1_GATE, 0, 0);
    setMeas(m_iHost, ESI_MEAS_FEED1_TYPE, 0, 0);
    setMeas(m_iHost, ESI_MEAS_FEED2_CHAN, 0, 0);
    setMeas(m_iHost, ESI_MEAS_FEED2_GATE, 0, 2);
    setMeas(m_iHost, ESI_MEAS_FEED2_TYPE, 0, 1);
    setMeas(m_iHost, ESI_MEAS_LIMIT_STATE, 0, 1);
    auto p = shown(new CTvPmPowerView(m_pCore, m_pSetts.get(), nullptr));
    p->assignHost(m_iHost, 0, 0);
    // Cleared after assignHost(), so the check below judges readData() alone.
    m_pFix->sim().clearCommandLog();
    p->readData();
    QLabel* pFunc = p->findChild<QLabel*>(QStringLiteral("m_pQLblFunc"));
    QVERIFY(pFunc);
    // Gates count from 0 in the settings and from 1 in the caption: gate 0 with type 0 reads as
    // gate 1 average, gate 2 with type 1 as gate 3 peak, and math 1 puts the minus between them.
    QCOMPARE(pFunc->text(), QStringLiteral("门1 均值-门3 峰值"));
    // Limit checking is on: the readout shows the fail state the pass kept,
    // without an exchange of its own (the window's thread never waits for
    // an instrument).
    const QStringList cmds = m_pFix->sim().commands("peak1");
    // On a string list contains() compares whole entries, so this looks for exactly that query,
    // unlike the substring filter() used in the other tests.
    QVERIFY2(!cmds.contains("CALC1:LIM:FAIL?"), qPrintable(cmds.join('|')));
    auto* pLimit = p->findChild<QLabel*>(QStringLiteral("m_pQLblLimit"));
    QVERIFY(pLimit);
    QCOMPARE(pLimit->text().trimmed(), QString());
    // Plays the part of the acquisition pass by storing a fail state in the core; the next
    // readData() must then turn the blank label into the over-limit text.
    QVERIFY(M_StatusOk(m_pCore->storeLimitFail(m_iHost, 0, 1)));
    p->readData();
    QCOMPARE(pLimit->text(), QStringLiteral("超限"));
}

// Supplies main() with the application object that widgets require. The moc include after it is
// needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstDisplaySettslink)
#include "tst_display_settslink.moc"
