// The power history: samples from the data store at every display step, the
// window length, clearing, the automatic fit and the wheel zoom, the value
// axis by the measurement's settings, the settings changes that clear it, the
// replay of history files (CSV and workbooks, also one written by openpyxl),
// failed imports, the context menu and the language switch.

#include "CCaseDeadline.h"
#include "CTvPmHistoryFile.h"
#include "CTvPmPlotMark.h"
#include "CTvPmPlotPilotLamp.h"
#include "CTvPmPlotPower.h"
#include "CoreHandTable.h"
#include "DisplayTestSupport.h"
#include "DisplayTestUtil.h"
#include "ProcMemory.h"
#include "TempWorkDir.h"
#include "TvHostileFiles.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QActionGroup>
#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QWheelEvent>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace {

constexpr int kHost = 0;
constexpr int kDirHost = 1;

// Sample times are multiples of 0.1, which a double cannot hold exactly. The tolerance absorbs the
// rounding and is still far below one step of 0.1 s.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

// Creates missing folders, so a path such as PowerHistory/x.csv works in an empty directory. A
// failed QVERIFY leaves only this helper; the calling test is marked as failed but runs on. The
// file is closed on return, so the content is complete for the next reader.
void writeFile(const QString& strPath, const QByteArray& baText)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(baText);
}

} // namespace

// The live tests drive the window by hand: one readData() call is one display step, so no timer is
// involved and thousands of samples take no real time. The replay tests build the window from a
// file path instead, and the import is finished when the constructor returns.
class TstDisplayHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void liveSamples();
    void scrollsWithThePointCount();
    void pointCountChoices_data();
    void pointCountChoices();
    void autoFit();
    void valueAxisSpansStoredSamples();
    void graphHoldsTheSamplesAroundTheWindow();
    void wheelZoom();
    void valueAxis_data();
    void valueAxis();
    void settingsChanges_data();
    void settingsChanges();
    void followsCurrentMeasurement();
    void importFiles_data();
    void importFiles();
    void importFailures_data();
    void importFailures();
    void importWorkbookFromOpenpyxl();
    void exportThenReplay();
    void contextMenu();
    void languageSwitch();
    void importOversizeCsv();
    void importNotAFile();
    void importTooManyPoints();

private:
    std::unique_ptr<CTvPmPlotPower> live(int iMeas = 1);
    // Stores one result and lets the window read it. The measurement index must be the one the
    // window shows, otherwise the value is stored where the window does not look.
    void step(CTvPmPlotPower& p, double dValue, int iMeas = 1)
    {
        m_pCore->storePowerValue(kHost, iMeas, 0, dValue);
        p.readData();
    }
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
    std::unique_ptr<CFakeSettings> m_pSetts;
};

void TstDisplayHistory::initTestCase()
{
    vtInitResources();
}

void TstDisplayHistory::init()
{
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    m_pSetts.reset(new CFakeSettings(m_pCore.get()));
    addHandHost(*m_pCore, kHost, 4, true, 0, "R314Q-P1", {{0, 2, "R312QN-A", true}});
    // The second host gives valueAxis its directional case, and settingsChanges uses it as the
    // host whose signals must be ignored.
    addHandHost(*m_pCore, kDirHost, 7, true, 4, "R304D-D1", {{4, 7, "R304D-D1", true}});
}

// The language is reset while the core and settings are still there for the change events. The
// settings point to the core and are destroyed before it.
void TstDisplayHistory::cleanup()
{
    vtInstallLanguage(0);
    QCoreApplication::processEvents();
    m_pSetts.reset();
    m_pCore.reset();
    m_pDir.reset();
}

// Returns a shown window with an empty history. Measurement indexes count from 0 and titles from
// 1, so the default index 1 appears as number 2 in the title.
std::unique_ptr<CTvPmPlotPower> TstDisplayHistory::live(int iMeas)
{
    auto p = std::make_unique<CTvPmPlotPower>(m_pCore.get(), m_pSetts.get());
    p->resize(1000, 600);
    p->show();
    QCoreApplication::processEvents();
    p->assignHost(kHost, 0, iMeas);
    return p;
}

void TstDisplayHistory::liveSamples()
{
    auto p = live();
    QCOMPARE(p->m_iViewType, int(EPVT_HISTORY));
    QCOMPARE(p->m_strTitle, QStringLiteral("设备A : R314Q-P1 测量 2"));
    QCOMPARE(p->m_iPoints, 1000);
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0, 100));
    QVERIFY(p->m_pAct1kPoints->isChecked());
    QVERIFY(p->m_pCustomPlot->interactions().testFlag(QCP::iRangeZoom));
    QVERIFY(!p->m_pMark1->visible());
    QVERIFY(!p->m_bImportOk);
    QCOMPARE(p->importedFile(), QString());

    step(*p, -10.0);
    m_pCore->initPowerValue(kHost); // no valid result in this step
    p->readData();
    step(*p, -12.0);
    step(*p, 4.955e37); // the no-value marker's limit is no result either
    step(*p, -11.0);
    // Five reads give three samples, because the two without a valid result are skipped. Time
    // follows the number of stored samples and not the number of steps, so -12 lands at 0.1 and no
    // gap is left.
    QCOMPARE(p->m_vecX, (QVector<double>{0.0, 0.1, 0.2}));
    QCOMPARE(p->m_vecY, (QVector<double>{-10.0, -12.0, -11.0}));
    QCOMPARE(p->m_pCustomPlot->graph(0)->dataCount(), 3);
    // The value axis is fitted to the samples.
    QVERIFY(p->m_dYMin <= -12.0 && p->m_dYMax >= -10.0 && p->m_dYMax < 0);
}

void TstDisplayHistory::scrollsWithThePointCount()
{
    auto p = live();
    // Exactly fills the default window of 1000 points. The values vary between -10 and -16 so that
    // the value axis has a real span.
    for (int i = 0; i < 1000; ++i)
        step(*p, -10.0 - (i % 7));
    QCOMPARE(p->m_pCustomPlot->xAxis->range().lower, 0.0);
    // 1000 samples have 999 intervals between them, so the last one lies at 99.9.
    QVERIFY(near(p->m_pCustomPlot->xAxis->range().upper, 99.9));
    // Sample 1001 lies at 100.0. The window keeps its width of 99.9 s, so its lower edge moves to
    // 0.1, and one more sample moves it to 0.2.
    step(*p, -5.0);
    QVERIFY(near(p->m_pCustomPlot->xAxis->range().lower, 0.1));
    QVERIFY(near(p->m_pCustomPlot->xAxis->range().upper, 100.0));
    step(*p, -5.0);
    QVERIFY(near(p->m_pCustomPlot->xAxis->range().lower, 0.2));
}

void TstDisplayHistory::pointCountChoices_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("choice"); // 0 1000, 1 5000, 2 10000
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");

    // With fewer samples than the chosen count the window starts at 0 and is as wide as the count:
    // 5000 * 0.1 s = 500 s. Whether the acquisition runs makes no difference then.
    QTest::newRow("5000 with 300 samples") << 300 << false << 1 << 0.0 << 500.0;
    QTest::newRow("10000 with 300 samples, running") << 300 << true << 2 << 0.0 << 1000.0;
    // Stopped with more samples than the new count: the new width around the
    // middle of the window (here the fit of all 3000 samples, 0 to 299.9 s).
    QTest::newRow("1000 of 3000, stopped") << 3000 << false << 0 << 99.95 << 199.95;
    // Running: the next step scrolls to the last samples.
    QTest::newRow("1000 of 3000, running") << 3000 << true << 0 << 200.0 << 299.9;
}

void TstDisplayHistory::pointCountChoices()
{
    QFETCH(int, samples);
    QFETCH(bool, running);
    QFETCH(int, choice);
    QFETCH(double, lower);
    QFETCH(double, upper);

    auto p = live();
    // Fills the vectors directly instead of stepping, so the graph does not learn of the samples
    // by itself and is given them after the loop.
    for (int i = 0; i < samples; ++i) {
        p->m_vecX << i * 0.1;
        p->m_vecY << -10.0 - (i % 5);
    }
    p->m_pCustomPlot->graph(0)->setData(p->m_vecX, p->m_vecY, true);
    // Set before the choice is triggered, because it decides what a shorter window does: re-centre
    // at once when stopped, or wait for the next step when running.
    p->markAcquiring(running);
    // The fit sets the window to 0 to 299.9, with its middle at 149.95. The stopped row then
    // expects 50 s to either side: 99.95 to 199.95.
    if (samples > 1000)
        p->slot_autoSetPlot();
    QAction* actions[] = {p->m_pAct1kPoints, p->m_pAct5kPoints, p->m_pAct10kPoints};
    actions[choice]->trigger();
    QCOMPARE(p->m_iPoints, choice == 0 ? 1000 : (choice == 1 ? 5000 : 10000));
    if (running) {
        p->m_vecX << samples * 0.1 - 0.1; // a repeated last sample keeps the arithmetic simple
        p->m_vecX.removeLast();
        // No result is in the store, so this step adds no sample and only scrolls. The last 1000
        // of 3000 samples are those with index 2000 to 2999, which gives 200.0 to 299.9.
        p->readData();
    }
    const QCPRange range = p->m_pCustomPlot->xAxis->range();
    // On failure both edges are printed, since the combined condition alone would not tell which
    // one was off.
    QVERIFY2(near(range.lower, lower) && near(range.upper, upper),
             qPrintable(QString("%1 %2").arg(range.lower).arg(range.upper)));
    QVERIFY(actions[choice]->isChecked());
}

void TstDisplayHistory::autoFit()
{
    auto p = live();
    // Twice the default window, so the fit has to widen the view to get back to the first sample.
    for (int i = 0; i < 2000; ++i)
        step(*p, -10.0 - (i % 3));
    // Stopped first, so that no display step scrolls the fitted window afterwards.
    p->markAcquiring(false);
    p->m_pActAutoSet->trigger();
    // The fit takes the number of stored samples as the new point count.
    QCOMPARE(p->m_iPoints, 2000);
    QCOMPARE(p->m_pCustomPlot->xAxis->range().lower, 0.0);
    QVERIFY(near(p->m_pCustomPlot->xAxis->range().upper, 199.9));
    // 2000 is none of the three counts in the menu, so no entry may stay checked.
    QCOMPARE(p->m_pPointsGroup->checkedAction(), nullptr);
    // A fit of an empty history reads no sample and keeps the window.
    p->m_pActClear->trigger();
    QCOMPARE(p->m_vecX.size(), 0);
    QCOMPARE(p->m_pCustomPlot->graph(0)->dataCount(), 0);
    // Clearing drops the samples but keeps the point count, so the empty window spans 2000 * 0.1 =
    // 200 s.
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0, 200));
    p->slot_autoSetPlot();
    // The count follows the samples down to 0, but the axis is left alone: a window of zero points
    // would have no width.
    QCOMPARE(p->m_iPoints, 0);
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0, 200));
    // A history that was fitted while empty must still take samples, and the time starts again at
    // 0.
    step(*p, -3.0);
    QCOMPARE(p->m_vecX, QVector<double>{0.0});
}

// The value axis spans every stored sample, those scrolled out of the window
// too, and forgets what a clear or an import replaced.
void TstDisplayHistory::valueAxisSpansStoredSamples()
{
    auto p = live();
    // Checks the drawn axis and the stored limits together, so the two cannot drift apart
    // unnoticed. The limits must be the extreme samples themselves, without a margin.
    auto spansExactly = [&p](double dMin, double dMax) {
        const QCPRange range = p->m_pCustomPlot->yAxis->range();
        return near(range.lower, dMin) && near(range.upper, dMax) && near(p->m_dYMin, dMin) &&
               near(p->m_dYMax, dMax);
    };
    step(*p, -10.0);
    step(*p, 3.0); // a peak that leaves the window, and the graph, later
    for (int i = 0; i < 2400; ++i)
        step(*p, -10.0 - (i % 4));
    step(*p, -40.0);
    // 2403 samples end at 240.2 s, so a window of 99.9 s starts near 140.3. The peak of 3.0 at 0.1
    // s is far outside it but must still set the upper limit.
    QVERIFY(p->m_pCustomPlot->xAxis->range().lower > 100.0);
    QVERIFY(spansExactly(-40.0, 3.0));

    p->m_pActClear->trigger();
    // Both new values lie inside the old span of -40 to 3, so limits that survived the clear would
    // show up in the next check.
    step(*p, -20.0);
    step(*p, -21.5);
    QVERIFY(spansExactly(-21.5, -20.0));

    // An import replaces the samples as a whole (more than were stored).
    writeFile("span.csv", "t,p\n0,-30\n0.1,-31\n0.2,-29\n0.3,-30\n0.4,-30.5\n");
    // The imported values lie below the two stored ones. Limits that were extended instead of
    // rebuilt would run from -31 to -20.
    p->importFile(QDir::current().absoluteFilePath("span.csv"));
    QCOMPARE(p->m_vecY.size(), 5);
    QVERIFY(spansExactly(-31.0, -29.0));
}

// Every sample is stored once (m_vecX, m_vecY); the graph holds those
// around the window, wherever the window goes.
void TstDisplayHistory::graphHoldsTheSamplesAroundTheWindow()
{
    auto p = live();
    // Four times the default window, so a graph that held every sample would clearly exceed the
    // bound checked below.
    for (int i = 0; i < 4000; ++i)
        step(*p, -10.0 - (i % 9));
    QCPGraphDataContainer& data = *p->m_pCustomPlot->graph(0)->data();
    QCOMPARE(p->m_vecY.size(), 4000);
    // The graph may hold some samples beside the window, up to twice the window plus two, but not
    // the whole history.
    QVERIFY2(data.size() <= 2 * 1000 + 2, qPrintable(QString::number(data.size())));
    QCOMPARE((data.constEnd() - 1)->key, p->m_vecX.last());
    // Stopped and moved back to the start: the graph has the first samples.
    p->markAcquiring(false);
    // Only the axis range is changed and no slot of the window is called, so the graph has to be
    // refilled in response to the range change itself.
    p->m_pCustomPlot->xAxis->setRange(0.0, 100.0);
    QVERIFY(!data.isEmpty() && data.constBegin()->key == 0.0);
    // The graph starts at key 0, so its index equals the sample index. The picks cover both ends
    // of the window and its inside.
    for (int i : {0, 1, 500, 999}) {
        QCOMPARE(data.at(i)->key, p->m_vecX.at(i));
        QCOMPARE(data.at(i)->value, p->m_vecY.at(i));
    }
    // The automatic fit shows them all.
    p->m_pActAutoSet->trigger();
    // When the window covers the whole history the graph has to hold all of it, so the bound above
    // does not apply here.
    QCOMPARE(data.size(), 4000);
}

void TstDisplayHistory::wheelZoom()
{
    auto p = live();
    for (int i = 0; i < 500; ++i)
        step(*p, -10.0 - (i % 3));
    // The zoomed range must not be scrolled on by a later step, so the acquisition is stopped
    // first.
    p->markAcquiring(false);
    QCustomPlot* cp = p->m_pCustomPlot;
    // The pointer is at the middle of the widget, over the plot area. The angle delta of 120 is
    // one notch of a usual wheel.
    const QPointF at(cp->width() / 2.0, cp->height() / 2.0);
    QWheelEvent wheel(at, cp->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cp, &wheel);
    // A zoomed window no longer matches one of the fixed point counts, so the menu shows none of
    // them as chosen.
    QCOMPARE(p->m_pPointsGroup->checkedAction(), nullptr);
    // The plot zooms after it told the window: each wheel step reads the
    // ranges the one before left.
    const QCPRange x1 = cp->xAxis->range();
    const QCPRange y1 = cp->yAxis->range();
    QVERIFY(x1.size() < 100.0);
    QApplication::sendEvent(cp, &wheel);
    // The expected count is the width in whole steps of 0.1 s, rounded down. The 1e-9 keeps a
    // quotient that falls just short of a whole number, such as 849.9999999999, from losing a
    // step.
    QCOMPARE(p->m_iPoints, int(std::floor(x1.size() / 0.1 + 1e-9)));
    QVERIFY(p->m_iPoints > 0 && p->m_iPoints < 1000);
    QCOMPARE(p->m_dYMin, y1.lower);
    QCOMPARE(p->m_dYMax, y1.upper);
    // A later resize does not snap the zoomed time axis back.
    const QCPRange zoomed = cp->xAxis->range();
    // The size differs from the one set in live(), so a resize really happens, and its event is
    // delivered before the range is compared.
    p->resize(900, 600);
    QCoreApplication::processEvents();
    QCOMPARE(cp->xAxis->range(), zoomed);
}

void TstDisplayHistory::valueAxis_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("valueKind"); // as the settings container reports it
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");

    // For power and ratio the unit selects both the caption and the axis: unit 0 gives dBm or dB
    // on a linear axis, unit 1 gives W or % on the watt axis. The percent rows differ only in the
    // unit and expect the same result, so the unit must not matter there.
    QTest::newRow("power in dBm") << kHost << 0 << 0 << "功率（dBm）" << int(EPAK_LINEAR);
    QTest::newRow("power in W") << kHost << 1 << 0 << "功率（W）" << int(EPAK_WATT);
    QTest::newRow("ratio in dB") << kHost << 0 << 1 << "功率（dB）" << int(EPAK_LINEAR);
    QTest::newRow("ratio in %") << kHost << 1 << 1 << "功率（%）" << int(EPAK_WATT);
    QTest::newRow("directional, percent") << kDirHost << 0 << 3 << "功率（%）" << int(EPAK_LINEAR);
    QTest::newRow("directional, percent, unit W") << kDirHost << 1 << 3 << "功率（%）" << int(EPAK_LINEAR);
    QTest::newRow("directional, unitless") << kDirHost << 1 << 2 << "功率" << int(EPAK_LINEAR);
    // A value kind outside 0 to 3 falls back to the bare caption and a linear axis, even with unit
    // 1.
    QTest::newRow("unknown class") << kHost << 1 << 7 << "功率" << int(EPAK_LINEAR);
}

void TstDisplayHistory::valueAxis()
{
    QFETCH(int, host);
    QFETCH(int, unit);
    QFETCH(int, valueKind);
    QFETCH(QString, caption);
    QFETCH(int, kind);

    const int meas = 2;
    // Unit and value kind are in place before the window is assigned, since no change signal is
    // sent in this test. Both use the same measurement index as assignHost below.
    m_pCore->setSettsValue(ESI_MEAS_UNIT, unit, host, -2, meas);
    m_pSetts->meas(host, meas).iKind = valueKind;
    CTvPmPlotPower p(m_pCore.get(), m_pSetts.get());
    p.assignHost(host, 1, meas);
    // Of the two hosts, only the second one is expected to count as directional.
    QCOMPARE(p.m_iDirHost, host == kDirHost ? 1 : 0);
    // The container is asked with the instrument's directional flag.
    QCOMPARE(m_pSetts->m_iLastDirHost, p.m_iDirHost);
    QCOMPARE(p.m_listAxisLabels.at(1).toString(), caption);
    QCOMPARE(p.m_pYLabel->text(), caption);
    QCOMPARE(p.m_iYAxisKind, kind);
}

void TstDisplayHistory::settingsChanges_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("host");
    QTest::addColumn<bool>("cleared");

    // Changes that give the stored numbers another meaning clear the history, because old and new
    // samples could not share one axis. A changed gate, another host and host -1 leave it as it
    // is.
    QTest::newRow("unit") << int(ESI_MEAS_UNIT) << kHost << true;
    QTest::newRow("relative state") << int(ESI_MEAS_REL_STATE) << kHost << true;
    QTest::newRow("math") << int(ESI_MEAS_MATH) << kHost << true;
    QTest::newRow("feed type") << int(ESI_MEAS_FEED1_TYPE) << kHost << true;
    QTest::newRow("feed gate: nothing") << int(ESI_MEAS_FEED1_GATE) << kHost << false;
    QTest::newRow("another host: nothing") << int(ESI_MEAS_UNIT) << kDirHost << false;
    QTest::newRow("host -1: nothing") << int(ESI_MEAS_UNIT) << -1 << false;
}

void TstDisplayHistory::settingsChanges()
{
    QFETCH(int, item);
    QFETCH(int, host);
    QFETCH(bool, cleared);

    auto p = live();
    step(*p, -10.0);
    step(*p, -11.0);
    // The unit in the store becomes W for every row, whichever item the signal names. The caption
    // therefore shows whether the window read its settings again: after an ignored signal it still
    // says dBm.
    m_pCore->setSettsValue(ESI_MEAS_UNIT, 1, kHost, -2, 1);
    emit m_pSetts->signal_measSettsChanged(host, ESettsItemID(item));
    QCOMPARE(p->m_vecX.isEmpty(), cleared);
    // The graph must be emptied together with the vectors, or the old curve would stay visible.
    QCOMPARE(p->m_pCustomPlot->graph(0)->dataCount(), cleared ? 0 : 2);
    QCOMPARE(p->m_pYLabel->text(), cleared ? QStringLiteral("功率（W）") : QStringLiteral("功率（dBm）"));
    if (cleared)
        QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0, 100));
}

void TstDisplayHistory::followsCurrentMeasurement()
{
    auto p = live(0);
    step(*p, -10.0, 0);
    // The signal carries only the host and the item, so the new index has to be in the store
    // before it is sent.
    m_pCore->setSettsValue(ESI_MEAS_CURRENT, 3, kHost, -2, 0);
    emit m_pSetts->signal_measSettsChanged(kHost, ESI_MEAS_CURRENT);
    QCOMPARE(p->m_iMeasIndex, 3);
    // The sample of measurement 0 must go, otherwise -10 and -20 from different measurements would
    // form one curve.
    QVERIFY(p->m_vecX.isEmpty());
    QCOMPARE(p->m_strTitle, QStringLiteral("设备A : R314Q-P1 测量 4"));
    // Passes index 3, because the window now reads that measurement.
    step(*p, -20.0, 3);
    QCOMPARE(p->m_vecY, QVector<double>{-20.0});
}

void TstDisplayHistory::importFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("spreadsheet");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<double>>("y");

    // Encoded in the local 8-bit character set; the Chinese caption has to come back unchanged
    // from it. The word for watt in the caption selects the watt axis on replay.
    const QByteArray watts = QString("时间（s）,功率（W）\n0,0.001\n0.1,0.002\n0.2,0.0015\n").toLocal8Bit();
    // The name contains a full-width colon, since Windows does not allow the plain one in file
    // names. The title is expected to keep it and to end before the first dot.
    QTest::newRow("csv with a watt caption")
        << "PowerHistory/R314Q-P1_01-02 03\uFF1A04.csv" << watts << true << "功率（W）" << int(EPAK_WATT)
        << QVector<double>{1e-3, 2e-3, 1.5e-3};
    // Same content with the spreadsheet flag off: a path with lower-case ".csv" must load without
    // it.
    QTest::newRow("csv without spreadsheet object")
        << "h.csv" << watts << false << "功率（W）" << int(EPAK_WATT) << QVector<double>{1e-3, 2e-3, 1.5e-3};
    // A file without a caption line loses its first sample to it.
    QTest::newRow("csv without a caption line")
        << "plain.csv" << QByteArray("0,-10\n0.1,-11\n0.2,-12\n") << true << "-10" << int(EPAK_LINEAR)
        << QVector<double>{-11, -12};
    // ".csv" anywhere in the path, as written: capitals make a spreadsheet
    // path, which the workbook layer also reads.
    QTest::newRow("capital CSV read as a spreadsheet")
        << "CAPS.CSV" << watts << true << "功率（W）" << int(EPAK_WATT)
        << QVector<double>{1e-3, 2e-3, 1.5e-3};
    // Numbers without a finite value read 0 like text: the axes can be fitted.
    QTest::newRow("csv with non-finite numbers")
        << "nonfinite.csv" << QByteArray("t,p\n0,-10\nnan,inf\n0.2,1e400\n0.3,-nan\n") << true << "p"
        << int(EPAK_LINEAR) << QVector<double>{-10, 0, 0, 0};
}

void TstDisplayHistory::importFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(bool, spreadsheet);
    QFETCH(QString, caption);
    QFETCH(int, kind);
    QFETCH(QVector<double>, y);

    writeFile(path, content);
    // Has to be set before the window is built, because the constructor already runs the import.
    m_pCore->m_oExcel.m_bAvailable = spreadsheet;
    CModalCloser closer(QDialogButtonBox::NoButton);
    // Created on the heap and watched by a QPointer, since a replay window may delete itself.
    // After a good import it stays, and the test deletes it at the end.
    QPointer<CTvPmPlotPower> p = new CTvPmPlotPower(m_pCore.get(), QDir::current().absoluteFilePath(path));
    QVERIFY(p->m_bImportOk);
    QVERIFY(closer.messages().isEmpty());
    QCOMPARE(p->m_vecY, y);
    QCOMPARE(p->m_listAxisLabels.at(1).toString(), caption);
    QCOMPARE(p->m_iYAxisKind, kind);
    // The title is the file name up to its first dot, without the folder.
    QCOMPARE(p->m_strTitle, QFileInfo(path).fileName().section('.', 0, 0));
    QCOMPARE(p->importedFile(), QDir::current().absoluteFilePath(path));
    QCOMPARE(p->m_pCustomPlot->graph(0)->dataCount(), y.size());
    QCOMPARE(QString(p->m_pLamp->shownImage()), QString(kLampPauseImage));
    // Clearing and exporting are not offered for a replayed file, unlike for a live history.
    QVERIFY(!p->m_pActClear->isEnabled());
    QVERIFY(!p->m_pActExport->isEnabled());
    // A replayed history never acquires.
    m_pCore->storePowerValue(kHost, 0, 0, -1.0);
    // These are the calls with which a live window starts and takes a sample, and a valid -1.0 is
    // waiting for this measurement. The samples must still equal those of the file.
    p->assignHost(kHost, 0, 0);
    p->markAcquiring(true);
    p->readData();
    QCOMPARE(p->m_vecY, y);
    QVERIFY(!p->m_bAcquiring);
    delete p.data();
}

void TstDisplayHistory::importFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<bool>("spreadsheet");
    QTest::addColumn<QString>("message");

    // An empty message stands for no message box at all. A missing CSV file is passed over in
    // silence, while a missing workbook is reported.
    QTest::newRow("missing csv: silent") << "none.csv" << QByteArray() << true << "";
    QTest::newRow("nothing to parse")
        << "bad.csv" << QByteArray("just text\nmore text\n") << true << "导入的数据文件无法解析！";
    // The single line is used up as the caption, which leaves no sample, and that counts as
    // unreadable.
    QTest::newRow("caption only") << "head.csv" << QByteArray("a,b\n") << true << "导入的数据文件无法解析！";
    QTest::newRow("workbook without spreadsheet object")
        << "h.xlsx" << QByteArray("x") << false << "导入的数据文件无法解析！";
    QTest::newRow("missing workbook") << "none.xlsx" << QByteArray() << true << "文件不存在！";
}

void TstDisplayHistory::importFailures()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(bool, spreadsheet);
    QFETCH(QString, message);

    // Tests for null and not for empty: a null array means that no file is written, while an empty
    // one would still create a file.
    if (!content.isNull())
        writeFile(path, content);
    m_pCore->m_oExcel.m_bAvailable = spreadsheet;
    CModalCloser closer(QDialogButtonBox::NoButton);
    QPointer<CTvPmPlotPower> p = new CTvPmPlotPower(m_pCore.get(), path);
    // A failed import deletes the window only by a deferred event, so it outlives its constructor
    // and the flag can be read. Such events wait for an event loop that the test does not enter,
    // which is why they are sent by hand further down.
    QVERIFY(!p.isNull());
    QVERIFY(!p->m_bImportOk);
    if (message.isEmpty()) {
        QVERIFY(closer.messages().isEmpty());
    } else {
        // Exactly one box is expected, so a failure reported twice fails the test as well.
        QCOMPARE(closer.messages().size(), 1);
        QCOMPARE(closer.messages().first(), message);
        QCOMPARE(closer.titles().first(), QStringLiteral("错误"));
    }
    // The window removes itself; the main window never shows it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());
}

void TstDisplayHistory::importWorkbookFromOpenpyxl()
{
    QVector<double> x, y;
    QJsonArray rows{QJsonArray{QStringLiteral("时间（s）"), QStringLiteral("功率（dBm）")}};
    // 1500 samples end at 149.9 s, beyond the first window of 100 s. The values repeat in eleven
    // steps of 0.5, from -20 up to -15.
    for (int i = 0; i < 1500; ++i) {
        x << i * 0.1;
        y << -20.0 + (i % 11) * 0.5;
        rows.append(QJsonArray{x.last(), y.last()});
    }
    const QString path = QDir::current().absoluteFilePath("PowerHistory/from-openpyxl.xlsx");
    // The folder is created first, so that the writer finds the place for its file.
    QDir().mkpath("PowerHistory");
    QVERIFY(TvOpenpyxl::writeRows(path, rows));
    CModalCloser closer(QDialogButtonBox::NoButton);
    QPointer<CTvPmPlotPower> p = new CTvPmPlotPower(m_pCore.get(), path);
    QVERIFY(p->m_bImportOk);
    QCOMPARE(p->m_vecX.size(), x.size());
    for (int i = 0; i < x.size(); ++i) {
        // QCOMPARE accepts a tiny relative difference between doubles, so rounding in the last
        // digits does not fail the import.
        QCOMPARE(p->m_vecX.at(i), x.at(i));
        QCOMPARE(p->m_vecY.at(i), y.at(i));
    }
    QCOMPARE(p->m_listAxisLabels.at(1).toString(), QStringLiteral("功率（dBm）"));
    // More samples than the window: the first 100 s are shown.
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0, 100));
    // The limits must enclose the full range of the samples, whose lowest value is -20 and highest
    // is -20 + 10 * 0.5 = -15.
    QVERIFY(p->m_dYMin <= -20.0 && p->m_dYMax >= -15.0);
    // The window length still works on the replayed samples.
    p->m_pActAutoSet->trigger();
    // The fit reaches the last sample, 1499 * 0.1 = 149.9, so the samples beyond the first window
    // were imported too.
    QVERIFY(near(p->m_pCustomPlot->xAxis->range().upper, 149.9));
    delete p.data();
}

void TstDisplayHistory::exportThenReplay()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    // The CSV round comes first and the workbook round second. The flag decides which format the
    // export writes, and each round has its own live window to compare with.
    for (bool workbook : {false, true}) {
        m_pCore->m_oExcel.m_bAvailable = workbook;
        auto p = live();
        for (int i = 0; i < 25; ++i)
            step(*p, -30.0 + i * 0.123456789);
        p->slot_saveAsFormFile();
        // QDir::Time sorts the newest file first, so first() is the export just written. The name
        // filter keeps the other format out.
        const QFileInfoList files =
            QDir("PowerHistory").entryInfoList({workbook ? "*.xlsx" : "*.csv"}, QDir::Files, QDir::Time);
        QVERIFY(!files.isEmpty());
        QPointer<CTvPmPlotPower> replay = new CTvPmPlotPower(m_pCore.get(), files.first().absoluteFilePath());
        QVERIFY(replay->m_bImportOk);
        QCOMPARE(replay->m_vecY.size(), 25);
        for (int i = 0; i < 25; ++i) {
            // CSV keeps six digits; the workbook keeps the numbers.
            const double tol = workbook ? 0.0 : 1e-4;
            // With i = 1 the value is -29.876543211. Six significant digits turn it into -29.8765,
            // which is off by about 0.00004 and within the tolerance of 0.0001. The workbook's
            // tolerance of 0 demands the same number.
            QVERIFY(std::abs(replay->m_vecY.at(i) - p->m_vecY.at(i)) <= tol);
            QVERIFY(std::abs(replay->m_vecX.at(i) - p->m_vecX.at(i)) <= tol);
        }
        delete replay.data();
    }
}

void TstDisplayHistory::contextMenu()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    // Armed before the click, because a popup menu that runs its own event loop would otherwise
    // hold the test at the mouse press.
    closer.closeMenus();
    auto p = live();
    sendMouse(p->m_pCustomPlot, QEvent::MouseButtonPress, QPointF(500, 300), Qt::RightButton,
              Qt::RightButton);
    QCOMPARE(closer.menus().size(), 1);
    // The order of the entries is part of the check, and "|" stands for a separator.
    QCOMPARE(closer.menus().first(),
             (QStringList{"1000点", "5000点", "10000点", "清空曲线", "|", "自动设置", "|", "导出至文件"}));
}

void TstDisplayHistory::languageSwitch()
{
    auto p = live();
    writeFile("t.csv", QString("时间（s）,功率（W）\n0,1\n").toLocal8Bit());
    // Built before the language changes, so that both windows are open when the switch comes. The
    // caption in the file is W while the live window shows dBm, which keeps the two apart.
    QPointer<CTvPmPlotPower> replay = new CTvPmPlotPower(m_pCore.get(), QStringLiteral("t.csv"));
    QVERIFY(vtInstallLanguage(1));
    // The title is polled because the change reaches the window through the event loop. The menu
    // texts after it are expected in the same pass.
    QTRY_COMPARE(p->m_strTitle, QStringLiteral("DeviceA :R314Q-P1 Measure 2"));
    QCOMPARE(p->m_pYLabel->text(), QStringLiteral("Power(dBm)"));
    QCOMPARE(p->m_pAct5kPoints->text(), QStringLiteral("5k points"));
    QCOMPARE(p->m_pActClear->text(), QStringLiteral("Clear"));
    QCOMPARE(p->m_pActAutoSet->text(), QStringLiteral("Auto Set"));
    // A replayed file keeps its name as title and its own caption.
    QTRY_COMPARE(replay->m_listAxisLabels.at(0).toString(), QStringLiteral("Time(s)"));
    // The title comes from the file name and has nothing to translate, unlike the title of the
    // live window.
    QCOMPARE(replay->m_strTitle, QStringLiteral("t"));
    QCOMPARE(replay->m_pYLabel->text(), QStringLiteral("功率（W）"));
    delete replay.data();
}

// A CSV file longer than any history the program writes is refused unread
// (a sparse file: the valid lines at its start would otherwise be taken).
void TstDisplayHistory::importOversizeCsv()
{
    writeFile("big.csv", QByteArray("t,p\n0,-10\n"));
    {
        QFile f("big.csv");
        // One past the limit, the smallest size that must be refused. Growing the file leaves its
        // valid first lines in place, and the inner block closes it before the import opens it.
        QVERIFY(f.resize(CTvPmHistoryFile::kMaxCsvChars + 1));
    }
    CModalCloser closer(QDialogButtonBox::NoButton);
    QPointer<CTvPmPlotPower> p = new CTvPmPlotPower(m_pCore.get(), QStringLiteral("big.csv"));
    QVERIFY(!p->m_bImportOk);
    // Unlike a file that cannot be opened, one that is too long is reported, with the same message
    // as unreadable content.
    QCOMPARE(closer.messages(), QStringList{QStringLiteral("导入的数据文件无法解析！")});
    QVERIFY(p->m_vecX.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());
}

// What is no regular file (a recalled path may name anything) is refused at
// once, silently as a file that does not open: no wait in open(), no
// reading without end.
void TstDisplayHistory::importNotAFile()
{
    const QList<STvHostileFile> files = makeHostileFiles(QDir::currentPath(), QStringLiteral("csv"));
    // With an empty list the loop would not run and the test would pass without having checked
    // anything.
    QVERIFY(!files.isEmpty());
    for (const STvHostileFile& file : files) {
        // A new closer for each file, so a message from one case is not counted against the next.
        CModalCloser closer(QDialogButtonBox::NoButton);
        // Covers the constructor alone, where the import runs. A check after the call could not
        // report an open() that never returns.
        std::unique_ptr<CCaseDeadline> deadline = std::make_unique<CCaseDeadline>(file.strCase);
        QPointer<CTvPmPlotPower> p = new CTvPmPlotPower(m_pCore.get(), file.strPath);
        deadline.reset();
        QVERIFY2(!p->m_bImportOk, qPrintable(file.strCase));
        QVERIFY2(closer.messages().isEmpty(), qPrintable(file.strCase + ": " + closer.messages().join(" | ")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());
    }
}

// More points than a history holds: unreadable, and read only as far as the
// limit (16 Mi lines of ",0" took over 400 MiB as points).
void TstDisplayHistory::importTooManyPoints()
{
    QByteArray text("t,p\n");
    text.reserve(40 << 20);
    // 32 MiB at four bytes a line make about 8.4 million samples. Every line is valid by itself,
    // so only their number can cause the refusal.
    while (text.size() < (32 << 20))
        text.append("0,0\n");
    writeFile("many.csv", text);
    // Releases the test's own copy of the text before the memory is measured, so the figures
    // reflect the import.
    text = QByteArray();
    CModalCloser closer(QDialogButtonBox::NoButton);
    const long before = procStatusKiB("VmRSS");
    // VmHWM is the highest resident size the process has reached. Without the reset it would still
    // contain the peak from building the text above.
    resetPeakMemory();
    QPointer<CTvPmPlotPower> p = new CTvPmPlotPower(m_pCore.get(), QStringLiteral("many.csv"));
    // Taken directly after the constructor, before the checks can allocate memory of their own.
    const long grown = procStatusKiB("VmHWM") - before;
    QVERIFY(!p->m_bImportOk);
    QCOMPARE(closer.messages(), QStringList{QStringLiteral("导入的数据文件无法解析！")});
    QVERIFY(p->m_vecX.isEmpty());
    // The figures are in KiB, so the bound is 200 MiB of growth at the peak, not just of memory
    // still held afterwards.
    QVERIFY2(grown < 200 * 1024, qPrintable(QString::number(grown) + " KiB"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());
}

QTEST_MAIN(TstDisplayHistory)
#include "tst_display_history.moc"
