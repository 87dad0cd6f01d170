// The channel choice dialogs (trace, CCDF) and the measurement choice dialogs
// (readout, power history) on a hand-filled instrument table: what each
// offers per instrument and channel type, when exec() shows nothing, the
// limits of the choice, and the history file the power history dialog asks for.

#include "CoreHandTable.h"
#include "CCCDFCheck.h"
#include "CLogCheck.h"
#include "CMeasCheck.h"
#include "CTraceCheck.h"
#include "CTvPmMeasRdo.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QStringList boxCaptions(const QDialog& dlg)
{
    QStringList list;
    for (const QCheckBox* p : dlg.findChildren<QCheckBox*>())
        list << p->text();
    return list;
}

// Finds a box by its exact caption and gives null when the channel is not offered. The callers use
// the result directly, so they ask only for channels of the hand-filled table that the dialog must
// offer.
QCheckBox* box(const QDialog& dlg, const QString& caption)
{
    for (QCheckBox* p : dlg.findChildren<QCheckBox*>()) {
        if (p->text() == caption)
            return p;
    }
    return nullptr;
}

QPushButton* okButton(const QDialog& dlg)
{
    return dlg.findChild<QPushButton*>(QStringLiteral("CTvPmDialog_ok"));
}

// Runs fn on the next modal dialog that appears (polling the event loop); the
// poll ends with pContext at the latest.
void onModal(QObject* pContext, std::function<void(QWidget*)> fn, QWidget* pNotThis = nullptr)
{
    // As a child of pContext the timer dies with it, so a poll whose dialog never appears cannot
    // call fn after the test's locals are gone.
    auto* pTimer = new QTimer(pContext);
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, pNotThis] {
        QWidget* pModal = QApplication::activeModalWidget();
        // pNotThis lets a poll started inside one modal dialog wait for a second one on top: until
        // that appears, the active modal widget is still the first.
        if (!pModal || pModal == pNotThis)
            return;
        // Stopped before fn runs, because fn may open another dialog with its own event loop,
        // where a running timer would call fn again. The timer is deleted later, not at once,
        // since the lambda being executed belongs to its connection.
        pTimer->stop();
        pTimer->deleteLater();
        fn(pModal);
    });
    pTimer->start();
}

} // namespace

// Each test function and each data row gets a new folder and a new core from init(), so tests may
// disconnect instruments without putting them back.
class TstAcqDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offeredChannels_data();
    void offeredChannels();
    void execWithoutDialog_data();
    void execWithoutDialog();
    void execSingleFreeChannel();
    void usedChannelDisabled();
    void choiceLimitedToFreePositions();
    void checkedChansAscending();
    void captions();

    void measInstruments();
    void measSingleMeasurementHost();
    void measThirdThenSingleHost();
    void measRepeatedClickEnablesOk();
    void measNoInstrument();
    void measExecResult();
    void logHistorySwitch();
    void logHistoryWithoutInstrument();
    void historyFileTexts();
    void historyFileChosen();
    void historyFileCancelled();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
};

void TstAcqDialogs::init()
{
    // The flag is global and decides which channel types are offered, so it is reset before and
    // after each test; otherwise a row with authority would affect the next one.
    g_bAuthority = false;
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    CTvPmCore& c = *m_pCore;
    // After the core come instrument id, type, connected, first channel id and name, then for each
    // channel its id, type, name and connected. Channel ids advance by four per instrument, so
    // instrument 3 starts at 12 and instrument 4 at 16.
    addHandHost(c, 0, 4, true, 0, "R314Q-P0",
                {{0, 2, "R312QN-A0", true},
                 {1, 16, "R305-B1", true},
                 {2, 5, "R315-C2", true},
                 {3, 6, "R316A-D3", false}});
    addHandHost(c, 1, 1, true, 4, "R311-P1", {{4, 0, "XX-E4", true}});
    addHandHost(c, 2, 3, false, 8, "R313K-P2", {{8, 2, "R312QN-F8", true}});
    addHandHost(c, 3, 4, true, 12, "R314Q-P3", {{12, 11, "R326-G12", true}});
    addHandHost(c, 4, 7, true, 16, "R304D-P4", {{16, 7, "R304D-H16", true}});
}

void TstAcqDialogs::cleanup()
{
    // Released before the folder, the reverse of init(), so the core never outlives the folder it
    // was created with.
    m_pCore.reset();
    m_pDir.reset();
    g_bAuthority = false;
}

// --- Channel choice -------------------------------------------------------------------------

void TstAcqDialogs::offeredChannels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("authority");
    QTest::addColumn<QStringList>("captions");
    // Disconnected channel (3), unknown type (4), channels of a disconnected
    // instrument (8) are never offered.
    QTest::newRow("trace") << 0 << false << QStringList{"R312QN-A0", "R305-B1", "R326-G12"};
    // Authority adds type 5 (channel 2) and type 7 (channel 16). Channel 3 stays out although its
    // type 6 is offered without authority, which shows that the connection state is checked
    // separately from the type.
    QTest::newRow("trace, authority")
        << 0 << true << QStringList{"R312QN-A0", "R305-B1", "R315-C2", "R326-G12", "R304D-H16"};
    // Type 16 is offered for traces but not for CCDF, so channel 1 drops out, and authority makes
    // no difference to this kind.
    QTest::newRow("ccdf") << 1 << false << QStringList{"R312QN-A0", "R326-G12"};
    QTest::newRow("ccdf, authority") << 1 << true << QStringList{"R312QN-A0", "R326-G12"};
    // A kind that is neither 0 nor 1 offers nothing, whatever the type or authority.
    QTest::newRow("other kind") << 2 << true << QStringList();
}

void TstAcqDialogs::offeredChannels()
{
    QFETCH(int, kind);
    QFETCH(bool, authority);
    QFETCH(QStringList, captions);
    // Set before the dialog is built, because the boxes already exist when the constructor
    // returns.
    g_bAuthority = authority;
    CTvPmAddCheck dlg(m_pCore.get(), kind);
    QCOMPARE(boxCaptions(dlg), captions);
    QVERIFY(!okButton(dlg)->isEnabled());
    QCOMPARE(dlg.size(), QSize(400, 300));
    // Goes through the type numbers directly and so covers types for which the table has no
    // channel, such as 4, 10 and 13.
    for (int t = 0; t <= 16; ++t) {
        const bool bTrace = t == 2 || t == 4 || t == 6 || t == 11 || t == 16 ||
                            (authority && (t == 5 || t == 7 || t == 10 || t == 13));
        const bool bCcdf = t == 2 || t == 4 || t == 6 || t == 11;
        QCOMPARE(CTvPmAddCheck::isChanTypeOffered(kind, t), kind == 0 ? bTrace : (kind == 1 ? bCcdf : false));
    }
}

void TstAcqDialogs::execWithoutDialog_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<int>("maxCount");
    // A count of 0 or less means there is no position for another window, so exec() must return 0
    // even though channels are free.
    QTest::newRow("no free window") << 0 << QStringList() << 0;
    QTest::newRow("negative count") << 0 << QStringList() << -1;
    // Both CCDF channels are in use, so nothing is free despite three open positions. The name
    // "other" matches no offered channel and must do no harm.
    QTest::newRow("every channel shown") << 1 << QStringList{"R312QN-A0", "R326-G12", "other"} << 3;
    QTest::newRow("nothing offered") << 2 << QStringList() << 4;
}

void TstAcqDialogs::execWithoutDialog()
{
    QFETCH(int, kind);
    QFETCH(QStringList, used);
    QFETCH(int, maxCount);
    CTvPmAddCheck dlg(m_pCore.get(), kind);
    dlg.setUsedChans(used, maxCount);
    bool bShown = false;
    // If the dialog is shown against expectation, it is closed here, so the test fails on bShown
    // instead of hanging in exec().
    onModal(&dlg, [&bShown](QWidget* w) {
        bShown = true;
        static_cast<QDialog*>(w)->reject();
    });
    QCOMPARE(dlg.exec(), 0);
    // Five poll intervals of 10 ms, so a dialog that appears late is still noticed.
    QTest::qWait(50);
    QVERIFY(!bShown);
    QVERIFY(dlg.checkedChans().isEmpty());
}

void TstAcqDialogs::execSingleFreeChannel()
{
    // Only one CCDF-capable channel connected and no CCDF window open.
    m_pCore->setPmConnState(3, false);
    CCCDFCheck dlg(m_pCore.get());
    dlg.setUsedChans(QStringList(), 1);
    // With one channel offered and none in use there is nothing to ask: exec() accepts at once
    // with channel 0. No poll is set up here, so a dialog that did appear would block the test.
    QCOMPARE(dlg.exec(), 1);
    QCOMPARE(dlg.checkedChans(), QList<int>{0});
    QVERIFY(!dlg.isVisible());

    // The same channel already shown: nothing to choose.
    CCCDFCheck dlg2(m_pCore.get());
    dlg2.setUsedChans(QStringList{"R312QN-A0"}, 3);
    QCOMPARE(dlg2.exec(), 0);
    QVERIFY(dlg2.checkedChans().isEmpty());
}

// Two channels are offered and one is in use. Although only one is free, the dialog is shown and
// the user has to confirm, unlike the case above with a single offered channel.
void TstAcqDialogs::usedChannelDisabled()
{
    CCCDFCheck dlg(m_pCore.get());
    dlg.setUsedChans(QStringList{"R326-G12"}, 2);
    QVERIFY(!box(dlg, "R326-G12")->isEnabled());
    QVERIFY(box(dlg, "R312QN-A0")->isEnabled());
    bool bShown = false;
    // Runs inside the event loop of exec(); the click on OK is what lets exec() return.
    onModal(&dlg, [&](QWidget* w) {
        bShown = w == &dlg;
        box(dlg, "R312QN-A0")->setChecked(true);
        QVERIFY(okButton(dlg)->isEnabled());
        okButton(dlg)->click();
    });
    QCOMPARE(dlg.exec(), 1);
    QVERIFY(bShown);
    QCOMPARE(dlg.checkedChans(), QList<int>{0});
}

void TstAcqDialogs::choiceLimitedToFreePositions()
{
    CTraceCheck dlg(m_pCore.get());
    dlg.setUsedChans(QStringList(), 2);
    QCheckBox* a = box(dlg, "R312QN-A0");
    QCheckBox* b = box(dlg, "R305-B1");
    QCheckBox* g = box(dlg, "R326-G12");
    a->setChecked(true);
    b->setChecked(true);
    QVERIFY(okButton(dlg)->isEnabled());
    // Two positions are free and two boxes checked, so the third check is taken back at once and
    // the choice stays at channels 0 and 1.
    g->setChecked(true);
    QVERIFY(!g->isChecked());
    QCOMPARE(dlg.checkedChans(), (QList<int>{0, 1}));
    QVERIFY(okButton(dlg)->isEnabled());
    a->setChecked(false);
    QVERIFY(okButton(dlg)->isEnabled());
    b->setChecked(false);
    QVERIFY(!okButton(dlg)->isEnabled());
    QVERIFY(dlg.checkedChans().isEmpty());
    // With both others cleared the third box can be checked. The result is channel id 12, not the
    // box's position 2.
    g->setChecked(true);
    QVERIFY(okButton(dlg)->isEnabled());
    QCOMPARE(dlg.checkedChans(), QList<int>{12});
}

void TstAcqDialogs::checkedChansAscending()
{
    CTraceCheck dlg(m_pCore.get());
    dlg.setUsedChans(QStringList(), 4);
    // Checked in the order 12, 0 but reported as 0, 12: the result follows the channel id, not the
    // order of the clicks.
    box(dlg, "R326-G12")->setChecked(true);
    box(dlg, "R312QN-A0")->setChecked(true);
    QCOMPARE(dlg.checkedChans(), (QList<int>{0, 12}));
    // Out-of-range reports change nothing.
    dlg.slot_selectChan(7, true);
    dlg.slot_selectChan(-1, false);
    QCOMPARE(dlg.checkedChans(), (QList<int>{0, 12}));
}

void TstAcqDialogs::captions()
{
    CTraceCheck t(m_pCore.get());
    CCCDFCheck c(m_pCore.get());
    CMeasCheck m(m_pCore.get());
    CLogCheck l(m_pCore.get());
    // Collects the texts of all labels below the dialog, so the check does not depend on which
    // label carries the title.
    auto title = [](QWidget& w) {
        QStringList list;
        for (QLabel* p : w.findChildren<QLabel*>())
            list << p->text();
        return list;
    };
    QVERIFY(title(t).contains(QStringLiteral("脉冲迹线选择对话框")));
    QVERIFY(title(c).contains(QStringLiteral("CCDF窗口选择对话框")));
    QVERIFY(title(m).contains(QStringLiteral("测量窗口选择对话框")));
    QVERIFY(title(l).contains(QStringLiteral("数据统计窗口选择对话框")));
    // The statistics dialog must show its own title in place of the measurement dialog's, not in
    // addition to it.
    QVERIFY(!title(l).contains(QStringLiteral("测量窗口选择对话框")));
    QCOMPARE(m.size(), QSize(420, 240));
    QCOMPARE(l.height(), 360);
    QCOMPARE(l.objectName(), QStringLiteral("CLogCheck"));
    QCOMPARE(m.windowModality(), Qt::ApplicationModal);
}

// --- Measurement choice ---------------------------------------------------------------------

void TstAcqDialogs::measInstruments()
{
    CMeasCheck dlg(m_pCore.get());
    QStringList listItems;
    for (int i = 0; i < dlg.m_pQCmbDev->count(); ++i)
        listItems << dlg.m_pQCmbDev->itemText(i);
    // Connected instruments only, ascending host id.
    QCOMPARE(listItems, (QStringList{"R314Q-P0", "R311-P1", "R314Q-P3", "R304D-P4"}));
    // Translates a list position into an instrument id. The two differ once an instrument is
    // missing: 2 is disconnected, so position 2 stands for instrument 3.
    QCOMPARE(dlg.m_listHost, (QList<int>{0, 1, 3, 4}));
    QCOMPARE(dlg.m_iHost, 0);
    // Measurement 0 is preset although no button is checked, so m_iMeas alone does not tell
    // whether a choice was made; the disabled OK button does.
    QCOMPARE(dlg.m_iMeas, 0);
    QVERIFY(!okButton(dlg)->isEnabled());
    QVERIFY(dlg.m_pMeasRdo->m_pBtnGroup->checkedId() == -1);
    for (int i = 0; i < 4; ++i)
        QVERIFY(dlg.m_pMeasRdo->m_pQPBtnMeas[i]->isEnabled());
    dlg.m_pQCmbDev->setCurrentIndex(2);
    QCOMPARE(dlg.m_iHost, 3);
}

// Starts with the single-measurement instrument, so the buttons must be right from construction
// and not only after a change of the list. With instrument 0 gone, positions 0, 1 and 2 stand for
// instruments 1, 3 and 4.
void TstAcqDialogs::measSingleMeasurementHost()
{
    m_pCore->setPmConnState(0, false); // the first listed is now of type 1
    CMeasCheck dlg(m_pCore.get());
    QCOMPARE(dlg.m_iHost, 1);
    auto enabled = [&dlg] {
        QList<bool> list;
        for (int i = 0; i < 4; ++i)
            list << dlg.m_pMeasRdo->m_pQPBtnMeas[i]->isEnabled();
        return list;
    };
    QCOMPARE(enabled(), (QList<bool>{true, false, false, false}));
    dlg.m_pQCmbDev->setCurrentIndex(1);
    QCOMPARE(dlg.m_iHost, 3);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    // Going back must disable buttons 2 to 4 again, not just leave them as the other instrument
    // had them.
    dlg.m_pQCmbDev->setCurrentIndex(0);
    QCOMPARE(enabled(), (QList<bool>{true, false, false, false}));
}

void TstAcqDialogs::measThirdThenSingleHost()
{
    CMeasCheck dlg(m_pCore.get());
    // Measurements count from 0, so index 2 is the third button.
    dlg.m_pMeasRdo->m_pQPBtnMeas[2]->click();
    QCOMPARE(dlg.m_iMeas, 2);
    QVERIFY(okButton(dlg)->isEnabled());
    dlg.m_pQCmbDev->setCurrentIndex(1); // type 1
    QCOMPARE(dlg.m_iHost, 1);
    // That instrument has measurement 1 only: the choice moves there, and OK
    // never returns a measurement it does not have.
    QVERIFY(!dlg.m_pMeasRdo->m_pQPBtnMeas[2]->isEnabled());
    QCOMPARE(dlg.m_pMeasRdo->m_pBtnGroup->checkedId(), 0);
    QCOMPARE(dlg.m_iMeas, 0);
    QVERIFY(okButton(dlg)->isEnabled());
    // Back to a four-measurement instrument: measurement 1 stays chosen.
    dlg.m_pQCmbDev->setCurrentIndex(2);
    QCOMPARE(dlg.m_iHost, 3);
    QCOMPARE(dlg.m_pMeasRdo->m_pBtnGroup->checkedId(), 0);
    QCOMPARE(dlg.m_iMeas, 0);
    // Nothing chosen yet: switching to the single-measurement one chooses nothing.
    CMeasCheck dlg2(m_pCore.get());
    dlg2.m_pQCmbDev->setCurrentIndex(1);
    QCOMPARE(dlg2.m_pMeasRdo->m_pBtnGroup->checkedId(), -1);
    QVERIFY(!okButton(dlg2)->isEnabled());
}

void TstAcqDialogs::measRepeatedClickEnablesOk()
{
    CMeasCheck dlg(m_pCore.get());
    QSignalSpy spy(dlg.m_pMeasRdo, &CTvPmMeasRdo::signal_valueChanged);
    dlg.m_pMeasRdo->m_pQPBtnMeas[1]->click();
    // Disabled by hand so that the second click has something to restore. The button is already
    // checked then, so a signal sent only when the checked state changes would not arrive; the spy
    // must see both clicks, the second again with value 1.
    okButton(dlg)->setEnabled(false);
    dlg.m_pMeasRdo->m_pQPBtnMeas[1]->click();
    QVERIFY(okButton(dlg)->isEnabled());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 1);
    QCOMPARE(dlg.m_iMeas, 1);
}

// Instrument 2 is disconnected from the start, so switching off the other four leaves an empty
// list. The instrument id is then -1, which must not be used as an index; OK stays disabled, so
// the dialog cannot be accepted with it.
void TstAcqDialogs::measNoInstrument()
{
    for (int h : {0, 1, 3, 4})
        m_pCore->setPmConnState(h, false);
    CMeasCheck dlg(m_pCore.get());
    QCOMPARE(dlg.m_pQCmbDev->count(), 0);
    QCOMPARE(dlg.m_iHost, -1);
    QVERIFY(!dlg.m_pMeasRdo->isEnabled());
    QVERIFY(!okButton(dlg)->isEnabled());
}

void TstAcqDialogs::measExecResult()
{
    CMeasCheck dlg(m_pCore.get());
    onModal(&dlg, [&dlg](QWidget*) {
        // Position 3 of the list is instrument 4, and button 3 the fourth measurement, as checked
        // after exec().
        dlg.m_pQCmbDev->setCurrentIndex(3);
        dlg.m_pMeasRdo->m_pQPBtnMeas[3]->click();
        okButton(dlg)->click();
    });
    QCOMPARE(dlg.exec(), 1);
    QCOMPARE(dlg.m_iHost, 4);
    QCOMPARE(dlg.m_iMeas, 3);

    CMeasCheck dlg2(m_pCore.get());
    onModal(&dlg2, [&dlg2](QWidget*) { dlg2.reject(); });
    QCOMPARE(dlg2.exec(), 0);
}

void TstAcqDialogs::logHistorySwitch()
{
    CLogCheck dlg(m_pCore.get());
    QVERIFY(dlg.m_pQRdoLive->isChecked());
    QVERIFY(!dlg.m_pQPBtnHistory->isEnabled());
    dlg.m_pMeasRdo->m_pQPBtnMeas[1]->click();
    QVERIFY(okButton(dlg)->isEnabled());

    dlg.m_pQRdoHistory->click();
    // Remembers that OK was usable for the live choice while the button itself is disabled in
    // history mode; switching back restores the button from this state.
    QVERIFY(dlg.m_bOkEnabled);
    QVERIFY(!okButton(dlg)->isEnabled());
    QVERIFY(!dlg.m_pQCmbDev->isEnabled());
    QVERIFY(!dlg.m_pQLblDev->isEnabled());
    QVERIFY(!dlg.m_pMeasRdo->isEnabled());
    QVERIFY(dlg.m_pQPBtnHistory->isEnabled());

    // Stands in for a file chosen earlier. Returning to live must clear the path, or the result
    // would carry both a measurement and a file.
    dlg.m_strHistoryPath = QStringLiteral("left over");
    dlg.m_pQRdoLive->click();
    QVERIFY(dlg.m_strHistoryPath.isEmpty());
    QVERIFY(okButton(dlg)->isEnabled());
    QVERIFY(dlg.m_pQCmbDev->isEnabled());
    QVERIFY(dlg.m_pMeasRdo->isEnabled());
    QVERIFY(dlg.m_pMeasRdo->m_pQPBtnMeas[1]->isChecked());
    QVERIFY(!dlg.m_pQPBtnHistory->isEnabled());

    // Without a measurement chosen, OK stays disabled after the round trip.
    CLogCheck dlg2(m_pCore.get());
    dlg2.m_pQRdoHistory->click();
    dlg2.m_pQRdoLive->click();
    QVERIFY(!okButton(dlg2)->isEnabled());
}

void TstAcqDialogs::logHistoryWithoutInstrument()
{
    for (int h : {0, 1, 3, 4})
        m_pCore->setPmConnState(h, false);
    CLogCheck dlg(m_pCore.get());
    // The round trip is the point: switching to live enables the measurement row again, and that
    // must depend on there being an instrument.
    dlg.m_pQRdoHistory->click();
    dlg.m_pQRdoLive->click();
    // No instrument to measure: the row must not become usable.
    QVERIFY(!dlg.m_pMeasRdo->isEnabled());
    QVERIFY(!okButton(dlg)->isEnabled());
}

void TstAcqDialogs::historyFileTexts()
{
    QString strCaption;
    QString strFilter;
    // The flag selects between two sets of texts. With true the filter takes Excel files as well
    // as csv, with false csv only.
    CLogCheck::historyFileTexts(true, strCaption, strFilter);
    QCOMPARE(strCaption, QStringLiteral("选择Excel文件"));
    QCOMPARE(strFilter, QStringLiteral("Excel file(*.xls *.xlsx *.csv)"));
    CLogCheck::historyFileTexts(false, strCaption, strFilter);
    QCOMPARE(strCaption, QStringLiteral("选择文件"));
    QCOMPARE(strFilter, QStringLiteral("csv file(*.csv)"));

    vtInitResources();
    // From here on the texts must be English. The button text is checked on a widget created after
    // the switch.
    QVERIFY(vtInstallLanguage(1));
    CLogCheck::historyFileTexts(false, strCaption, strFilter);
    QCOMPARE(strCaption, QStringLiteral("Select File"));
    CLogCheck::historyFileTexts(true, strCaption, strFilter);
    QCOMPARE(strCaption, QStringLiteral("Select Excel File"));
    CTraceCheck t(m_pCore.get());
    CTvPmMeasRdo r;
    QCOMPARE(r.m_pQPBtnMeas[3]->text(), QStringLiteral("Meas 4"));
    // The language holds for the whole program, and later tests compare Chinese texts, so it is
    // set back.
    vtInstallLanguage(0);
}

void TstAcqDialogs::historyFileChosen()
{
    // The dialog is expected to open in this folder below the test's work folder, which the
    // comparison of strDir checks at the end.
    QVERIFY(QDir(m_pDir->path()).mkpath("PowerHistory"));
    const QString strFile = m_pDir->filePath("PowerHistory/run1.csv");
    QFile f(strFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("time,power\n");
    f.close();

    CLogCheck dlg(m_pCore.get());
    QString strTitle;
    QStringList listFilters;
    QString strDir;
    onModal(&dlg, [&](QWidget*) {
        dlg.m_pQRdoHistory->click();
        // The second poll has to be running before the click, because the click may not return
        // until the file dialog has closed. The outer dialog is excluded, being the active modal
        // widget until then.
        onModal(
            &dlg,
            [&](QWidget* w) {
                auto* pFile = qobject_cast<QFileDialog*>(w);
                QVERIFY(pFile);
                strTitle = pFile->windowTitle();
                listFilters = pFile->nameFilters();
                strDir = pFile->directory().absolutePath();
                pFile->selectFile(strFile);
                // Invoked by name since accept() is protected in QFileDialog, and queued so that
                // it runs after this lambda has returned.
                QMetaObject::invokeMethod(pFile, "accept", Qt::QueuedConnection);
            },
            &dlg);
        dlg.m_pQPBtnHistory->click();
    });
    // OK was never clicked: choosing a file accepts the whole dialog.
    QCOMPARE(dlg.exec(), 1);
    // Compared as canonical paths, because a temporary folder may be reached through a symbolic
    // link and the same file then has two spellings.
    QCOMPARE(QFileInfo(dlg.m_strHistoryPath).canonicalFilePath(), QFileInfo(strFile).canonicalFilePath());
    QCOMPARE(strTitle, QStringLiteral("选择Excel文件"));
    QCOMPARE(listFilters, QStringList{"Excel file(*.xls *.xlsx *.csv)"});
    QCOMPARE(QFileInfo(strDir).canonicalFilePath(),
             QFileInfo(m_pDir->filePath("PowerHistory")).canonicalFilePath());
}

void TstAcqDialogs::historyFileCancelled()
{
    CLogCheck dlg(m_pCore.get());
    bool bStillOpen = false;
    onModal(&dlg, [&](QWidget*) {
        dlg.m_pQRdoHistory->click();
        onModal(
            &dlg, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, &dlg);
        dlg.m_pQPBtnHistory->click();
        // Recorded before the reject below, which hides the dialog. Cancelling the file choice
        // must leave the outer dialog open and the path empty.
        bStillOpen = dlg.isVisible() && dlg.m_strHistoryPath.isEmpty();
        dlg.reject();
    });
    QCOMPARE(dlg.exec(), 0);
    QVERIFY(bStillOpen);
    QVERIFY(dlg.m_strHistoryPath.isEmpty());
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because the test class is declared in a source file, not in a header.
QTEST_MAIN(TstAcqDialogs)
#include "tst_acq_dialogs.moc"
