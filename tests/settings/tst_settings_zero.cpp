// The zeroing panel against pmsim: the commands of each zeroing, the
// progress window, the completion poll (and its bounds), the error check
// after it with the error store and the failure box, the recording, the
// start and end signal, the buttons by channel type and mode, and the entry
// points of the touch pages.

#include "CModalCloser.h"
#include "CTvPmProgress.h"
#include "CTvPmTitleBar.h"
#include "CZeroSet.h"
#include "SettsTestBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// pmsim peak1 position 1 as type 2 and position 2 as type 1; pmsim avg1
// position 1 as type 2 (its connection is closed by one test); a host
// without session.
constexpr int CHAN_PEAK = 0;
constexpr int CHAN_TYPE1 = 1;
constexpr int CHAN_AVG = 4;
constexpr int CHAN_DEAD = 8;

QStringList withoutQueries(const QStringList& list)
{
    QStringList out;
    for (const QString& s : list)
        if (!s.endsWith('?'))
            out << s;
    return out;
}

QList<int> flagsOf(const QSignalSpy& spy)
{
    QList<int> list;
    for (const QList<QVariant>& args : spy)
        list << args.at(0).toInt();
    return list;
}

} // namespace

class TstSettingsZero : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    int m_iHostPeak = -1;
    int m_iHostAvg = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    void bind(CZeroSet& p, int iHost, int iChan, int iType)
    {
        p.adaptToChanType(iType);
        p.showChanSetts(iHost, EPHT_R314, iChan, iType);
        p.adaptToChanMode(1);
    }
    static QPushButton* button(CZeroSet& p, const char* pszName)
    {
        return p.findChild<QPushButton*>(pszName);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostPeak = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R31X}}, CHAN_PEAK);
        m_iHostAvg = m_oBench.addSimHost("avg1", EPHT_R314, {{1, EPCT_R312}}, CHAN_AVG);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
        QVERIFY(m_iHostPeak >= 0 && m_iHostAvg >= 0);
        // The instrument stands in the navigation list as its first row.
        core().m_hashDevNumToHost.insert(0, m_iHostPeak);
    }

    void init()
    {
        core().setScpiRecordState(ESRS_OFF);
        core().m_mapDevErrors.clear();
        m_oBench.sim().execute("peak1", "*RST;*CLS");
        m_oBench.clearLog();
    }

    // Each zeroing: its commands before the poll, the poll until the
    // instrument reports the end, then one error query; the progress window
    // with its title and text; start and end announced once.
    void zeroRuns_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("internal") << CHAN_PEAK << "m_pBtnInnZero"
                                  << QStringList{"CAL1:ZERO:TYPE INT", "CAL1:ZERO:AUTO ONCE"} << "内部校零"
                                  << "正在内部校零设备A:";
        QTest::newRow("external") << CHAN_PEAK << "m_pBtnOutZero"
                                  << QStringList{"CAL1:ZERO:TYPE EXT", "CAL1:ZERO:AUTO ONCE"} << "外部校零"
                                  << "正在外部校零设备A:";
        QTest::newRow("plain, type 1")
            << CHAN_TYPE1 << "m_pBtnZero" << QStringList{"CAL2:ZERO:AUTO ONCE"} << "校零"
            << "正在校零设备A:";
    }
    void zeroRuns()
    {
        QFETCH(int, chan);
        QFETCH(QString, which);
        QFETCH(QStringList, commands);
        QFETCH(QString, title);
        QFETCH(QString, label);
        CZeroSet p(&core());
        QSignalSpy spy(&p, &CZeroSet::signal_zeroStartOrEnd);
        bind(p, m_iHostPeak, chan, chan == CHAN_TYPE1 ? EPCT_R31X : EPCT_R312);
        QElapsedTimer oClock;
        oClock.start();
        button(p, qPrintable(which))->click();
        const qint64 iMs = oClock.elapsed();
        QCOMPARE(flagsOf(spy), (QList<int>{1, 0}));
        const QStringList listLog = m_oBench.commands("peak1");
        QCOMPARE(withoutQueries(listLog), commands);
        QCOMPARE(listLog.last(), QString("SYST:ERR?"));
        QVERIFY(listLog.count("STAT:OPER:CAL:COND?") >= 1);
        // The instrument reports the zeroing for 300 ms: the poll saw it going on.
        QVERIFY2(listLog.count("STAT:OPER:CAL:COND?") >= 2 || chan == CHAN_TYPE1,
                 qPrintable(listLog.join(',')));
        // A type 1 channel is only waited for about 5.5 s before the first status query.
        if (chan == CHAN_TYPE1)
            QVERIFY2(iMs >= 5400, qPrintable(QString::number(iMs)));
        auto* pProgress = p.findChild<CTvPmProgress*>();
        QVERIFY(pProgress);
        QVERIFY(!pProgress->isVisible()); // at 100 it hides itself
        QCOMPARE(pProgress->findChild<CTvPmTitleBar*>()->title(), title);
        QCOMPARE(pProgress->labelText(), label + core().getChanIDN(chan));
        QVERIFY(core().m_mapDevErrors.isEmpty());
    }

    // The error check after the zeroing: an error goes to the error store
    // under the instrument's name; only "-231" also shows the failure box.
    void zeroErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("box");
        QTest::newRow("zeroing failed") << -231 << true;
        QTest::newRow("another error") << -200 << false;
        QTest::newRow("no error") << 0 << false;
    }
    void zeroErrors()
    {
        QFETCH(int, error);
        QFETCH(bool, box);
        m_oBench.sim().execute("peak1", QByteArray("SIM:ZERO:ERR ") + QByteArray::number(error));
        CZeroSet p(&core());
        bind(p, m_iHostPeak, CHAN_PEAK, EPCT_R312);
        CModalCloser catcher(QDialogButtonBox::NoButton);
        button(p, "m_pBtnInnZero")->click();
        QCOMPARE(catcher.messages(), box ? QStringList{"校零失败！"} : QStringList());
        const QString strName = core().m_mapPmInfo.value(m_iHostPeak).strName;
        if (error == 0) {
            QVERIFY(core().m_mapDevErrors.isEmpty());
        } else {
            QCOMPARE(core().m_mapDevErrors.value(strName),
                     QStringList{QString("%1,\"Zero failed\"").arg(error)});
        }
        m_oBench.sim().execute("peak1", "SIM:ZERO:ERR 0");
    }

    // With the recorder on, a zeroing is recorded before anything is sent,
    // even when the sending then fails.
    void recording_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("chan");
        QTest::addColumn<QStringList>("recorded");
        QTest::newRow("answered") << 0 << CHAN_PEAK << QStringList{"CAL:ZERO:TYPE INT", "CAL:ZERO:AUTO ONCE"};
        // As sent: the second channel's number stays in.
        QTest::newRow("second channel")
            << 0 << CHAN_TYPE1 << QStringList{"CAL2:ZERO:TYPE INT", "CAL2:ZERO:AUTO ONCE"};
        QTest::newRow("commands fail") << 2 << CHAN_DEAD
                                       << QStringList{"CAL:ZERO:TYPE INT", "CAL:ZERO:AUTO ONCE"};
    }
    void recording()
    {
        QFETCH(int, host);
        QFETCH(int, chan);
        QFETCH(QStringList, recorded);
        const int iHost = host == 0 ? m_iHostPeak : m_iHostDead;
        CZeroSet p(&core());
        QSignalSpy spy(&p, &CZeroSet::signal_zeroStartOrEnd);
        bind(p, iHost, chan, EPCT_R312);
        core().setScpiRecordState(ESRS_RECORD);
        button(p, "m_pBtnInnZero")->click();
        QCOMPARE(core().getScpiList(), recorded);
        QCOMPARE(flagsOf(spy), (QList<int>{1, 0}));
        // A failed zeroing command ends the run at once: no poll, no error query.
        if (chan == CHAN_DEAD)
            QVERIFY(!p.findChild<CTvPmProgress*>());
    }

    // An instrument that keeps reporting the zeroing: the poll ends at its
    // time limit, as if the zeroing had ended, and the panel is free again.
    void pollEndsAtItsLimit()
    {
        m_oBench.sim().execute("peak1", "SIM:ZERO:TIME 600000");
        CZeroSet p(&core());
        p.setZeroPollLimits(1500, 5);
        QSignalSpy spy(&p, &CZeroSet::signal_zeroStartOrEnd);
        bind(p, m_iHostPeak, CHAN_PEAK, EPCT_R312);
        QElapsedTimer oClock;
        oClock.start();
        button(p, "m_pBtnOutZero")->click();
        const qint64 iMs = oClock.elapsed();
        m_oBench.sim().execute("peak1", "SIM:ZERO:TIME 300");
        QVERIFY2(iMs >= 1500 && iMs < 5000, qPrintable(QString::number(iMs)));
        QCOMPARE(flagsOf(spy), (QList<int>{1, 0}));
        QCOMPARE(m_oBench.commands("peak1").last(), QString("SYST:ERR?"));
        QVERIFY(!p.isZeroing());
        QVERIFY(!p.findChild<CTvPmProgress*>()->isVisible());
    }

    // An instrument that stops answering during the poll: after that many
    // failed status queries in a row the poll ends.
    void pollEndsWhenTheInstrumentIsGone()
    {
        m_oBench.sim().execute("avg1", "SIM:ZERO:TIME 600000");
        CZeroSet p(&core());
        // Once the poll runs, the instrument answers one more message and
        // then closes the connection.
        QTimer::singleShot(200, &p, [this] {
            SPmSimMisbehaviour mis;
            mis.iCloseAfter = 1;
            m_oBench.sim().setMisbehaviour("avg1", mis);
        });
        p.setZeroPollLimits(60000, 3);
        QSignalSpy spy(&p, &CZeroSet::signal_zeroStartOrEnd);
        bind(p, m_iHostAvg, CHAN_AVG, EPCT_R312);
        QElapsedTimer oClock;
        oClock.start();
        button(p, "m_pBtnInnZero")->click();
        QVERIFY2(oClock.elapsed() < 20000, qPrintable(QString::number(oClock.elapsed())));
        QCOMPARE(flagsOf(spy), (QList<int>{1, 0}));
        const QStringList listLog = m_oBench.commands("avg1");
        QCOMPARE(withoutQueries(listLog), (QStringList{"CAL1:ZERO:TYPE INT", "CAL1:ZERO:AUTO ONCE"}));
        QVERIFY(!p.isZeroing());
        m_oBench.sim().clearMisbehaviour("avg1");
    }

    // A request that arrives while a zeroing runs (the poll keeps the GUI
    // running) is refused: no second zeroing, no second start or end.
    void secondRequestWhileZeroing()
    {
        CZeroSet p(&core());
        QSignalSpy spy(&p, &CZeroSet::signal_zeroStartOrEnd);
        bind(p, m_iHostPeak, CHAN_PEAK, EPCT_R312);
        int iExtStatus = -1;
        QTimer::singleShot(100, &p, [&] {
            button(p, "m_pBtnOutZero")->click();
            iExtStatus = p.doZeroFromExt(CHAN_PEAK);
        });
        button(p, "m_pBtnInnZero")->click();
        QCOMPARE(iExtStatus, 0);
        QCOMPARE(flagsOf(spy), (QList<int>{1, 0}));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")),
                 (QStringList{"CAL1:ZERO:TYPE INT", "CAL1:ZERO:AUTO ONCE"}));
    }

    // The entry points of the touch pages: only for the bound channel, with
    // neither start and end signal nor record mark.
    void touchEntries()
    {
        CZeroSet p(&core());
        QSignalSpy spy(&p, &CZeroSet::signal_zeroStartOrEnd);
        bind(p, m_iHostPeak, CHAN_PEAK, EPCT_R312);
        core().setScpiRecordState(ESRS_RECORD);
        QCOMPARE(p.doInnZeroFromExt(CHAN_TYPE1), M_ERROR_NOT_CURRENT);
        QCOMPARE(p.doZeroFromExt(-1), M_ERROR_NOT_CURRENT);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        QCOMPARE(p.doOutZeroFromExt(CHAN_PEAK), 0);
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")),
                 (QStringList{"CAL1:ZERO:TYPE EXT", "CAL1:ZERO:AUTO ONCE"}));
        QCOMPARE(spy.count(), 0);
        QVERIFY(core().getScpiList().isEmpty());
    }

    // Which buttons a channel shows and allows.
    void buttons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<bool>("plainOnly");
        QTest::addColumn<bool>("internalEnabled");
        QTest::newRow("type 1") << int(EPCT_R31X) << 1 << false << true << false;
        QTest::newRow("type 2, normal") << int(EPCT_R312) << 1 << false << false << true;
        QTest::newRow("type 2, average only") << int(EPCT_R312) << 0 << false << false << false;
        QTest::newRow("type 7, normal") << int(EPCT_R304) << 1 << false << false << false;
        QTest::newRow("type 7, normal, rights") << int(EPCT_R304) << 1 << true << false << true;
        QTest::newRow("type 7, average only, rights") << int(EPCT_R304) << 0 << true << false << false;
    }
    void buttons()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(bool, authority);
        QFETCH(bool, plainOnly);
        QFETCH(bool, internalEnabled);
        g_bAuthority = authority;
        CZeroSet p(&core());
        p.adaptToChanType(type);
        p.showChanSetts(m_iHostPeak, EPHT_R314, CHAN_PEAK, type);
        p.adaptToChanMode(mode);
        g_bAuthority = false;
        QCOMPARE(button(p, "m_pBtnZero")->isVisibleTo(&p), plainOnly);
        QCOMPARE(button(p, "m_pBtnInnZero")->isVisibleTo(&p), !plainOnly);
        QCOMPARE(button(p, "m_pBtnOutZero")->isVisibleTo(&p), !plainOnly);
        if (!plainOnly)
            QCOMPARE(button(p, "m_pBtnInnZero")->isEnabled(), internalEnabled);
        QCOMPARE(p.size(), QSize(300, 59));
    }

    // Nothing is sent or shown without a channel.
    void noChannel()
    {
        CZeroSet p(&core());
        QSignalSpy spy(&p, &CZeroSet::signal_zeroStartOrEnd);
        button(p, "m_pBtnInnZero")->click();
        QCOMPARE(flagsOf(spy), (QList<int>{1, 0}));
        QVERIFY(!p.findChild<CTvPmProgress*>());
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }
};

QTEST_MAIN(TstSettingsZero)
#include "tst_settings_zero.moc"
