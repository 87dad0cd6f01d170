// A panel change that resets the results (extremes, and for some the
// readout) against an acquisition pass that is running at that moment: the
// pass holds the data mutex and stores a reading taken before the change as
// the last thing it does. A pass that ends within the window's bound is
// waited for, so the reset comes after that reading and nothing of the old
// scale stays in Min/Max; a pass held up longer (a silent instrument) is not:
// the change is refused, nothing is sent, the panel shows the store and the
// window is told.

#include "CChanSet.h"
#include "CMeasSet.h"
#include "CTvPmDataGate.h"
#include "CMutexHolder.h"
#include "CTgMeSet.h"
#include "SettsTestBench.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int CHAN_PEAK = 0;
// How long a pass holds the data mutex: one the window waits for, and one
// held up far beyond the window's bound.
constexpr int kShortPassMs = CTvPmDataGate::WAIT_MS / 4;
constexpr int kHeldUpPassMs = 500;

enum EPanel
{
    EP_CHAN,
    EP_MEAS,
    EP_TRIG_METHOD
};

} // namespace

class TstSettingsResetrace : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    QMutex m_oDataMutex{QMutex::Recursive};
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    std::unique_ptr<CTvPmSettsBase> makePanel(int ePanel)
    {
        std::unique_ptr<CTvPmSettsBase> pPanel;
        if (ePanel == EP_CHAN) {
            auto* p = new CChanSet(&core());
            p->adaptToChanType(EPCT_R312);
            pPanel.reset(p);
        } else if (ePanel == EP_MEAS) {
            auto* p = new CMeasSet(&core());
            p->adaptToHostType(EPHT_R314);
            pPanel.reset(p);
        } else {
            auto* p = new CTgMeSet(&core());
            p->adaptToChanType(EPCT_R312);
            pPanel.reset(p);
        }
        pPanel->showChanSetts(m_iHost, EPHT_R314, CHAN_PEAK, EPCT_R312);
        if (auto* pMeas = dynamic_cast<CMeasSet*>(pPanel.get()))
            pMeas->adaptToChanMode(1, 1);
        return pPanel;
    }

    double stored(bool bLimit)
    {
        const CTvPmHostData* p = core().hostDataRecord(m_iHost);
        return bLimit ? p->dLimit[0][0][1] : p->dValue[0][0];
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}}, CHAN_PEAK);
        QVERIFY(m_iHost >= 0);
        core().setDataMutex(&m_oDataMutex);
    }

    void cleanupTestCase() { core().setDataMutex(nullptr); }

    void changeDuringPass_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("before");     // store items set first
        QTest::addColumn<QByteArray>("instrument"); // sent to the instrument first
        QTest::addColumn<QString>("widget");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("readoutReset"); // the readout goes too
        QTest::newRow("detector mode") << int(EP_CHAN) << "0=0" << QByteArray() << "m_pCmbMode" << 1.0 << false;
        QTest::newRow("averaging reset") << int(EP_CHAN) << "" << QByteArray() << "m_pBtnAvgReset" << 1.0 << false;
        QTest::newRow("offset off") << int(EP_CHAN) << "7=1" << QByteArray("SENS1:CORR:GAIN2:STAT 1")
                                    << "m_pChkOffset" << 0.0 << false;
        QTest::newRow("relative on") << int(EP_MEAS) << "" << QByteArray() << "m_pQChkRelative" << 1.0 << true;
        QTest::newRow("single trigger again") << int(EP_TRIG_METHOD) << "19=2" << QByteArray("INIT1:CONT 0")
                                              << "m_pRadioTrigMeth" << 2.0 << true;
    }
    void changeDuringPass()
    {
        QFETCH(int, panel);
        QFETCH(QString, before);
        QFETCH(QByteArray, instrument);
        QFETCH(QString, widget);
        QFETCH(double, value);
        QFETCH(bool, readoutReset);
        m_oBench.sim().execute("peak1", "*RST;*CLS");
        m_oBench.resetMeasSetts(m_iHost);
        m_oBench.setStore(m_iHost, CHAN_PEAK, before);
        if (!instrument.isEmpty())
            m_oBench.sim().execute("peak1", instrument);
        std::unique_ptr<CTvPmSettsBase> pPanel = makePanel(panel);
        {
            QMutexLocker lock(&m_oDataMutex);
            core().initPowerValue(m_iHost);
            core().initMaxMinValue(m_iHost);
        }
        m_oBench.clearLog();
        {
            // The pass fetched its reading before the change went out; it
            // stores it last, just before it lets the data mutex go.
            CMutexHolder pass(&m_oDataMutex, kShortPassMs,
                              [this] { core().storePowerValue(m_iHost, 0, 0, -8.0); });
            QVERIFY(userSets(*pPanel, widget, value));
        }
        QVERIFY(!m_oBench.commands("peak1").isEmpty()); // the change went out
        QCOMPARE(stored(true), M_NO_VALUE);
        if (readoutReset)
            QCOMPARE(stored(false), M_NO_VALUE);
        QVERIFY(m_oBench.noError("peak1"));
    }

    void changeDuringHeldUpPass()
    {
        m_oBench.sim().execute("peak1", "*RST;*CLS");
        m_oBench.resetMeasSetts(m_iHost);
        m_oBench.setStore(m_iHost, CHAN_PEAK, "0=0");
        std::unique_ptr<CTvPmSettsBase> pPanel = makePanel(EP_CHAN);
        {
            QMutexLocker lock(&m_oDataMutex);
            core().initPowerValue(m_iHost);
            core().initMaxMinValue(m_iHost);
        }
        m_oBench.clearLog();
        QSignalSpy refused(&core(), &CTvPmCore::signal_changeRefused);
        QElapsedTimer oWait;
        {
            CMutexHolder pass(&m_oDataMutex, kHeldUpPassMs,
                              [this] { core().storePowerValue(m_iHost, 0, 0, -8.0); });
            oWait.start();
            QVERIFY(userSets(*pPanel, QStringLiteral("m_pCmbMode"), 1.0));
            QVERIFY2(oWait.elapsed() < kHeldUpPassMs / 2, qPrintable(QString::number(oWait.elapsed())));
        }
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toInt(), m_iHost);
        QCOMPARE(core().getSettsValue_INT(ESI_CHAN_DET_MODE, m_iHost, CHAN_PEAK, 0), 0);
        QCOMPARE(pPanel->findChild<QComboBox*>(QStringLiteral("m_pCmbMode"))->currentIndex(), 0);
    }
};

QTEST_MAIN(TstSettingsResetrace)
#include "tst_settings_resetrace.moc"
