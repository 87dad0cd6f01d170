// The CCDF window: its fixed axes, the horizontal length from the channel's
// settings, the lamp by channel mode and trigger method, the curve taken from
// the data store, and the language switch.

#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotMark.h"
#include "CTvPmPlotPilotLamp.h"
#include "CoreHandTable.h"
#include "DisplayTestSupport.h"
#include "DisplayTestUtil.h"
#include "TempWorkDir.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace {
constexpr int kHost = 0;
constexpr int kChan = 0;
} // namespace

class TstDisplayCCDF : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void lengthFromSettings_data();
    void lengthFromSettings();
    void lampByChannelMode_data();
    void lampByChannelMode();
    void curveFromStore();
    void hiddenItemsStillFollowSettings();
    void languageSwitch();

private:
    std::unique_ptr<CTvPmPlotCCDF> bound();
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
    std::unique_ptr<CFakeSettings> m_pSetts;
};

void TstDisplayCCDF::initTestCase()
{
    vtInitResources();
}

void TstDisplayCCDF::init()
{
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    m_pSetts.reset(new CFakeSettings(m_pCore.get()));
    // Channel 0 is the one the tests show; channel 1 shares the host and serves as the channel
    // whose signals must be ignored.
    addHandHost(*m_pCore, kHost, 4, true, 0, "R314Q-P1",
                {{kChan, 2, "R312QN-A", true}, {1, 2, "R312QN-B", true}});
    // The tests below build on this length: 501 curve points over 20 dB lie 20 / 500 = 0.04 dB
    // apart.
    m_pCore->setSettsValue(ESI_CCDF_X_LENGTH, 20.0, kHost, kChan, 0);
}

// languageSwitch leaves language 1 installed for the whole process, so it is reset here, and the
// events this raises are handled while the core and settings still exist. The settings hold a
// plain pointer to the core and therefore go first.
void TstDisplayCCDF::cleanup()
{
    vtInstallLanguage(0);
    QCoreApplication::processEvents();
    m_pSetts.reset();
    m_pCore.reset();
    m_pDir.reset();
}

// Returns a shown window bound to channel 0. It keeps pointers to the core and the settings, so a
// test holds it in a local that ends before cleanup() destroys both.
std::unique_ptr<CTvPmPlotCCDF> TstDisplayCCDF::bound()
{
    auto p = std::make_unique<CTvPmPlotCCDF>(m_pCore.get(), m_pSetts.get());
    p->resize(900, 600);
    p->show();
    QCoreApplication::processEvents();
    p->assignChan(kChan, 0);
    return p;
}

void TstDisplayCCDF::construction()
{
    // Built with the core alone and given no channel, so the checks see the constructor's own
    // values and not the 20 dB from init().
    CTvPmPlotCCDF p(m_pCore.get());
    QCOMPARE(p.m_iViewType, int(EPVT_CCDF));
    QCOMPARE(p.m_strHistoryDir, QStringLiteral("./CCDFHistory"));
    QCOMPARE(p.m_listAxisLabels, (QVariantList{QStringLiteral("峰均比（dB）"), QStringLiteral("概率（%）")}));
    QCOMPARE(p.m_iXAxisKind, int(EPAK_DB));
    QCOMPARE(p.m_iYAxisKind, int(EPAK_PROB_LOG));
    QCOMPARE(p.m_dXMax, 50.0);
    // The default 50 dB over 500 intervals gives a step of 0.1 dB.
    QVERIFY(std::abs(p.m_vecX.at(1) - 0.1) < 1e-12);
    QCOMPARE(p.m_vecX.last(), 50.0);
    QCOMPARE(p.m_pCustomPlot->yAxis->range(), QCPRange(0.0001, 100));
    QCOMPARE(p.m_pCustomPlot->yAxis->scaleType(), QCPAxis::stLogarithmic);
    QVERIFY(!p.m_pMark1->visible() && !p.m_pMark2->visible() && !p.m_LineRef1->visible());
    QCOMPARE(p.importedFile(), QString());
}

void TstDisplayCCDF::lengthFromSettings_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("endLabel");
    // The second x value is the length divided by 500: 20 / 500 = 0.04 and 12.5 / 500 = 0.025.
    QTest::newRow("20 dB") << 20.0 << 0.04 << "20dB";
    QTest::newRow("12.5 dB") << 12.5 << 0.025 << "12.5dB";
}

void TstDisplayCCDF::lengthFromSettings()
{
    QFETCH(double, length);
    QFETCH(double, second);
    QFETCH(QString, endLabel);

    auto p = bound();
    QCOMPARE(p->m_strTitle, QStringLiteral("设备A : R312QN-A"));
    m_pCore->setSettsValue(ESI_CCDF_X_LENGTH, length, kHost, kChan, 0);
    // The store already holds the new length here, but the axis must stay at 20 until a signal
    // names this window's channel. The 12.5 dB row is the one that tells the two signals apart.
    emit m_pSetts->Signal_CCDFHMaxChanged(1); // another channel
    QCOMPARE(p->m_dXMax, 20.0);
    emit m_pSetts->Signal_CCDFHMaxChanged(kChan);
    QCOMPARE(p->m_dXMax, length);
    QVERIFY(std::abs(p->m_vecX.at(1) - second) < 1e-12);
    // The last point is compared with the length itself, so the curve has to end on the axis end
    // and not one step short of it.
    QCOMPARE(p->m_vecX.last(), length);
    auto ticker = p->m_pCustomPlot->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    QCOMPARE(ticker->ticks().first(), QStringLiteral("0dB"));
    QCOMPARE(ticker->ticks().last(), endLabel);
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0, length));
}

void TstDisplayCCDF::lampByChannelMode_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("free run, normal") << 0 << 1 << true;
    QTest::newRow("continuous, normal") << 1 << 1 << false;
    QTest::newRow("single, normal") << 2 << 1 << false;
    QTest::newRow("free run, average only") << 0 << 0 << false;
}

void TstDisplayCCDF::lampByChannelMode()
{
    QFETCH(int, method);
    QFETCH(int, mode);
    QFETCH(bool, enabled);

    auto p = bound();
    m_pCore->setSettsValue(ESI_TRIG_METHOD, method, kHost, kChan, 0);
    m_pCore->setSettsValue(ESI_CHAN_DET_MODE, mode, kHost, kChan, 0);
    // Channel -1 names no channel of this window, so the lamp keeps the state it had after
    // bound(), although the store already holds the new method and mode.
    emit m_pSetts->Signal_TrigMethChanged(-1);
    QVERIFY(p->m_bLampEnabled);
    emit m_pSetts->Signal_ChanModeChanged(kChan);
    QCOMPARE(p->m_bLampEnabled, enabled);
    QCOMPARE(bool(p->m_bAcquiring), enabled);
    // A disabled lamp stays dark: a timer start does not make it blink.
    p->slot_timerStartOrStop(true);
    // The array has one value for each of the 501 curve points. Setting the tick count by hand
    // then replaces waiting for a timer.
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_CCDF, QVector<double>(501, 1.0)));
    p->m_iTickCount = 1;
    p->readData();
    // Compares two conditions: in the enabled row the lamp must have left the pause image, and in
    // the other rows it must still show it.
    QCOMPARE(QString(p->m_pLamp->shownImage()) == QString(kLampPauseImage), !enabled);
}

void TstDisplayCCDF::curveFromStore()
{
    auto p = bound();
    QCPGraph* g = p->m_pCustomPlot->graph(0);
    // Before the first curve the window shows its empty axes.
    p->readData();
    QCOMPARE(g->dataCount(), 0);
    QVector<double> curve(501);
    // Falls by a factor of ten every 100 points: 100 at index 0, 1 at index 200 and 0.001 at index
    // 500, which stays inside the logarithmic axis from 0.0001 to 100.
    for (int i = 0; i < curve.size(); ++i)
        curve[i] = 100.0 * std::pow(10.0, -i / 100.0);
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_CCDF, curve));
    p->readData();
    QCOMPARE(p->m_vecY, curve);
    QCOMPARE(g->dataCount(), 501);
    // Index 500 times the 0.04 dB step is the full length of 20 dB.
    QCOMPARE(g->data()->at(500)->key, 20.0);
    // Data marked invalid: the curve stays as it was, without a message.
    CModalCloser closer(QDialogButtonBox::NoButton);
    p->setTraceAvail(ETA_INVALID);
    // The new array is all 1.0, so a first value that is still 100 proves the old curve was kept.
    QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_CCDF, QVector<double>(501, 1.0)));
    p->readData();
    // Gives a message box that was only queued the chance to open before the list is checked.
    QCoreApplication::processEvents();
    QCOMPARE(g->data()->at(0)->value, 100.0);
    QVERIFY(closer.messages().isEmpty());
}

void TstDisplayCCDF::hiddenItemsStillFollowSettings()
{
    auto p = bound();
    // 50 lies beyond the 20 dB axis, so the marker is expected at the axis end, 20. The reference
    // level 5 is within range and is taken as it is, even though both items are hidden.
    m_pCore->setSettsValue(ESI_MARK_TIME1, 50.0, kHost, kChan, 0);
    m_pCore->setSettsValue(ESI_REF_LINE2, 5.0, kHost, kChan, 0);
    p->slot_setMarkPos(kChan, ESI_MARK_TIME1);
    p->slot_setRefPos(kChan, ESI_REF_LINE2);
    QCOMPARE(p->m_dMark1X, 20.0);
    QCOMPARE(p->m_dRef2Level, 5.0);
    QVERIFY(!p->m_pMark1->visible());
}

void TstDisplayCCDF::languageSwitch()
{
    auto p = bound();
    QVERIFY(vtInstallLanguage(1));
    // QTRY_COMPARE runs the event loop until the title has changed, so the plain comparisons after
    // it need no waiting of their own.
    QTRY_COMPARE(p->m_strTitle, QStringLiteral("DeviceA :R312QN-A"));
    QCOMPARE(p->m_listAxisLabels,
             (QVariantList{QStringLiteral("Peak/Avg(dB)"), QStringLiteral("Probability(%)")}));
    QCOMPARE(p->m_pActExport->text(), QStringLiteral("Export to File"));
}

QTEST_MAIN(TstDisplayCCDF)
#include "tst_display_ccdf.moc"
