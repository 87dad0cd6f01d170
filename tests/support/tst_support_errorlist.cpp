// The error list: rows that grow but never shrink, clearing the shown
// instrument's texts from the core's error store, texts read from pmsim's
// error queue the way the main window reads them, and the language switch.
#include "CDriverFixture.h"
#include "CTvPmCore.h"
#include "CTvPmErrorList.h"
#include "CTvPmTitleBar.h"
#include "SupportTestUtil.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// The table's texts of column c, rows 0 .. n-1 ("" for an empty cell).
QStringList column(const QTableWidget* t, int c)
{
    // An empty QString stands in for a missing item, and the list is as long as the table has
    // rows, so comparing it with an expected list checks the row count as well.
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

// numbered("x #", 3) gives "x #0", "x #1", "x #2": distinct texts, so a swapped, lost or repeated
// row shows up. The prefix is inserted before the number, so it must hold no place marker such as
// %1 itself.
QStringList numbered(const QString& prefix, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1%2").arg(prefix).arg(i);
    return out;
}
} // namespace

// Most tests build an error store of their own and a window on it, then compare what the table
// shows with what the store holds. The installed language is shared by the whole process, so it is
// put back after each test.
class TstSupportErrorList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void layout();
    void rowsGrowAndStay();
    void clearForgetsShownDevice();
    void clearOnEmptyTable();
    void errorsFromInstrumentQueue();
    void languageSwitch();
    void deletesItselfWhenClosed();
};

void TstSupportErrorList::initTestCase()
{
    vtInitResources();
}

void TstSupportErrorList::cleanup()
{
    // QtTest calls this after a failed test too. A failing check in languageSwitch returns before
    // its own switch back, and later tests would then run in English.
    switchLanguage(0);
}

void TstSupportErrorList::layout()
{
    CGlobal global;
    CTvPmErrorList w(&global, nullptr);
    QTableWidget* t = w.table();
    // The starting size with nothing shown yet; clearForgetsShownDevice counts on the same 30
    // rows.
    QCOMPARE(t->rowCount(), 30);
    QCOMPARE(t->columnCount(), 2);
    QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("设备"));
    QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("错误"));
    QCOMPARE(t->columnWidth(0), 180);
    QCOMPARE(t->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(w.clearButton()->text(), QStringLiteral("清除错误"));
    QCOMPARE(w.clearButton()->objectName(), QStringLiteral("CTvPmErrorList_clear"));
    QCOMPARE(w.windowModality(), Qt::ApplicationModal);
    QVERIFY(w.minimumWidth() >= 600 && w.minimumHeight() >= 500);
}

void TstSupportErrorList::rowsGrowAndStay()
{
    CGlobal global;
    // 45 texts are more than the 30 starting rows, so the table has to grow.
    global.setDevErrorList("R314Q-A", numbered("-113,\"Undefined header\" #", 45));
    global.setDevErrorList("R313K-B", numbered("-222,\"Data out of range\" #", 3));
    CTvPmErrorList w(&global, nullptr);
    w.showErrors("R314Q-A");
    QCOMPARE(w.table()->rowCount(), 45);
    QCOMPARE(column(w.table(), 1), numbered("-113,\"Undefined header\" #", 45));
    QCOMPARE(column(w.table(), 0), QStringList(QVector<QString>(45, "R314Q-A").toList()));
    w.showErrors("R313K-B");
    // Three errors after 45 leave the row count alone, but rows 3 to 44 must lose the first
    // device's texts: 3 new ones plus 42 empty cells.
    QCOMPARE(w.table()->rowCount(), 45);
    QCOMPARE(column(w.table(), 1),
             numbered("-222,\"Data out of range\" #", 3) + QStringList(QVector<QString>(42).toList()));
    QCOMPARE(column(w.table(), 0).mid(0, 4), (QStringList{"R313K-B", "R313K-B", "R313K-B", ""}));
    // An unknown device shows an empty table of the same size.
    w.showErrors("nobody");
    QCOMPARE(column(w.table(), 1), QStringList(QVector<QString>(45).toList()));
}

void TstSupportErrorList::clearForgetsShownDevice()
{
    CGlobal global;
    global.setDevErrorList("R314Q-A", {"-113,\"Undefined header\""});
    // A second device with an error of its own shows that clearing is limited to the device on
    // display.
    global.setDevErrorList("R313K-B", {"-222,\"Data out of range\""});
    {
        // The window is gone at the end of this block, so the checks after it look at the store
        // alone.
        CTvPmErrorList w(&global, nullptr);
        w.showErrors("R314Q-A");
        w.clearButton()->click();
        QCOMPARE(column(w.table(), 1), QStringList(QVector<QString>(30).toList()));
    }
    QVERIFY(!global.m_mapDevErrors.contains("R314Q-A"));
    QCOMPARE(global.m_mapDevErrors.value("R313K-B"), QStringList{"-222,\"Data out of range\""});
    // Opened again for that device: empty until new errors are read.
    CTvPmErrorList again(&global, nullptr);
    again.showErrors("R314Q-A");
    // Stricter than column(), which gives the same empty text for a missing item and for one
    // without text.
    QVERIFY(again.table()->item(0, 0) == nullptr);
    global.setDevErrorList("R314Q-A", {"-350,\"Queue overflow\""});
    again.showErrors("R314Q-A");
    QCOMPARE(column(again.table(), 1).first(), QStringLiteral("-350,\"Queue overflow\""));
}

void TstSupportErrorList::clearOnEmptyTable()
{
    CGlobal global;
    global.setDevErrorList("R314Q-A", {"-113,\"Undefined header\""});
    CTvPmErrorList w(&global, nullptr);
    // The table shows a device without errors, so the click has nothing to clear. The other
    // device's entry must survive, and the size of 1 below also rules out an entry added for
    // "other".
    w.showErrors("other");
    w.clearButton()->click();
    QCOMPARE(global.m_mapDevErrors.value("R314Q-A"), QStringList{"-113,\"Undefined header\""});
    QCOMPARE(global.m_mapDevErrors.size(), 1);
}

void TstSupportErrorList::errorsFromInstrumentQueue()
{
    CDriverFixture fix;
    QVERIFY2(fix.start(), qPrintable(fix.simFixture().errorString()));
    CTvPmCore* core = fix.connect<CTvPmCore>();
    QVERIFY2(core, qPrintable(fix.errorString()));
    const int iHost = fix.hostOf("peak1");
    // This name is the key under which the errors are stored and later shown, so both calls must
    // use the same one.
    const QString name = core->getPmIDN(iHost);
    // The main window's reading: every queued error, oldest first, until "No Error"
    // (here without the reply's line end).
    auto readQueue = [core, iHost, name] {
        // Each pass appends the reply already checked and then fetches the next. An empty reply
        // ends the loop, and the cap of 64 texts stops it if "No Error" never comes.
        QStringList list;
        for (QString r = core->acquireSystemError(iHost);
             !r.isEmpty() && !r.contains(QLatin1String("0,\"No Error\"")) && list.size() < 64;
             r = core->acquireSystemError(iHost))
            list << r.trimmed();
        // Called even when the list is empty, which must leave the texts stored earlier in place.
        core->setDevErrorList(name, list);
    };
    // One message causes two errors, an unknown header and then a frequency out of range, so the
    // order of the rows can be checked.
    fix.sim().execute("peak1", "BOGUS:CMD;:SENS1:FREQ 99GHz");
    readQueue();
    // The core itself serves as the error store here, where the other tests pass a plain CGlobal.
    CTvPmErrorList w(core, nullptr);
    w.showErrors(name);
    QCOMPARE(column(w.table(), 1).mid(0, 3),
             (QStringList{"-113,\"Undefined header\"", "-222,\"Data out of range\"", ""}));
    QCOMPARE(column(w.table(), 0).mid(0, 3), (QStringList{name, name, ""}));
    // Texts accumulate over openings; nothing new adds nothing.
    readQueue();
    // The reading just before found an empty queue. This new error must land in the third row,
    // after the two already stored, instead of replacing them.
    fix.sim().pushError("peak1", -310, "System error");
    readQueue();
    w.showErrors(name);
    QCOMPARE(column(w.table(), 1).mid(0, 4),
             (QStringList{"-113,\"Undefined header\"", "-222,\"Data out of range\"", "-310,\"System error\"",
                          ""}));
    // Reading takes the errors out of the instrument, so its queue is empty while the window still
    // lists all three.
    QCOMPARE(fix.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
}

void TstSupportErrorList::languageSwitch()
{
    CGlobal global;
    CTvPmErrorList w(&global, nullptr);
    auto* title = w.findChild<CTvPmTitleBar*>("CTvPmWindow_title");
    QVERIFY(title);
    QCOMPARE(title->title(), QStringLiteral("错误列表"));
    // The window stays open across the switch, so its title, headers and button have to be
    // translated in place.
    switchLanguage(1);
    QCOMPARE(title->title(), QStringLiteral("Error List"));
    QCOMPARE(w.table()->horizontalHeaderItem(0)->text(), QStringLiteral("Device"));
    QCOMPARE(w.table()->horizontalHeaderItem(1)->text(), QStringLiteral("Error"));
    QCOMPARE(w.clearButton()->text(), QStringLiteral("Clear Errors"));
    switchLanguage(0);
    QCOMPARE(w.clearButton()->text(), QStringLiteral("清除错误"));
}

void TstSupportErrorList::deletesItselfWhenClosed()
{
    CGlobal global;
    // Allocated with new because the window deletes itself; on the stack it would be destroyed
    // twice. QPointer turns null once the object is gone.
    QPointer<CTvPmErrorList> w = new CTvPmErrorList(&global, nullptr);
    w->show();
    w->close();
    // The deletion may wait for the event loop, which QTRY_VERIFY keeps running until the pointer
    // is null or its time is up.
    QTRY_VERIFY(w.isNull());
}

QTEST_MAIN(TstSupportErrorList)
#include "tst_support_errorlist.moc"
