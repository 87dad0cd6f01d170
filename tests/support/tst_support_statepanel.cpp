// The state panel and its rows: confirmation of an overwrite, the warning of a
// recall on a free row, the used mark, the relay of a row's action with the
// row's index, and the texts in both languages.
#include "CTvPmState.h"
#include "CTvPmSubState.h"
#include "SupportTestUtil.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Drives real row and panel widgets by clicking their buttons and reads back the signals, message
// boxes and label texts. A row reports an action as a number, and the panel turns that report into
// its own save, recall or clear signal carrying the row's index. The tests on saveOnUsedRowAsks
// and rowActions cover a row alone, and panelRelaysRowIndex builds on that behaviour for the whole
// panel. Box and label texts are compared in Chinese, so these tests rely on language 0 being
// active.
class TstSupportStatePanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void saveOnUsedRowAsks_data();
    void saveOnUsedRowAsks();
    void rowActions_data();
    void rowActions();
    void panelRelaysRowIndex_data();
    void panelRelaysRowIndex();
    void setStateInfoOutsideRows();
    void languageSwitch();
};

void TstSupportStatePanel::initTestCase()
{
    vtInitResources();
}

void TstSupportStatePanel::cleanup()
{
    // Runs after each test function and data row, also a failed one, so a languageSwitch that
    // stops halfway cannot leave language 1 to the tests that follow.
    switchLanguage(0);
}

void TstSupportStatePanel::saveOnUsedRowAsks_data()
{
    // The button travels as a plain int, which QtTest can store without a metatype declaration,
    // and is cast back where the closer is built.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << int(QDialogButtonBox::Yes) << true;
    QTest::newRow("no") << int(QDialogButtonBox::No) << false;
    // Of the three cases only No holds the signal back.
    QTest::newRow("closed without an answer") << int(QDialogButtonBox::NoButton) << true;
}

void TstSupportStatePanel::saveOnUsedRowAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    CTvPmSubState row;
    row.setUsed(true);
    QSignalSpy spy(&row, &CTvPmSubState::signal_subStateChanged);
    // The closer must exist before the click: the checks below follow at once, with no wait for a
    // box to be answered.
    CModalCloser boxes{QDialogButtonBox::StandardButton(answer)};
    row.saveButton()->click();
    QCOMPARE(boxes.messages(), QStringList{"该状态表已存在，是否覆盖？"});
    QCOMPARE(boxes.titles(), QStringList{"警告"});
    QCOMPARE(spy.count(), saved ? 1 : 0);
    if (saved)
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
    // Holds for every answer: declining the overwrite must not free the row.
    QVERIFY(row.isUsed());
    QCOMPARE(row.usedText(), QStringLiteral("已启用"));
}

void TstSupportStatePanel::rowActions_data()
{
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("button");
    // The codes are 1 for save, 2 for recall and 3 for clear.
    QTest::addColumn<int>("signalled"); // 0 for none
    QTest::addColumn<QString>("box");   // text of the box shown, empty for none
    QTest::addColumn<bool>("usedAfter");
    QTest::newRow("save free row") << false << "save" << 1 << QString() << true;
    QTest::newRow("recall used row") << true << "recall" << 2 << QString() << true;
    QTest::newRow("recall free row") << false << "recall" << 0 << QStringLiteral("没有找到已保存的状态！")
                                     << false;
    QTest::newRow("clear used row") << true << "clear" << 3 << QString() << false;
    // Unlike recall, clearing a free row is silent: no signal and no box.
    QTest::newRow("clear free row") << false << "clear" << 0 << QString() << false;
}

void TstSupportStatePanel::rowActions()
{
    QFETCH(bool, used);
    QFETCH(QString, button);
    QFETCH(int, signalled);
    QFETCH(QString, box);
    QFETCH(bool, usedAfter);
    CTvPmSubState row;
    row.setUsed(used);
    QSignalSpy spy(&row, &CTvPmSubState::signal_subStateChanged);
    CModalCloser boxes(QDialogButtonBox::NoButton);
    QPushButton* pButton = button == "save"     ? row.saveButton()
                           : button == "recall" ? row.recallButton()
                                                : row.clearButton();
    pButton->click();
    // An empty box text becomes an empty list, so a box that should not appear fails the row too.
    QCOMPARE(boxes.messages(), box.isEmpty() ? QStringList() : QStringList{box});
    if (!box.isEmpty())
        QCOMPARE(boxes.titles(), QStringList{"警告"});
    QCOMPARE(spy.count(), signalled ? 1 : 0);
    if (signalled)
        QCOMPARE(spy.at(0).at(0).toInt(), signalled);
    QCOMPARE(row.isUsed(), usedAfter);
    // The label is found by its object name; renaming it makes findChild return null and the test
    // crash here.
    QCOMPARE(row.findChild<QLabel*>("m_pQLblState")->text(),
             usedAfter ? QString("已启用") : QString("未启用"));
}

void TstSupportStatePanel::panelRelaysRowIndex_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    // First, one inner and last row, each with three buttons, give nine cases.
    for (int row : {0, 6, 9})
        for (const char* b : {"save", "recall", "clear"})
            QTest::newRow(qPrintable(QStringLiteral("%1 row %2").arg(b).arg(row))) << row << QString(b);
}

void TstSupportStatePanel::panelRelaysRowIndex()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    CTvPmState panel;
    // Every row is marked used because a free one would emit nothing on recall or clear; save then
    // asks first, which the Yes closer answers.
    for (int i = 0; i < CTvPmState::ROW_COUNT; ++i)
        panel.setStateInfo(i, QStringLiteral("State%1").arg(i + 1), true);
    QSignalSpy save(&panel, &CTvPmState::signal_saveState);
    QSignalSpy recall(&panel, &CTvPmState::signal_recallState);
    QSignalSpy clear(&panel, &CTvPmState::signal_clearState);
    CModalCloser boxes(QDialogButtonBox::Yes);
    CTvPmSubState* pRow = panel.subState(row);
    (button == "save"     ? pRow->saveButton()
     : button == "recall" ? pRow->recallButton()
                          : pRow->clearButton())
        ->click();
    QSignalSpy& fired = button == "save" ? save : button == "recall" ? recall : clear;
    QCOMPARE(fired.count(), 1);
    QCOMPARE(fired.at(0).at(0).toInt(), row);
    // A total of one shows that neither of the other two signals fired as well.
    QCOMPARE(save.count() + recall.count() + clear.count(), 1);
    // A report that comes from no row of the panel is not relayed.
    panel.slot_subStateChanged(1);
    QCOMPARE(save.count() + recall.count() + clear.count(), 1);
}

void TstSupportStatePanel::setStateInfoOutsideRows()
{
    CTvPmState panel;
    panel.setStateInfo(3, "S4", true);
    // The nearest indexes on either side of the valid 0 to 9. The name "other" would show up in
    // whichever row was wrongly written.
    for (int i : {-1, 10}) {
        panel.setStateInfo(i, "other", false);
        for (int k = 0; k < CTvPmState::ROW_COUNT; ++k) {
            QCOMPARE(panel.subState(k)->name(), k == 3 ? QString("S4") : QString());
            QCOMPARE(panel.subState(k)->isUsed(), k == 3);
        }
    }
    QVERIFY(panel.subState(-1) == nullptr && panel.subState(10) == nullptr);
}

void TstSupportStatePanel::languageSwitch()
{
    CTvPmSubState row;
    // The row already exists here, so its texts must change in place.
    switchLanguage(1);
    QCOMPARE(row.saveButton()->text(), QStringLiteral("Save"));
    QCOMPARE(row.recallButton()->text(), QStringLiteral("Recall"));
    QCOMPARE(row.clearButton()->text(), QStringLiteral("Clear"));
    QCOMPARE(row.usedText(), QStringLiteral("Empty"));
    row.setUsed(true);
    QCOMPARE(row.findChild<QLabel*>("m_pQLblState")->text(), QStringLiteral("Used"));
    switchLanguage(0);
    QCOMPARE(row.saveButton()->text(), QStringLiteral("存储"));
    QCOMPARE(row.findChild<QLabel*>("m_pQLblState")->text(), QStringLiteral("已启用"));
}

// Widgets need a QApplication, which the guiless variant does not create.
QTEST_MAIN(TstSupportStatePanel)
#include "tst_support_statepanel.moc"
