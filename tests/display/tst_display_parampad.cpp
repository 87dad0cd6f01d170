// The parameter chooser and the parameter pad: the chooser's codes, its limit
// of six, OK replacing the choice and Cancel keeping it, the bytes of
// "./psPos.dat" (defaults, short, long and unwritable files), the pad's
// captions and values for every page, its grid, and the language switch.

#include "CTvPmParamsDIY.h"
#include "CTvPmParamsPad.h"
#include "CoreHandTable.h"
#include "DisplayTestSupport.h"
#include "DisplayTestUtil.h"
#include "TempWorkDir.h"
#include "TvPmStatus.h"
#include "VtResources.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The host and channel that init() sets up and that the refresh tests store their values under.
constexpr int kHost = 0;
constexpr int kChan = 0;

using CodeList = QList<int>;

// Lays out 32-bit words low byte first, whatever the machine's own byte order: 0x10001 becomes 01
// 00 01 00. The expected file contents are built this way, so they also pin the byte order on
// disk.
QByteArray words(std::initializer_list<quint32> list)
{
    QByteArray data;
    for (quint32 w : list)
        for (int b = 0; b < 4; ++b)
            data.append(char((w >> (8 * b)) & 0xFF));
    return data;
}

// The file's bytes exactly as the pad writes its defaults.
const QByteArray kDefaultBytes = QByteArray::fromHex("010001000400010020000100000101000010010000400100");

// The path is relative, so the working folder decides which file is read. A file that cannot be
// opened gives "<missing>", which keeps it apart from an empty file.
QByteArray fileBytes()
{
    QFile file(QStringLiteral("psPos.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncating matters when a test writes a second time, since the pad may have left a longer file.
// A failed check in here marks the test as failed but returns from this helper only, so the caller
// goes on.
void writeFile(const QByteArray& data)
{
    QFile file(QStringLiteral("psPos.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), qint64(data.size()));
}

// Copies the positions into a list so that they can be compared by value, zeros for empty
// positions included.
QList<quint32> positions(const CTvPmParamsPad& pad)
{
    QList<quint32> list;
    for (int i = 0; i < CTvPmParamsPad::kPositions; ++i)
        list << pad.selectPos()[i];
    return list;
}

// Runs fnAct and closes the message box it brings up; "title|text" of the
// box, empty when none came up.
QString messageOf(const std::function<void()>& fnAct)
{
    // The closer has to exist before fnAct runs, because a modal box holds fnAct up until
    // something closes it.
    CModalCloser closer;
    fnAct();
    const QStringList listBoxes = closer.boxes();
    return listBoxes.isEmpty() ? QString() : listBoxes.first();
}

} // namespace

// Works on a fresh folder and a fresh core per test, which init() makes and cleanup() drops. The
// folder matters because CTvPmParamsPad reads and writes "psPos.dat" by relative path, already in
// its constructor. The chooser tests need neither, while the pad tests write the file first when
// they want a pad that starts from something other than the defaults.
class TstDisplayParamPad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chooserCodes_data();
    void chooserCodes();
    void chooserPreselection_data();
    void chooserPreselection();
    void chooserLimitOfSix();
    void chooserMouseClicks();
    void chooserOkReplacesCancelKeeps_data();
    void chooserOkReplacesCancelKeeps();
    void selectPosToList_data();
    void selectPosToList();
    void chooserLanguageSwitch();

    void defaultsWhenNoFile();
    void fileRead_data();
    void fileRead();
    void setSelectPos_data();
    void setSelectPos();
    void unwritableFile();
    void padCaptionsAndValues_data();
    void padCaptionsAndValues();
    void padGrid();
    void padLanguageSwitch();

private:
    // Declared before the core so that, as in cleanup(), the core is destroyed first and the
    // folder last.
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
};

void TstDisplayParamPad::initTestCase()
{
    vtInitResources();
}

void TstDisplayParamPad::init()
{
    // A new folder for each test and each data row: a "psPos.dat" left by the one before would
    // replace the defaults that many tests expect.
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    addHandHost(*m_pCore, kHost, EPHT_R314, true, 0, "R314Q-P1", {{kChan, 2, "A", true}});
}

void TstDisplayParamPad::cleanup()
{
    m_pCore.reset();
    m_pDir.reset();
    // The language belongs to the whole process. Qt Test calls cleanup() after a failed test too,
    // so a language test that stops halfway does not turn the captions of the following tests into
    // English.
    vtInstallLanguage(0);
}

void TstDisplayParamPad::chooserCodes_data()
{
    QTest::addColumn<QList<int>>("clicks"); // parameter indices, in click order
    // A pulse code is 0x10000 with the bit of the parameter's index set: index 14 gives 0x10000 +
    // 0x4000 = 0x14000. The list comes out in index order.
    QTest::addColumn<CodeList>("codes");

    QTest::newRow("peak, average, duty cycle") << QList<int>{0, 2, 14} << CodeList{0x10001, 0x10004, 0x14000};
    QTest::newRow("click order does not matter")
        << QList<int>{14, 0, 2} << CodeList{0x10001, 0x10004, 0x14000};
    // The slot toggles, so the second click on 3 takes it out again and index 15 alone remains.
    QTest::newRow("checked then unchecked") << QList<int>{3, 15, 3} << CodeList{0x18000};
    // The grid has six columns for 16 parameters, so the rows end at indices 5, 11 and 15.
    QTest::newRow("last of each row") << QList<int>{5, 11, 15} << CodeList{0x10020, 0x10800, 0x18000};
    QTest::newRow("nothing") << QList<int>{} << CodeList{};
}

void TstDisplayParamPad::chooserCodes()
{
    QFETCH(QList<int>, clicks);
    CTvPmParamsDIY chooser;
    for (int i : clicks)
        chooser.slot_setItemChecked(i / 6, i % 6);
    // Clicks change the checked state only. The selection stays empty until OK collects it.
    QVERIFY(chooser.selection().isEmpty());
    chooser.slot_okeyClicked();
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QTEST(chooser.selection(), "codes");
    // A second OK gives the same choice, not the choice twice.
    chooser.slot_okeyClicked();
    QTEST(chooser.selection(), "codes");
}

void TstDisplayParamPad::chooserPreselection_data()
{
    QTest::addColumn<CodeList>("selection");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("count");

    QTest::newRow("pad defaults") << CodeList{0x10001, 0x10004, 0x10020, 0x10100, 0x11000, 0x14000}
                                  << QList<int>{0, 2, 5, 8, 12, 14} << 6;
    QTest::newRow("one code") << CodeList{0x18000} << QList<int>{15} << 1;
    // Other pages are not shown here but hold places of the pad.
    QTest::newRow("gate and marker codes") << CodeList{0x20040, 0x10002, 0x40001} << QList<int>{1} << 3;
    QTest::newRow("empty") << CodeList{} << QList<int>{} << 0;
}

void TstDisplayParamPad::chooserPreselection()
{
    QFETCH(CodeList, selection);
    QFETCH(QList<int>, checked);
    CTvPmParamsDIY chooser(selection);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(chooser.isParamChecked(i), checked.contains(i));
        QTableWidgetItem* pItem = chooser.grid()->item(i / 6, i % 6);
        // The items carry no Qt flags, so they are neither selectable nor editable; the background
        // colour is what shows a checked parameter.
        QCOMPARE(pItem->flags(), Qt::NoItemFlags);
        if (checked.contains(i))
            QCOMPARE(pItem->background().color(), QColor(7, 33, 65));
    }
    // The count includes codes of other pages. With 0x20040, 0x10002 and 0x40001 one cell is
    // checked but three places are taken.
    QTEST(chooser.checkedCount(), "count");
    // Sixteen parameters fill two rows of six and four cells of the third. The last two cells have
    // no item at all, so code that walks the grid must expect null there.
    QVERIFY(!chooser.grid()->item(2, 4));
    QVERIFY(!chooser.grid()->item(2, 5));
    QCOMPARE(chooser.size(), QSize(800, 360));
    QCOMPARE(chooser.windowModality(), Qt::ApplicationModal);
    QCOMPARE(chooser.windowTitle(), QStringLiteral("参数选择窗口"));
    QCOMPARE(chooser.grid()->item(1, 5)->text(), QStringLiteral("边沿延时"));
}

void TstDisplayParamPad::chooserLimitOfSix()
{
    CTvPmParamsDIY chooser(CodeList{0x10001, 0x10004, 0x10020, 0x10100, 0x11000, 0x14000});
    chooser.show();
    // A seventh parameter is refused.
    QCOMPARE(messageOf([&] { chooser.slot_setItemChecked(0, 1); }), QStringLiteral("错误|仅可选择6个参数！"));
    // A refusal changes nothing: the parameter stays unchecked and the six chosen before are kept.
    QVERIFY(!chooser.isParamChecked(1));
    QCOMPARE(chooser.checkedCount(), 6);

    // After unchecking one, another can be checked.
    chooser.slot_setItemChecked(0, 0);
    // The unchecked colour. Unchecking has to restore it, since no other mark tells the two states
    // apart in the cell.
    QCOMPARE(chooser.grid()->item(0, 0)->background().color(), QColor(72, 72, 72));
    chooser.slot_setItemChecked(0, 1);
    QVERIFY(chooser.isParamChecked(1));
    QCOMPARE(chooser.checkedCount(), 6);
    // An empty cell of the last row is no parameter.
    chooser.slot_setItemChecked(2, 5);
    // Cell (2, 5) would be index 2 * 6 + 5 = 17, past the last parameter, 15, so the click is
    // ignored.
    QCOMPARE(chooser.checkedCount(), 6);
}

void TstDisplayParamPad::chooserMouseClicks()
{
    CTvPmParamsDIY chooser;
    chooser.show();
    // The cell rectangles are used for real mouse positions, so the window has to be on screen and
    // laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QTableWidget* pGrid = chooser.grid();
    // The rectangle is asked for by model index and not by item, because the empty cell used
    // further down has no item. It is in viewport coordinates, which is why the clicks go to the
    // viewport and not to the table.
    const QRect cell = pGrid->visualRect(pGrid->model()->index(2, 2));
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(chooser.isParamChecked(14));
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(!chooser.isParamChecked(14));
    const QRect empty = pGrid->visualRect(pGrid->model()->index(2, 5));
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, empty.center());
    QCOMPARE(chooser.checkedCount(), 0);
}

void TstDisplayParamPad::chooserOkReplacesCancelKeeps_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<quint32>>("pad");

    // Index 0 goes off and index 15 comes on. The choice is rebuilt in index order, so the five
    // that remain move up one place and 0x18000 takes the last one.
    QTest::newRow("OK") << "ok" << int(QDialog::Accepted)
                        << QList<quint32>{0x10004, 0x10020, 0x10100, 0x11000, 0x14000, 0x18000};
    QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected)
                            << QList<quint32>{0x10001, 0x10004, 0x10020, 0x10100, 0x11000, 0x14000};
    // Closing the window counts as Cancel, so the changed check marks are dropped with the
    // chooser.
    QTest::newRow("title bar close") << "close" << int(QDialog::Rejected)
                                     << QList<quint32>{0x10001, 0x10004, 0x10020, 0x10100, 0x11000, 0x14000};
}

void TstDisplayParamPad::chooserOkReplacesCancelKeeps()
{
    QFETCH(QString, button);
    // The main window's road: the pad's positions preselect the chooser; its
    // choice goes to the pad only when the user accepted it.
    CTvPmParamsPad pad(m_pCore.get());
    CTvPmParamsDIY chooser(CTvPmParamsDIY::selectPosToList(pad.selectPos(), CTvPmParamsPad::kPositions));
    // Set up before exec(), which does not return until this callback has closed the chooser. Both
    // toggles are made whatever the button, so the Cancel and close rows really have a change to
    // throw away.
    CModalCloser closer([&button](QWidget* w) {
        auto* dlg = qobject_cast<CTvPmParamsDIY*>(w);
        if (!dlg)
            return false;
        dlg->slot_setItemChecked(0, 0); // peak power off
        dlg->slot_setItemChecked(2, 3); // off time on
        if (button == QLatin1String("close")) {
            dlg->close();
            return true;
        }
        const char* name = button == QLatin1String("ok") ? "CTvPmDialog_ok" : "CTvPmDialog_cancel";
        dlg->findChild<QPushButton*>(QLatin1String(name))->click();
        return true;
    });
    const int iResult = chooser.exec();
    QVERIFY(!closer.texts().isEmpty());
    QTEST(iResult, "result");
    // The chooser does not touch the pad or the file. Leaving out this condition would wipe the
    // pad on Cancel, because the selection is filled by OK alone and an empty one clears all
    // positions.
    if (iResult == QDialog::Accepted)
        pad.setSelectPos(chooser.selection());
    QTEST(positions(pad), "pad");
    // The file must hold the same six words as the pad. After Cancel these are the defaults that
    // the pad wrote when it was constructed without a file.
    QTEST(QList<quint32>([] {
              const QByteArray b = fileBytes();
              QList<quint32> l;
              for (int i = 0; i + 4 <= b.size(); i += 4)
                  l << qFromLittleEndian<quint32>(b.constData() + i);
              return l;
          }()),
          "pad");
}

void TstDisplayParamPad::selectPosToList_data()
{
    QTest::addColumn<QList<quint32>>("positions");
    QTest::addColumn<CodeList>("list");

    QTest::newRow("six") << QList<quint32>{1, 2, 3, 4, 5, 6} << CodeList{1, 2, 3, 4, 5, 6};
    // Zeros are skipped wherever they stand and the order of the rest is kept, so a code can move
    // to an earlier place once the choice is written back.
    QTest::newRow("gaps") << QList<quint32>{0x10001, 0, 0x20002, 0, 0, 0x80001}
                          << CodeList{0x10001, 0x20002, 0x80001};
    QTest::newRow("all empty") << QList<quint32>{0, 0, 0, 0, 0, 0} << CodeList{};
}

void TstDisplayParamPad::selectPosToList()
{
    QFETCH(QList<quint32>, positions);
    // The function takes a pointer and a length, so the row's list is copied into an array of the
    // pad's own word type.
    const QVector<M_UINT32> vec(positions.begin(), positions.end());
    QTEST(CTvPmParamsDIY::selectPosToList(vec.constData(), vec.size()), "list");
    // A length of zero and a null pointer both give an empty list; the null pointer is caught even
    // though the length says 6.
    QCOMPARE(CTvPmParamsDIY::selectPosToList(vec.constData(), 0), CodeList{});
    QCOMPARE(CTvPmParamsDIY::selectPosToList(nullptr, 6), CodeList{});
}

void TstDisplayParamPad::chooserLanguageSwitch()
{
    CTvPmParamsDIY chooser(CodeList{0x10002});
    QVERIFY(vtInstallLanguage(1));
    // Widgets get the language change through the event queue, so the pending events have to run
    // before the texts are read.
    QCoreApplication::processEvents();
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Select Parameters"));
    QCOMPARE(chooser.grid()->item(0, 0)->text(), QStringLiteral("Peak Pwr"));
    QCOMPARE(chooser.grid()->item(2, 3)->text(), QStringLiteral("Off Time"));
    QCOMPARE(chooser.findChild<QPushButton*>(QStringLiteral("CTvPmDialog_ok"))->text(), QStringLiteral("OK"));
    // Checked states survive the switch.
    QVERIFY(chooser.isParamChecked(1));
}

void TstDisplayParamPad::defaultsWhenNoFile()
{
    QVERIFY(!QFile::exists(QStringLiteral("psPos.dat")));
    // The constructor reads the file. Finding none, it takes the defaults and writes them out, so
    // the file exists as soon as the pad does.
    CTvPmParamsPad pad(m_pCore.get());
    QCOMPARE(positions(pad), (QList<quint32>{0x10001, 0x10004, 0x10020, 0x10100, 0x11000, 0x14000}));
    QCOMPARE(fileBytes(), kDefaultBytes);
    const QStringList captions{"峰值功率:", "平均功率:", "峰均比:", "脉冲宽度:", "上升时间:", "占空比:"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(pad.padCaption(i), captions.at(i));
        // Before the first refresh a value reads "--", even for a position that has a proper
        // caption.
        QCOMPARE(pad.padValue(i), QStringLiteral("--"));
    }
    // A second read finds the file whole.
    QCOMPARE(pad.readSelectPosFromFile(), 0);
    QFile::remove(QStringLiteral("psPos.dat"));
    // The status tells that the file was not whole when read, not that the pad is unusable: the
    // defaults are in place and the file has been written anew.
    QCOMPARE(pad.readSelectPosFromFile(), M_ERROR_POS_FILE);
    QCOMPARE(fileBytes(), kDefaultBytes);
}

void TstDisplayParamPad::fileRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<quint32>>("positions");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<int>("status");

    // The fifth word is 0, an empty position. It is part of a whole file and is not filled with a
    // default.
    const QByteArray six = words({0x10002, 0x20040, 0x40010, 0x80008, 0, 0x18000});
    QTest::newRow("24 bytes") << six << QList<quint32>{0x10002, 0x20040, 0x40010, 0x80008, 0, 0x18000} << six
                              << 0;
    // Seven words and four more bytes. The surplus is neither read nor cut off, and the status is
    // still 0.
    const QByteArray longer = six + words({0x10001}) + "tail";
    QTest::newRow("longer: first 24 bytes, file untouched")
        << longer << QList<quint32>{0x10002, 0x20040, 0x40010, 0x80008, 0, 0x18000} << longer << 0;
    // A cut-off file: whole words kept, the defaults for the rest.
    const QByteArray cut = words({0x18000, 0x10002}) + QByteArray::fromHex("0100");
    // Ten bytes hold 10 / 4 = 2 whole words; the two bytes left over are dropped. Positions 2 to 5
    // take the defaults of their own places, not the first four defaults, and the completed file
    // is written back.
    QTest::newRow("10 bytes") << cut << QList<quint32>{0x18000, 0x10002, 0x10020, 0x10100, 0x11000, 0x14000}
                              << words({0x18000, 0x10002, 0x10020, 0x10100, 0x11000, 0x14000})
                              << int(M_ERROR_POS_FILE);
    QTest::newRow("20 bytes") << words({1, 2, 3, 4, 5}) << QList<quint32>{1, 2, 3, 4, 5, 0x14000}
                              << words({1, 2, 3, 4, 5, 0x14000}) << int(M_ERROR_POS_FILE);
    QTest::newRow("empty file") << QByteArray()
                                << QList<quint32>{0x10001, 0x10004, 0x10020, 0x10100, 0x11000, 0x14000}
                                << kDefaultBytes << int(M_ERROR_POS_FILE);
    // Whole words that name nothing the pad knows stay as they are.
    const QByteArray odd = words({0x30001, 0x10000, 0x40020, 0xFFFFFFFF, 0, 0});
    // The length alone decides whether a file counts as whole. The words themselves are not
    // checked on reading, so these come back with status 0.
    QTest::newRow("unknown codes") << odd << QList<quint32>{0x30001, 0x10000, 0x40020, 0xFFFFFFFF, 0, 0}
                                   << odd << 0;
}

void TstDisplayParamPad::fileRead()
{
    QFETCH(QByteArray, file);
    // Written before the pad is built, because the constructor already reads it.
    writeFile(file);
    CTvPmParamsPad pad(m_pCore.get());
    QTEST(positions(pad), "positions");
    QTEST(fileBytes(), "fileAfter");
    // The constructor has by now completed a file that was too short. Without writing the row's
    // bytes again, the second read would find 24 bytes and report 0 for those rows too.
    writeFile(file);
    QTEST(pad.readSelectPosFromFile(), "status");
    QTEST(positions(pad), "positions");
}

void TstDisplayParamPad::setSelectPos_data()
{
    QTest::addColumn<CodeList>("selection");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("captions");

    // The new choice replaces all six positions: those beyond the three codes become 0 and do not
    // keep their defaults.
    QTest::newRow("three codes") << CodeList{0x10001, 0x10004, 0x14000}
                                 << words({0x10001, 0x10004, 0x14000, 0, 0, 0})
                                 << QStringList{"峰值功率:", "平均功率:", "占空比:", "--", "--", "--"};
    // The first six codes are kept in the order given; 0x10040 and 0x10080 are dropped without a
    // message.
    QTest::newRow("eight codes, six kept")
        << CodeList{0x10001, 0x10002, 0x10004, 0x10008, 0x10010, 0x10020, 0x10040, 0x10080}
        << words({0x10001, 0x10002, 0x10004, 0x10008, 0x10010, 0x10020})
        << QStringList{"峰值功率:", "最小功率:", "平均功率:", "顶部功率:", "底部功率:", "峰均比:"};
    QTest::newRow("none") << CodeList{} << words({0, 0, 0, 0, 0, 0})
                          << QStringList{"--", "--", "--", "--", "--", "--"};
}

void TstDisplayParamPad::setSelectPos()
{
    QFETCH(CodeList, selection);
    QFETCH(QStringList, captions);
    CTvPmParamsPad pad(m_pCore.get());
    pad.setSelectPos(selection);
    QTEST(fileBytes(), "file");
    for (int i = 0; i < 6; ++i)
        QCOMPARE(pad.padCaption(i), captions.at(i));
    // Empty positions show no value after the next refresh.
    m_pCore->setSettsValue(ESI_CHAN_DET_MODE, 1, kHost, kChan, 0);
    m_pCore->setSettsValue(ESI_TRIG_METHOD, 1, kHost, kChan, 0);
    pad.refreshForChan(kChan);
    // Before a refresh an empty position may still read "--"; afterwards its text is empty. With
    // eight codes the loop starts at 8 and checks nothing, as no position is free.
    for (int i = selection.size(); i < 6; ++i)
        QCOMPARE(pad.padValue(i), QString());
    // Kept across a restart.
    CTvPmParamsPad again(m_pCore.get());
    // The second pad knows the choice only from the file that the first one wrote, so this also
    // covers the way through the disk.
    QCOMPARE(positions(again), positions(pad));
}

void TstDisplayParamPad::unwritableFile()
{
    CTvPmParamsPad pad(m_pCore.get());
    // The file cannot be replaced: its name is taken by a folder.
    QVERIFY(QFile::remove(QStringLiteral("psPos.dat")));
    // A folder of the same name makes the write fail without depending on file permissions, which
    // some accounts can bypass.
    QVERIFY(QDir().mkdir(QStringLiteral("psPos.dat")));
    QCOMPARE(messageOf([&] { pad.setSelectPos(CodeList{0x18000}); }), QStringLiteral("错误|配置失败！"));
    // Called directly, the write reports the failure through its return value; the message box
    // above came up through setSelectPos().
    QCOMPARE(pad.writeSelectPosToFile(), M_ERROR_POS_FILE);
    // The choice holds for this run, and the pad shows what it holds.
    QCOMPARE(positions(pad), (QList<quint32>{0x18000, 0, 0, 0, 0, 0}));
    QCOMPARE(pad.padCaption(0), QStringLiteral("关闭时间:"));
    QVERIFY(QFileInfo(QStringLiteral("psPos.dat")).isDir());
    // A failed write must leave no partial or temporary file behind. The filter lists files only,
    // so the folder itself does not count.
    QVERIFY(QDir().entryList(QDir::Files).filter(QStringLiteral("psPos")).isEmpty());
}

void TstDisplayParamPad::padCaptionsAndValues_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("caption");
    // The cells of all pages are numbered in one run: pulse from 0, gates from 16, markers from
    // 32, statistics from 37. The position of the row bit is added: 0x20040 has bit 6 set on the
    // gate page, so 16 + 6 = 22.
    QTest::addColumn<int>("cell"); // base value cell shown, -1 none
    QTest::addColumn<QString>("initial");

    QTest::newRow("pulse 5") << 0x10020u << "峰均比:" << 5 << "--";
    QTest::newRow("pulse 15") << 0x18000u << "关闭时间:" << 15 << "--";
    // A gate takes four cells in a row: bit 6 gives 6 / 4 = 1, the second gate, and 6 % 4 = 2, its
    // third value.
    QTest::newRow("gate 2, peak-to-average") << 0x20040u << "门2峰均比:" << 22 << "--";
    QTest::newRow("gate 4, minimum") << 0x28000u << "门4最小值:" << 31 << "--";
    QTest::newRow("marker 4") << 0x40010u << "最小功率:" << 36 << "--";
    QTest::newRow("statistics 3") << 0x80008u << "最小值:" << 40 << "--";
    // The marker page has five rows, bits 0 to 4. A single valid page with a row it lacks gives an
    // empty caption and "--" as the first value.
    QTest::newRow("marker 5, beyond its page") << 0x40020u << "" << -1 << "--";
    QTest::newRow("statistics 4, beyond its page") << 0x80010u << "" << -1 << "--";
    QTest::newRow("page without row bit") << 0x10000u << "" << -1 << "--";
    // Without exactly one page bit the code names no page. It is then shown like an empty
    // position: "--" as the caption and no value, the reverse of the rows above.
    QTest::newRow("two pages") << 0x30001u << "--" << -1 << "";
    QTest::newRow("no page") << 0x00001u << "--" << -1 << "";
    QTest::newRow("empty") << 0u << "--" << -1 << "";
}

void TstDisplayParamPad::padCaptionsAndValues()
{
    QFETCH(quint32, code);
    QFETCH(int, cell);
    // The code under test goes in position 0 and the other five stay empty, so the checks look at
    // position 0 only.
    writeFile(words({code, 0, 0, 0, 0, 0}));
    CTvPmParamsPad pad(m_pCore.get());
    QTEST(pad.padCaption(0), "caption");
    QTEST(pad.padValue(0), "initial");

    // Every set stored: the pulse pages on a triggered channel, then the
    // statistics page on free run.
    storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_PARAM_POWER,
                   {1.0, -2.0, 5.0, 0.5, -40.0, -45.0, 3.0});
    storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_PARAM_TIME,
                   {20e3, 50e-6, 10e-6, 40e-6, 20.0, 1e-6, 2e-6, 5e-6});
    // Sixteen different values, -0.5 down to -15.5, so that a value taken from the wrong gate cell
    // gives a different text.
    QVector<double> gate(16);
    for (int i = 0; i < 16; ++i)
        gate[i] = -i - 0.5;
    storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_PARAM_GATE, gate);
    storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_PARAM_MARK,
                   {-1.0, -2.0, -3.0, -4.0, -5.0, 0, 0, 0, 0, 0});
    storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_PARAM_CCDF, {0.0, 2e6, -10.0, 0.0, -30.0});
    m_pCore->setSettsValue(ESI_CHAN_DET_MODE, 1, kHost, kChan, 0);
    m_pCore->setSettsValue(ESI_TRIG_METHOD, 1, kHost, kChan, 0);
    pad.refreshForChan(kChan);
    // Switched only after the first refresh, since the pulse pages are filled while triggered and
    // the statistics page on free run. A pulse, gate or marker cell must still show its value
    // after the second refresh.
    m_pCore->setSettsValue(ESI_TRIG_METHOD, 0, kHost, kChan, 0);
    pad.refreshForChan(kChan);
    // Codes that name no cell end with an empty value after a refresh, including those that
    // started with "--".
    if (cell < 0) {
        QCOMPARE(pad.padValue(0), QString());
        return;
    }
    // Without this check the comparison below would also pass if both texts were still "--".
    QVERIFY(pad.valueText(cell) != QLatin1String("--"));
    QCOMPARE(pad.padValue(0), pad.valueText(cell));
}

void TstDisplayParamPad::padGrid()
{
    CTvPmParamsPad pad(m_pCore.get());
    // A position takes a caption cell and the value cell to its right: position p is in row p % 3,
    // with its caption in column 2 * (p / 3). The value of position 4 is therefore in cell (1, 3).
    QTableWidget* pGrid = pad.padGrid();
    QCOMPARE(pGrid->rowCount(), 3);
    QCOMPARE(pGrid->columnCount(), 4);
    // Positions 0-2 in the first column pair, 3-5 in the second.
    QCOMPARE(pGrid->item(0, 0)->text(), QStringLiteral("峰值功率:"));
    QCOMPARE(pGrid->item(2, 0)->text(), QStringLiteral("峰均比:"));
    QCOMPARE(pGrid->item(0, 2)->text(), QStringLiteral("脉冲宽度:"));
    QCOMPARE(pGrid->item(2, 2)->text(), QStringLiteral("占空比:"));
    QCOMPARE(pGrid->item(1, 3)->text(), QStringLiteral("--"));
    QCOMPARE(pad.minimumSize(), QSize(800, 250));
    // Built only for its font: the pad's text is defined as four points larger than that of the
    // CTvPmParams table, not as a fixed size.
    CTvPmParams table(m_pCore.get());
    QCOMPARE(pad.font().pointSize(), table.font().pointSize() + 4);
    QCOMPARE(pGrid->font().pointSize(), pad.font().pointSize());
    pad.resize(900, 260);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    // The grid covers the whole pad. This is checked after the pad was resized and shown, when its
    // geometry has been brought up to date.
    QCOMPARE(pGrid->geometry(), pad.rect());
}

void TstDisplayParamPad::padLanguageSwitch()
{
    // One code from each of the four pages, an empty position and a code with two page bits; the
    // last two keep "--" in both languages.
    writeFile(words({0x20040, 0x40002, 0x80001, 0x10400, 0, 0x30001}));
    CTvPmParamsPad pad(m_pCore.get());
    QVERIFY(vtInstallLanguage(1));
    QCoreApplication::processEvents();
    // The numbers in the captions start at 1 while the bits start at 0: 0x40002 has bit 1 set and
    // reads as the second marker.
    const QStringList english{"Gate2 PAR:", "Mark2 Pwr:", "Count (MSa):", "PRF:", "--", "--"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(pad.padCaption(i), english.at(i));
    // captionText() is asked by page and row, so it also answers for a parameter that is not on
    // the pad, and it has to follow the switch too.
    QCOMPARE(pad.captionText(EPG_PULSE, 0), QStringLiteral("Peak Pwr:"));
    // Switching back on the same pad shows that the captions are rebuilt from the codes at each
    // change, not just translated once.
    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    QCOMPARE(pad.padCaption(0), QStringLiteral("门2峰均比:"));
}

// The class is declared in this source file, so the code that moc generates for it has to be
// included here, after the declaration.
QTEST_MAIN(TstDisplayParamPad)
#include "tst_display_parampad.moc"
