// The multi-pulse table: blocks from the acquisition worker against the
// simulated instruments (time, duty-cycle and droop texts, the per-pulse power
// columns in dBm and W), the statistics switched on and off with the channel,
// short blocks, blocks of other channels, partial power answers and the
// language switch.
#include "AcqTestSupport.h"
#include "CDrvTestBench.h"
#include "CTvPmParamPulses.h"
#include "SupportTestUtil.h"
#include "VtResources.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

namespace {
// The expected texts follow from these numbers. On channel 1 of peak1 a width of 10 us in a period
// of 50 us gives a duty cycle of 20% and 40 us off; on peak2 20 us in 80 us gives 25%. Position 3
// has its pulse switched off and stands for a continuous wave.
const QStringList kInstruments = {
    R"({"name": "peak1", "model": "R314Q", "serial": "ZKPR014001", "pulsePowerStats": true,
        "channels": [
          {"position": 1, "sensor": "R312QN", "pulse": {"width": 10e-6, "period": 50e-6, "topDbm": -5.0,
           "baseDbm": -60.0, "delay": 5e-6, "rise": 50e-9, "fall": 80e-9, "droopDb": 0.2, "overshootDb": 0.3}},
          {"position": 2, "sensor": "R316A", "pulse": {"width": 25e-6, "period": 100e-6, "topDbm": -3.0}},
          {"position": 3, "sensor": "R312QN", "pulse": {"enabled": false}}]})",
    // Its instrument offers no per-pulse power statistics.
    R"({"name": "peak2", "model": "R316Q", "serial": "ZKPR016002",
        "channels": [{"position": 1, "sensor": "R316Q", "pulse": {"width": 20e-6, "period": 80e-6}}]})"};

// Follows the column order: rise, fall, width, period, off time, duty cycle, droop, pulse power,
// peak power. The first seven come from the worker's block, the last two from the window's own
// queries.
QStringList rowTexts(const CTvPmParamPulses& w, int iRow)
{
    QStringList list;
    for (int c = 0; c < CTvPmParamPulses::kColumnCount; ++c)
        list << w.cellText(iRow, c);
    return list;
}

// A full block has 20 pulses * 7 values = 140. All values are equal, so the tests using it don't
// depend on how the block is laid out.
QVector<double> block(int iCount, double dValue)
{
    return QVector<double>(iCount, dValue);
}
} // namespace

// One simulator bench and its worker serve most tests, while each test opens its own window
// through openWindow(). A worker pass reads the pulse block and hands it to the window, which then
// asks the pulse powers itself and fills its rows. cleanup() removes the window and puts the trace
// unit back, so the tests don't depend on each other's channel or unit.
class TstSupportMultipulse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY(m_oBench.start(supportScenario(kInstruments)));
        m_oBench.startWorker();
        m_iPeak1 = m_oBench.hostOf(QStringLiteral("peak1"));
        m_iPeak2 = m_oBench.hostOf(QStringLiteral("peak2"));
        // Trace channels in normal mode with continuous trigger: the worker's
        // pass fetches their pulse parameters.
        for (int iHost : {m_iPeak1, m_iPeak2})
            for (int iChan : m_oBench.m_pCore->getChanList(iHost))
                m_oBench.setChanModes(iChan, 1, 1);
    }

    void cleanup()
    {
        // First of all, so that a test that stops after switching the language can't change the
        // texts the next one compares.
        vtInstallLanguage(0);
        // Null when the window has already closed itself, and deleting null does nothing. It goes
        // before the log is cleared, as a closing window still sends the command that ends its
        // statistics.
        delete m_pWnd.data();
        m_oBench.m_pMultiPulseWnd = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The core and the instrument each hold a trace unit. The W row of rowsFromWorkerPass
        // changes both, so both go back to dBm.
        for (int iChan : m_oBench.m_pCore->getChanList(m_iPeak1))
            m_oBench.m_pCore->setSettsValue(ESI_TRAC_UNIT, 0, m_iPeak1, iChan, 0);
        m_oBench.sim().execute(QStringLiteral("peak1"), "TRAC1:UNIT DBM");
        m_oBench.sim().clearCommandLog();
    }

    void blockTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("traceUnit");
        QTest::addColumn<QString>("text");
        // Duty cycle and droop show two significant digits: 12.34 becomes 12.
        QTest::newRow("duty 12.34") << 5 << 12.34 << 0 << "12%";
        QTest::newRow("duty 0.5") << 5 << 0.5 << 0 << "0.5%";
        // 100 needs three digits, so with two significant ones it turns to exponent form, 1e+02.
        QTest::newRow("duty 100") << 5 << 100.0 << 0 << "1e+02%";
        QTest::newRow("droop dBm trace") << 6 << 3.2 << 0 << "3.2dB";
        // The droop's unit follows the trace unit: 0 is dBm and gives dB, 1 is W and gives
        // percent. The number itself is not converted here.
        QTest::newRow("droop W trace") << 6 << 3.2 << 1 << "3.2%";
        // Times show four significant digits with a fitting unit: 40e-9 s is 40.00ns, 1.5e-3 s is
        // 1.500ms.
        QTest::newRow("rise time") << 0 << 40e-9 << 0 << "40.00ns";
        QTest::newRow("period") << 3 << 1.5e-3 << 1 << "1.500ms";
        // 9.91e37 is what SCPI instruments send for "not a number". It shows as "--", with either
        // sign, in place of a huge figure.
        QTest::newRow("no value time") << 2 << 9.91e37 << 0 << "--";
        QTest::newRow("no value duty") << 5 << 9.91e37 << 0 << "--";
        QTest::newRow("negative no value") << 6 << -9.91e37 << 0 << "--";
    }
    void blockTexts()
    {
        QFETCH(int, column);
        QFETCH(double, value);
        QFETCH(int, traceUnit);
        QFETCH(QString, text);
        QCOMPARE(CTvPmParamPulses::blockValueText(column, value, traceUnit), text);
    }

    void powerTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("traceUnit");
        QTest::addColumn<double>("noPulse");
        QTest::addColumn<QString>("text");
        // The limit itself still counts as no pulse. Pulse and peak power have different limits,
        // so -998.5 is "--" against -998.0 but a real value against -998.9.
        QTest::newRow("pulse power at the limit") << -998.0 << 0 << -998.0 << "--";
        QTest::newRow("pulse power below it") << -998.5 << 0 << -998.0 << "--";
        QTest::newRow("pulse power above it") << -997.5 << 0 << -998.0 << "-997.50dBm";
        QTest::newRow("peak power at its limit") << -998.9 << 0 << -998.9 << "--";
        QTest::newRow("peak power above it") << -998.5 << 0 << -998.9 << "-998.50dBm";
        // 3.09e-4 W is 309 uW; the unit prefix is chosen to fit the value.
        QTest::newRow("watts") << 3.09e-4 << 1 << -998.0 << "309uW";
        QTest::newRow("no value dBm") << 9.91e37 << 0 << -998.0 << "--";
    }
    void powerTexts()
    {
        QFETCH(double, value);
        QFETCH(int, traceUnit);
        QFETCH(double, noPulse);
        QFETCH(QString, text);
        QCOMPARE(CTvPmParamPulses::powerText(value, traceUnit, noPulse), text);
    }

    // A worker pass delivers the instrument's block; the window asks the pulse
    // powers and fills all 20 rows.
    void rowsFromWorkerPass_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("watts");
        QTest::addColumn<QStringList>("row");
        // Rise and fall show 0.8 of the scenario's 50 ns and 80 ns: 40 ns and 64 ns. The pulse
        // power is the top of -5.0 dBm less half the droop of 0.2 dB, -5.10; the peak adds the
        // overshoot of 0.3 dB, -4.70.
        QTest::newRow("pulsed, dBm trace")
            << 1 << false << QStringList{"40.00ns", "64.00ns", "10.00us",  "50.00us", "40.00us",
                                         "20%",     "0.2dB",   "-5.10dBm", "-4.70dBm"};
        // The same pulse in linear units: -5.10 dBm is 309 uW and -4.70 dBm is 339 uW. A droop of
        // 0.2 dB leaves 10^(-0.02) = 0.955 of the power, so 4.5% is lost.
        QTest::newRow("pulsed, W trace")
            << 1 << true << QStringList{"40.00ns", "64.00ns", "10.00us", "50.00us", "40.00us",
                                        "20%",     "4.5%",    "309uW",   "339uW"};
        // Without a pulse each column shows "--", and the block still has its full length: a short
        // one would close the window.
        QTest::newRow("continuous wave")
            << 3 << false << QStringList{"--", "--", "--", "--", "--", "--", "--", "--", "--"};
    }
    void rowsFromWorkerPass()
    {
        QFETCH(int, position);
        QFETCH(bool, watts);
        QFETCH(QStringList, row);
        // Positions count from 1 in the scenario and in the TRAC commands, but from 0 in this
        // call.
        const int iChan = m_oBench.m_pCore->getChanInDriver(m_iPeak1, position - 1);
        // Both sides have to change: the instrument's unit decides the numbers it sends, the
        // core's unit how the window labels them.
        if (watts) {
            m_oBench.m_pCore->setSettsValue(ESI_TRAC_UNIT, 1, m_iPeak1, iChan, 0);
            m_oBench.sim().execute(QStringLiteral("peak1"),
                                   QStringLiteral("TRAC%1:UNIT W").arg(position).toLatin1());
        }
        openWindow(iChan);
        QVERIFY(m_pWnd->isAdvanced());
        QVERIFY(!m_pWnd->table()->isColumnHidden(CTvPmParamPulses::kColPulsePwr));
        QVERIFY(!m_pWnd->table()->isColumnHidden(CTvPmParamPulses::kColPeakPwr));
        m_oBench.pass(iChan);
        // The pass could have closed the window, as it does for a short block; the checks below
        // would then use a null pointer.
        QVERIFY(m_pWnd);
        QCOMPARE(rowTexts(*m_pWnd, 0), row);
        // The simulated pulses are all alike, so the last row has to match the first. This shows
        // that the table is filled to its end.
        QCOMPARE(rowTexts(*m_pWnd, CTvPmParamPulses::kPulseCount - 1), row);
        const QStringList cmds = m_oBench.sim().commands(QStringLiteral("peak1"));
        QVERIFY(cmds.contains(QStringLiteral("DIAG:SETT? 3001")));
        // The log is searched for the whole text, so the 20 queries have to go out as one message
        // and not one by one.
        QVERIFY(cmds.contains(QString::fromLatin1(m_pWnd->pulsePowerQuery())));
        QVERIFY(cmds.contains(QString::fromLatin1(m_pWnd->peakPowerQuery())));
    }

    // The compound queries name every pulse of the channel's position.
    void compoundQueries()
    {
        // Index 1 is position 2, hence TRAC2 in the texts below.
        openWindow(m_oBench.m_pCore->getChanInDriver(m_iPeak1, 1));
        const QString strAvg = QString::fromLatin1(m_pWnd->pulsePowerQuery());
        const QString strPeak = QString::fromLatin1(m_pWnd->peakPowerQuery());
        QVERIFY(strAvg.startsWith(QLatin1String(":TRAC2:MEAS:PULS1:AVER?;:TRAC2:MEAS:PULS2:AVER?;")));
        QVERIFY(strAvg.endsWith(QLatin1String(":TRAC2:MEAS:PULS19:AVER?;:TRAC2:MEAS:PULS20:AVER?;")));
        // Each query ends with a semicolon, the last one too, so the count is the number of
        // pulses.
        QCOMPARE(strAvg.count(QLatin1String(":AVER?;")), 20);
        QCOMPARE(strPeak, QString(strAvg).replace(QLatin1String("AVER"), QLatin1String("PEAK")));
    }

    // peak2 has no "pulsePowerStats" in its scenario. The two power columns are then hidden and
    // neither the switch nor a pulse power query is sent, while the seven block columns work as
    // usual.
    void instrumentWithoutStatistics()
    {
        const int iChan = m_oBench.m_pCore->getChanInDriver(m_iPeak2, 0);
        openWindow(iChan);
        QVERIFY(!m_pWnd->isAdvanced());
        QVERIFY(m_pWnd->table()->isColumnHidden(CTvPmParamPulses::kColPulsePwr));
        QVERIFY(m_pWnd->table()->isColumnHidden(CTvPmParamPulses::kColPeakPwr));
        m_oBench.pass(iChan);
        QCOMPARE(m_pWnd->cellText(0, 2), QStringLiteral("20.00us"));
        QCOMPARE(m_pWnd->cellText(0, 5), QStringLiteral("25%"));
        for (const QString& strCmd : m_oBench.sim().commands(QStringLiteral("peak2"))) {
            QVERIFY2(!strCmd.contains(QLatin1String(":PULS")), qPrintable(strCmd));
            QVERIFY2(!strCmd.contains(QLatin1String("POW:STAT")), qPrintable(strCmd));
        }
    }

    // The statistics follow the current channel and end with the window.
    void statisticsFollowTheChannel()
    {
        const int iChan1 = m_oBench.m_pCore->getChanInDriver(m_iPeak1, 0);
        const int iChan2 = m_oBench.m_pCore->getChanInDriver(m_iPeak1, 1);
        openWindow(iChan1);
        // The window first asks whether the instrument offers the statistics and switches them on
        // after a positive answer.
        QCOMPARE(m_oBench.sim().commands(QStringLiteral("peak1")),
                 (QStringList{"DIAG:SETT? 1700", "TRAC1:MEAS:POW:STAT 1"}));
        m_oBench.sim().clearCommandLog();
        m_pWnd->setCurChan(iChan1);
        // Setting the channel already shown must send nothing, or the statistics would be
        // restarted.
        QVERIFY(m_oBench.sim().commands().isEmpty());
        m_pWnd->setCurChan(iChan2);
        // The old channel is switched off before the new one is asked, so no channel is left on
        // when the new one lacks the statistics.
        QCOMPARE(m_oBench.sim().commands(QStringLiteral("peak1")),
                 (QStringList{"TRAC1:MEAS:POW:STAT 0", "DIAG:SETT? 1700", "TRAC2:MEAS:POW:STAT 1"}));
        // To an instrument without them: off on the old channel, nothing on the new.
        m_oBench.sim().clearCommandLog();
        m_pWnd->setCurChan(m_oBench.m_pCore->getChanInDriver(m_iPeak2, 0));
        QCOMPARE(m_oBench.sim().commands(QStringLiteral("peak1")), QStringList{"TRAC2:MEAS:POW:STAT 0"});
        QCOMPARE(m_oBench.sim().commands(QStringLiteral("peak2")), QStringList{"DIAG:SETT? 1700"});
        // Back to a channel with statistics, so that closing the window has something to switch
        // off.
        m_pWnd->setCurChan(iChan2);
        m_oBench.sim().clearCommandLog();
        delete m_pWnd.data();
        QCOMPARE(m_oBench.sim().commands(QStringLiteral("peak1")), QStringList{"TRAC2:MEAS:POW:STAT 0"});
        // Asks the simulator for its state as well: the command was not just sent but took effect.
        QCOMPARE(m_oBench.sim().execute(QStringLiteral("peak1"), "TRAC2:MEAS:POW:STAT?"), QByteArray("0"));
    }

    // A block too short to fill the table reports once and closes the window,
    // also when more blocks arrive while the message is shown.
    void shortBlockClosesOnce()
    {
        const int iChan = m_oBench.m_pCore->getChanInDriver(m_iPeak1, 0);
        openWindow(iChan);
        // 140 values are just enough: the last cell of the block columns, row 19 and column 6, is
        // filled. One value less is a short block.
        m_pWnd->slot_getParamPulsesData(iChan, QVariant::fromValue(block(140, 1e-6)));
        QCOMPARE(m_pWnd->cellText(19, 6), QStringLiteral("1e-06dB"));
        CModalCloser closer(QDialogButtonBox::NoButton, 50);
        // Queued calls are delivered by the event loop, also by the one that runs while the
        // message is shown. The blocks after the first thus reach a window that is already
        // closing.
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(m_pWnd, "slot_getParamPulsesData", Qt::QueuedConnection,
                                      Q_ARG(M_INT32, iChan),
                                      Q_ARG(QVariant, QVariant::fromValue(block(139, 1.0))));
        // A value that holds no block at all must not bring a second message either.
        QMetaObject::invokeMethod(m_pWnd, "slot_getParamPulsesData", Qt::QueuedConnection,
                                  Q_ARG(M_INT32, iChan),
                                  Q_ARG(QVariant, QVariant(QStringLiteral("no block"))));
        // The window deletes itself some time after the message is closed, so this waits for it.
        QTRY_VERIFY(m_pWnd.isNull());
        QCOMPARE(closer.messages(), QStringList{"设备读取多脉冲参数数据失败"});
        QCOMPARE(closer.titles(), QStringList{"错误"});
        // Left set, the entry would have the worker deliver blocks to a deleted window; the
        // connection made in openWindow() clears it.
        QVERIFY(m_oBench.m_pMultiPulseWnd == nullptr);
    }

    void blockOfAnotherChannelIsIgnored()
    {
        const int iChan = m_oBench.m_pCore->getChanInDriver(m_iPeak1, 0);
        openWindow(iChan);
        CModalCloser closer(QDialogButtonBox::NoButton);
        // Has the full length, so the channel number alone keeps it out of the table.
        m_pWnd->slot_getParamPulsesData(iChan + 1, QVariant::fromValue(block(140, 1e-6)));
        // Short as well: the channel is checked before the length, or this block would report an
        // error and close the window.
        m_pWnd->slot_getParamPulsesData(-1, QVariant::fromValue(block(10, 1e-6)));
        QVERIFY(m_pWnd);
        QVERIFY(closer.messages().isEmpty());
        // Empty and not "--", which means that no block has been written to the table yet.
        QCOMPARE(m_pWnd->cellText(0, 0), QString());
    }

    void languageSwitch()
    {
        openWindow(m_oBench.m_pCore->getChanInDriver(m_iPeak1, 0));
        QCOMPARE(captionOf(*m_pWnd), QStringLiteral("多脉冲参数窗口"));
        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        QTableWidget* pTable = m_pWnd->table();
        QCOMPARE(captionOf(*m_pWnd), QStringLiteral("Multi-Pulse Parameters"));
        QCOMPARE(pTable->horizontalHeaderItem(0)->text(), QStringLiteral("Rise Time"));
        QCOMPARE(pTable->horizontalHeaderItem(8)->text(), QStringLiteral("Peak Pwr"));
        // Rows count from 0 and the pulse names from 1, so row 19 is pulse 20.
        QCOMPARE(pTable->verticalHeaderItem(19)->text(), QStringLiteral("Pulse 20"));
        vtInstallLanguage(0);
        QCoreApplication::processEvents();
        QCOMPARE(pTable->verticalHeaderItem(0)->text(), QStringLiteral("脉冲1"));
    }

    // Fewer power answers than pulses: the later rows keep what they showed.
    void partialPowerAnswers()
    {
        // Uses a scripted instrument, as the number of power answers has to be chosen freely. The
        // window is declared last and so destroyed first, while driver and instrument still exist
        // for its closing command.
        CDrvTestBench bench;
        QVERIFY(bench.isReady());
        CTvPmUsbDrv drv;
        const int iHost = bench.addHost(drv, 4, {{1, 2}}, 0);
        QVERIFY(iHost >= 0);
        QByteArray baAvg = "-1", baPeak = "-2";
        // One answer above and 19 here make 20, joined by ";" as one reply to the compound query.
        for (int i = 1; i < 20; ++i) {
            baAvg += ";-1";
            baPeak += ";-2";
        }
        // Takes the answers by reference, so setting baAvg and baPeak further down changes the
        // replies without a new handler.
        bench.instr().setHandler([&](const QByteArray& cmd) {
            if (cmd == "DIAG:SETT? 1700")
                return CScriptedScpiServer::SReply::line("1");
            if (cmd.contains(":AVER?"))
                return CScriptedScpiServer::SReply::line(baAvg);
            if (cmd.contains(":PEAK?"))
                return CScriptedScpiServer::SReply::line(baPeak);
            // Commands without a question, such as the one that switches the statistics, get no
            // reply.
            return CScriptedScpiServer::SReply::none();
        });
        CTvPmParamPulses wnd(&drv, nullptr);
        wnd.setCurChan(0);
        QVERIFY(wnd.isAdvanced());
        wnd.slot_getParamPulsesData(0, QVariant::fromValue(block(140, 1e-6)));
        QCOMPARE(wnd.cellText(19, 7), QStringLiteral("-1.00dBm"));
        QCOMPARE(wnd.cellText(19, 8), QStringLiteral("-2.00dBm"));
        // Three pulse powers and two peak powers for 20 rows: rows 0 to 2 change in column 7 and
        // rows 0 and 1 in column 8. The others keep -1 and -2 from the first block.
        baAvg = "-3;-3;-3";
        baPeak = "-4;-4";
        wnd.slot_getParamPulsesData(0, QVariant::fromValue(block(140, 2e-6)));
        // The block itself was complete, so the time columns show the new values whatever the
        // power answers lack.
        QCOMPARE(wnd.cellText(0, 0), QStringLiteral("2.000us"));
        QCOMPARE(wnd.cellText(1, 7), QStringLiteral("-3.00dBm"));
        QCOMPARE(wnd.cellText(1, 8), QStringLiteral("-4.00dBm"));
        QCOMPARE(wnd.cellText(2, 7), QStringLiteral("-3.00dBm"));
        QCOMPARE(wnd.cellText(2, 8), QStringLiteral("-2.00dBm"));
        QCOMPARE(wnd.cellText(3, 7), QStringLiteral("-1.00dBm"));
        QCOMPARE(wnd.cellText(19, 8), QStringLiteral("-2.00dBm"));
    }

private:
    void openWindow(int iChan)
    {
        // Cleared before the window exists, so the log begins with what setCurChan() sends.
        m_oBench.sim().clearCommandLog();
        m_pWnd = new CTvPmParamPulses(m_oBench.m_pCore, nullptr);
        // As the main window: the registry entry makes the worker fetch blocks.
        m_oBench.m_pMultiPulseWnd = m_pWnd;
        // The window can go in three ways: by cleanup(), by a test or by itself after a short
        // block. This clears the entry in each case.
        connect(m_pWnd, &QObject::destroyed, this, [this] { m_oBench.m_pMultiPulseWnd = nullptr; });
        m_pWnd->setCurChan(iChan);
        m_pWnd->show();
    }

    CAcqSimBench m_oBench;
    // Not an owner: it turns null when the window closes itself, and cleanup() deletes a window
    // that is still there.
    QPointer<CTvPmParamPulses> m_pWnd;
    int m_iPeak1 = -1;
    int m_iPeak2 = -1;
};

QTEST_MAIN(TstSupportMultipulse)
#include "tst_support_multipulse.moc"
