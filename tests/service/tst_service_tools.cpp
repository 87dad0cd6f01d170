// The tools window: the unit converter's conversions and refusals, and the
// probe temperature tool's file-name rule, sheet merging and ".383" files
// (input workbooks written by openpyxl; inputs never rewritten).
#include "CModalCloser.h"
#include "CPMCorr383.h"
#include "CPMTools.h"
#include "CPMUnitC.h"
#include "TempWorkDir.h"
#include "TvOpenpyxl.h"
#include "TvTestFiles.h"
#include "VtResources.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCodec>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// Drives the unit converter, the tools window and the probe temperature tool through their own
// widgets and public calls, and compares field texts, return codes and written files with fixed
// expectations. Table slots feed rows to the test slot of the same name, which builds a new widget
// for the row, so nothing a tool remembers leaks into the next one. Workbooks come from
// sheetRows(), whose values encode their row, so an output line can be traced back to its input
// row. Files live in the work directory made by init(). Message boxes are caught by a
// CModalCloser, which must exist before the click or key press that opens them.
class TstServiceTools : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds these slots by name: initTestCase() runs once, while init() and cleanup() run
    // around every test function and, for table tests, around every row.
    void initTestCase();
    void init();
    void cleanup();

    // A slot named x_data fills the table for slot x. QFETCH looks columns up by name and checks
    // the type, so a renamed or retyped column must change in both slots.
    void converter_data();
    void converter();
    void converterRefuses_data();
    void converterRefuses();
    void unitIndex_data();
    void unitIndex();
    void converterLanguage();
    void toolsWindow();
    void fileNameRule_data();
    void fileNameRule();
    void modelFixedByFirstFile();
    void powerPointParity_data();
    void powerPointParity();
    void fullRun_data();
    void fullRun();
    void runWithoutReverseWorkbook();
    void runRefusals_data();
    void runRefusals();

private:
    // Filled by init() and emptied by cleanup(), so it can be used inside a test but is null in
    // initTestCase().
    std::unique_ptr<TempWorkDir> m_pWork;
};

namespace {
// Rows of one test sheet: headers, the temperature reading in row 1, and from
// row 4 the power in column 1 and two values in columns 15 and 16 (forward)
// or 17 and 18 (reverse): 1000 + row and 2000 + row, or 3000 + row and 4000 + row.
QJsonArray sheetRows(bool bForward, const QList<double>& listPowers)
{
    // Rows are padded to 19 cells, since column 18 is the highest one written and QJsonArray's
    // operator[] needs an index that already exists. The temperature is stored as the text "23.4"
    // and comes back at the end of the expected data lines.
    QJsonArray rows;
    for (int r = 0; r < 4; ++r) {
        QJsonArray row;
        for (int c = 0; c < 19; ++c)
            row.append(r == 1 && c == 11 ? QJsonValue(QStringLiteral("23.4"))
                                         : QJsonValue(QStringLiteral("h")));
        rows.append(row);
    }
    for (int i = 0; i < listPowers.size(); ++i) {
        // The row number goes into the values, which makes them traceable: -58.5 is entry 4 of
        // kPowers, so it lands in row 8 and carries 1008 and 2008 forward, 3008 and 4008 reverse.
        const int r = 4 + i;
        QJsonArray row;
        for (int c = 0; c < 19; ++c)
            row.append(QJsonValue());
        row[1] = listPowers.at(i);
        if (bForward) {
            row[15] = 1000 + r;
            row[16] = 2000 + r;
        } else {
            row[17] = 3000 + r;
            row[18] = 4000 + r;
        }
        rows.append(row);
    }
    return rows;
}

QVariantList toVariantRows(const QJsonArray& rows)
{
    // Each row is wrapped in a QVariant before appending. Appending the bare list would pick
    // QList's list overload and join the cells of all rows into one flat list.
    QVariantList list;
    for (const QJsonValue& v : rows)
        list.append(QVariant(v.toArray().toVariantList()));
    return list;
}

// Powers: -60 and -59.6 are even (dropped when odd), -58.5 rounds to -59.
const QList<double> kPowers{-80, -79, -60, -59.6, -58.5, -57, -40};
} // namespace

void TstServiceTools::initTestCase()
{
    vtInitResources();
}

void TstServiceTools::init()
{
    // Language 0 is put back before every test and row, because converterLanguage() switches to 1
    // and the other tests compare Chinese texts.
    vtInstallLanguage(0);
    m_pWork.reset(new TempWorkDir);
}

void TstServiceTools::cleanup()
{
    m_pWork.reset();
}

void TstServiceTools::converter_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // A left field holds watts or percent and a right field dBm or dB; "left" says which one is
    // typed into. The source is rewritten with three decimals and the other field gets the result,
    // here 10*log10(1) = 0 dBm.
    QTest::newRow("1mW") << true << "1mW"
                         << "1.000mW"
                         << "0.000dBm";
    QTest::newRow("0dBm") << false << "0dBm"
                          << "0.000dBm"
                          << "1.000mW";
    // Percent pairs with dB as a power ratio: 10*log10(0.5) = -3.010, and back, 100*10^(3/10) =
    // 199.526 for the next row.
    QTest::newRow("50%") << true << "50%"
                         << "50.000%"
                         << "-3.010dB";
    QTest::newRow("3dB") << false << "3dB"
                         << "3.000dB"
                         << "199.526%";
    QTest::newRow("mega") << true << "1MW"
                          << "1.000MW"
                          << "90.000dBm";
    // Case matters only where it separates two prefixes: "mw" is milli and "MW" mega, and "pW" is
    // pico and "PW" peta, while "KW" is accepted as kilo and rewritten as "kW".
    QTest::newRow("milli lower case") << true << "1mw"
                                      << "1.000mW"
                                      << "0.000dBm";
    QTest::newRow("pico") << true << "2pW"
                          << "2.000pW"
                          << "-86.990dBm";
    QTest::newRow("peta") << true << "1PW"
                          << "1.000PW"
                          << "180.000dBm";
    QTest::newRow("kilo upper") << true << "1KW"
                                << "1.000kW"
                                << "60.000dBm";
    // The number and the unit are picked out of the text wherever they stand. "W5" reads as 5 W,
    // or 5000 mW, hence 36.990 dBm, and "1m0W" joins its digits to 10 and its letters to mW.
    QTest::newRow("number after") << true << "W5"
                                  << "5.000W"
                                  << "36.990dBm";
    QTest::newRow("digits around") << true << "1m0W"
                                   << "10.000mW"
                                   << "10.000dBm";
    // A unit without digits counts as the number 0, so this is accepted, while a number without a
    // unit is refused in converterRefuses_data().
    QTest::newRow("unit alone") << false << "dBm"
                                << "0.000dBm"
                                << "1.000mW";
    // The source keeps its sign, but the level expected is the one for 1 mW.
    QTest::newRow("negative power") << true << "-1mW"
                                    << "-1.000mW"
                                    << "0.000dBm";
    QTest::newRow("negative level") << false << "-30dBm"
                                    << "-30.000dBm"
                                    << "1.000uW";
    // Zero is shown with the prefix u, and its logarithm gives minus infinity, which must appear
    // as a sign in the field and not as an error box.
    QTest::newRow("zero watts") << true << "0W"
                                << "0.000uW" << QStringLiteral("-∞dBm");
    QTest::newRow("zero percent") << true << "0%"
                                  << "0.000u%" << QStringLiteral("-∞dB");
    // 1000 dBm is 10^(1000/10) mW, or 1e97 W, too large for a prefix, so the exponent form takes
    // over. In the next row 10^397 W exceeds the range of a double and shows as infinity.
    QTest::newRow("beyond the prefixes") << false << "1000dBm"
                                         << "1000.000dBm"
                                         << "1.000e+97W";
    QTest::newRow("beyond a double") << false << "4000dBm"
                                     << "4000.000dBm" << QStringLiteral("∞W");
}

void TstServiceTools::converter()
{
    QFETCH(bool, left);
    QFETCH(QString, typed);
    QFETCH(QString, source);
    QFETCH(QString, target);
    CPMUnitC conv;
    QLineEdit* pSource = left ? conv.leftField() : conv.rightField();
    QLineEdit* pTarget = left ? conv.rightField() : conv.leftField();
    // The old text makes sure that a conversion which leaves the target untouched fails the
    // comparison.
    pTarget->setText(QStringLiteral("old"));
    pSource->setText(typed);
    CModalCloser closer;
    QTest::keyClick(pSource, Qt::Key_Return);
    QVERIFY(closer.texts().isEmpty());
    QCOMPARE(pSource->text(), source);
    QCOMPARE(pTarget->text(), target);
    // The prompt repeats the text as typed, not the normalised form that has replaced it in the
    // field.
    QCOMPARE(conv.prompt()->text(), QStringLiteral("变换前的输入功率值为%1").arg(typed));
}

void TstServiceTools::converterRefuses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("blank inside") << "10 dBm";
    QTest::newRow("plus sign") << "+10dBm";
    QTest::newRow("no unit") << "10";
    QTest::newRow("two points") << "1.2.3W";
    QTest::newRow("two minus") << "--5dBm";
    QTest::newRow("unknown unit") << "5XW";
    QTest::newRow("volts") << "5V";
    // This character is a digit to Unicode, and QChar::isDigit() would accept it, so a parser has
    // to test for ASCII digits to refuse it.
    QTest::newRow("full-width digit") << QStringLiteral("５W");
    QTest::newRow("empty") << "";
}

void TstServiceTools::converterRefuses()
{
    QFETCH(QString, typed);
    CPMUnitC conv;
    conv.leftField()->setText(typed);
    // Both fields are filled so that the test can see a refusal empty the two of them, not just
    // the one typed into.
    conv.rightField()->setText(QStringLiteral("old"));
    CModalCloser closer;
    QTest::keyClick(conv.leftField(), Qt::Key_Return);
    // The size is compared first because a failed QCOMPARE leaves the function, which keeps at(0)
    // within the list.
    QCOMPARE(closer.texts().size(), 1);
    QVERIFY(closer.texts().at(0).contains(QStringLiteral("输入不合法！")));
    QVERIFY(conv.leftField()->text().isEmpty());
    QVERIFY(conv.rightField()->text().isEmpty());
    QCOMPARE(conv.prompt()->text(), QStringLiteral("输入不合法！"));
}

void TstServiceTools::unitIndex_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("family");
    QTest::addColumn<uint>("prefix");
    // Families are 0 for watts, 1 for dBm, 2 for percent, 3 for dB and -1 for no match. In the
    // rows with a prefix, index i stands for 10^(3*(8-i)): M is 6 for 10^6, no prefix is 8, p is
    // 12 for 10^-12. The u suffix is needed because the column is uint and QtTest checks the type
    // of streamed values.
    QTest::newRow("MW mega") << "MW" << 0 << 6u;
    QTest::newRow("Mw mega") << "Mw" << 0 << 6u;
    QTest::newRow("mW milli") << "mW" << 0 << 9u;
    QTest::newRow("mw milli") << "mw" << 0 << 9u;
    QTest::newRow("PW peta") << "PW" << 0 << 3u;
    QTest::newRow("pW pico") << "pW" << 0 << 12u;
    QTest::newRow("YW yotta") << "YW" << 0 << 0u;
    QTest::newRow("yW yocto") << "yW" << 0 << 16u;
    QTest::newRow("ZW zetta") << "ZW" << 0 << 1u;
    QTest::newRow("zW zepto") << "zW" << 0 << 15u;
    QTest::newRow("KW kilo") << "KW" << 0 << 7u;
    QTest::newRow("W") << "W" << 0 << 8u;
    QTest::newRow("w") << "w" << 0 << 8u;
    QTest::newRow("uW") << "uW" << 0 << 10u;
    QTest::newRow("dBm") << "dBm" << 1 << 0u;
    QTest::newRow("DBM") << "DBM" << 1 << 0u;
    QTest::newRow("%") << "%" << 2 << 8u;
    QTest::newRow("M%") << "M%" << 2 << 6u;
    QTest::newRow("m%") << "m%" << 2 << 9u;
    QTest::newRow("dB") << "dB" << 3 << 0u;
    QTest::newRow("none") << "" << -1 << 0u;
    QTest::newRow("unknown") << "XW" << -1 << 0u;
}

void TstServiceTools::unitIndex()
{
    QFETCH(QString, unit);
    QFETCH(int, family);
    QFETCH(uint, prefix);
    M_UINT32 uiPrefix = 0;
    QCOMPARE(CPMUnitC::getUnitIndex(unit, uiPrefix), family);
    // Without a family the prefix has no meaning, so its value is not compared for refused units.
    if (family >= 0)
        QCOMPARE(uiPrefix, prefix);
}

void TstServiceTools::converterLanguage()
{
    CPMUnitC conv;
    QCOMPARE(conv.title(), QStringLiteral("单位换算"));
    QCOMPARE(conv.prompt()->text(), QStringLiteral("请输入功率值，按回车键确认!"));
    QVERIFY(vtInstallLanguage(1));
    // The converter already exists when the language changes; queued events are delivered here so
    // that it can renew its texts before they are read.
    QCoreApplication::processEvents();
    QCOMPARE(conv.title(), QStringLiteral("Unit Converter"));
    QCOMPARE(conv.prompt()->text(), QStringLiteral("Enter a power value and press Enter!"));
    conv.leftField()->setText(QStringLiteral("1W"));
    QTest::keyClick(conv.leftField(), Qt::Key_Return);
    QCOMPARE(conv.prompt()->text(), QStringLiteral("Power before conversion: 1W"));
}

void TstServiceTools::toolsWindow()
{
    // The window deletes itself on close, so it is made on the heap and watched by a QPointer,
    // which turns null when the object dies.
    QPointer<CPMTools> pTools = new CPMTools(nullptr);
    QVERIFY(pTools->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(pTools->windowFlags().testFlag(Qt::Window));
    QVERIFY(pTools->unitConverter() != nullptr && pTools->probeTool() != nullptr);
    QCOMPARE(pTools->unitConverter()->parentWidget(), pTools.data());
    // The main window's rules come with the window's own ground.
    QVERIFY(pTools->styleSheet().contains(QStringLiteral("QWidget#CPMTools")));
    QVERIFY(pTools->styleSheet().contains(QStringLiteral("QMenuBar")));
    pTools->show();
    pTools->close();
    // Closing only schedules the deletion through deleteLater(). No event loop runs inside the
    // test function, so the deferred delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pTools);
}

void TstServiceTools::fileNameRule_data()
{
    QTest::addColumn<int>("pattern"); // index of the pattern box; 4 custom
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("dut");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("bits"); // -1: result 0
    // Expected values are indexes: models A, NA, NB are 0, 1, 2; the DUT is the serial less one;
    // the temperature is a place in 23, -2, 6, 15, 32, 41, 50; direction is 0 forward, 1 reverse.
    // Refusal bits add up: 1 model, 2 DUT, 4 temperature, 8 direction. This row also shows that
    // the folder is ignored.
    QTest::newRow("hyphens") << 0 << "" << QStringLiteral("/x/NA-01-23℃-正.xlsx") << 1 << 0 << 0 << 0 << -1;
    // The serial counts as 1: the digit after the letter is not joined on, since 12 would be
    // beyond three DUTs.
    QTest::newRow("serial 1A2") << 0 << "" << QStringLiteral("NA-1A2-6℃-反.xlsx") << 1 << 0 << 2 << 1 << -1;
    // When both direction signs are in the name, reverse wins.
    QTest::newRow("both directions") << 0 << "" << QStringLiteral("NA-02-15℃-正反.xlsx") << 1 << 1 << 3 << 1
                                     << -1;
    // The minus sign is also the separator here: the name splits into NA, 01, an empty part and
    // "2℃", so the temperature and the direction both fail, 4 + 8 = 12. With blanks as separator,
    // the next row reads -2 properly.
    QTest::newRow("negative with hyphens")
        << 0 << "" << QStringLiteral("NA-01--2℃-正.xlsx") << 1 << 0 << -1 << -1 << 12;
    QTest::newRow("negative with blanks")
        << 1 << "" << QStringLiteral("NA 01 -2℃ 正.xlsx") << 1 << 0 << 1 << 0 << -1;
    QTest::newRow("32 degrees") << 1 << "" << QStringLiteral("NA 03 32 正.xlsx") << 1 << 2 << 4 << 0 << -1;
    QTest::newRow("41 degrees") << 0 << "" << QStringLiteral("NA-01-41-正.xlsx") << 1 << 0 << 5 << 0 << -1;
    QTest::newRow("50 degrees") << 0 << "" << QStringLiteral("NA-01-50-正.xlsx") << 1 << 0 << 6 << 0 << -1;
    // A reading need not match the list exactly: 0 goes to the -2 entry and 22 to the 15 entry,
    // although 23 is closer to 22.
    QTest::newRow("0 degrees") << 0 << "" << QStringLiteral("NA-01-0-正.xlsx") << 1 << 0 << 1 << 0 << -1;
    QTest::newRow("22 degrees") << 0 << "" << QStringLiteral("NA-01-22-正.xlsx") << 1 << 0 << 3 << 0 << -1;
    QTest::newRow("direction first") << 2 << "" << QStringLiteral("NB-02-反-41℃.xlsx") << 2 << 1 << 5 << 1
                                     << -1;
    QTest::newRow("direction first blanks")
        << 3 << "" << QStringLiteral("A 03 正 23.xlsx") << 0 << 2 << 0 << 0 << -1;
    // Without separators the custom pattern assigns characters by position: xx takes "NA", jj
    // "01", ww "23" and f the direction sign.
    QTest::newRow("positional") << 4 << "xxjjwwf" << QStringLiteral("NA0123正.xlsx") << 1 << 0 << 0 << 0
                                << -1;
    QTest::newRow("unknown model") << 0 << "" << QStringLiteral("ZZ-01-23-正.xlsx") << -1 << 0 << 0 << 0 << 1;
    QTest::newRow("model case") << 0 << "" << QStringLiteral("na-01-23-正.xlsx") << -1 << 0 << 0 << 0 << 1;
    QTest::newRow("no serial digits")
        << 0 << "" << QStringLiteral("NA-x-23-正.xlsx") << 1 << -1 << 0 << 0 << 2;
    QTest::newRow("DUT beyond three")
        << 0 << "" << QStringLiteral("NA-04-23-正.xlsx") << 1 << -1 << 0 << 0 << 2;
    QTest::newRow("serial 0") << 0 << "" << QStringLiteral("NA-00-23-正.xlsx") << 1 << -1 << 0 << 0 << 2;
    QTest::newRow("no direction") << 0 << "" << QStringLiteral("NA-01-23-x.xlsx") << 1 << 0 << 0 << -1 << 8;
    QTest::newRow("too few parts") << 0 << "" << QStringLiteral("NA-01.xlsx") << 1 << 0 << -1 << -1 << 12;
}

void TstServiceTools::fileNameRule()
{
    QFETCH(int, pattern);
    QFETCH(QString, custom);
    QFETCH(QString, file);
    QFETCH(int, model);
    QFETCH(int, dut);
    QFETCH(int, temperature);
    QFETCH(int, direction);
    QFETCH(int, bits);
    CPMCorr383 tool;
    tool.patternBox()->setCurrentIndex(pattern);
    if (pattern == 4) {
        // isHidden() is asked rather than isVisible(), because the tool is not shown and its
        // children would count as invisible anyway.
        QVERIFY(!tool.customPattern()->isHidden());
        QVERIFY(tool.namePattern().isEmpty());
        tool.customPattern()->setText(custom);
        // setText() does not raise editingFinished, so the signal is sent by hand to make the tool
        // take over the pattern.
        emit tool.customPattern()->editingFinished();
    }
    // -9 is not a possible expectation, so an output that the check leaves unset is noticed, on
    // refusals too.
    M_INT32 iModel = -9, iDut = -9, iTemp = -9, iDir = -9;
    const M_INT32 iResult = tool.CheckInFilenameIsRule(file, iModel, iDut, iTemp, iDir);
    QCOMPARE(iResult, bits < 0 ? 0 : M_ERROR_CORR383 + bits);
    QCOMPARE(iModel, model);
    QCOMPARE(iDut, dut);
    QCOMPARE(iTemp, temperature);
    QCOMPARE(iDir, direction);
}

void TstServiceTools::modelFixedByFirstFile()
{
    CPMCorr383 tool;
    M_INT32 iModel = 0, iDut = 0, iTemp = 0, iDir = 0;
    QCOMPARE(tool.CheckInFilenameIsRule(QStringLiteral("NB-01-23-正.xlsx"), iModel, iDut, iTemp, iDir), 0);
    QCOMPARE(iModel, 2);
    // Another code of the list in the same run is refused.
    QCOMPARE(tool.CheckInFilenameIsRule(QStringLiteral("NA-01-23-反.xlsx"), iModel, iDut, iTemp, iDir),
             M_ERROR_CORR383 + 1);
    QCOMPARE(iModel, -1);
    // The refusal in between has not released the model: NB is still the one accepted.
    QCOMPARE(tool.CheckInFilenameIsRule(QStringLiteral("NB-02-23-反.xlsx"), iModel, iDut, iTemp, iDir), 0);
}

void TstServiceTools::powerPointParity_data()
{
    QTest::addColumn<bool>("odd");
    QTest::addColumn<QString>("powerLine");
    QTest::addColumn<QStringList>("dataLines");
    // Powers are rounded to whole numbers before the parity test. -58.5 becomes -59 and stays,
    // with the values of row 8, while -59.6 becomes -60 and goes. -79 is odd, yet it is not in the
    // list, and neither is -80 in the even one.
    QTest::newRow("odd") << true << "-59 -57"
                         << QStringList{"   0     -59 1008     2008     3008     4008         23.4",
                                        "   1     -57 1009     2009     3009     4009         23.4"};
    // -60 and -59.6 both end up as -60, and both points are kept, each with its own row's values,
    // 1006 and 1007; equal powers are not merged.
    QTest::newRow("even") << false << "-60 -60 -40"
                          << QStringList{"   0     -60 1006     2006     3006     4006         23.4",
                                         "   1     -60 1007     2007     3007     4007         23.4",
                                         "   2     -40 1010     2010     3010     4010         23.4"};
}

void TstServiceTools::powerPointParity()
{
    QFETCH(bool, odd);
    QFETCH(QString, powerLine);
    QFETCH(QStringList, dataLines);
    CPMCorr383 tool;
    QCOMPARE(tool.parity(), 1);
    if (!odd) {
        // The settings dialog is modal, so click() does not return until it is closed. The handler
        // therefore has to be in place beforehand; it picks the even button, accepts the dialog
        // and returns true, or returns false for a window it does not know.
        CModalCloser closer([](QWidget* pModal) {
            auto* pDlg = qobject_cast<QDialog*>(pModal);
            if (pDlg == nullptr || pDlg->windowTitle() != QStringLiteral("高级设置"))
                return false;
            for (QRadioButton* pButton : pDlg->findChildren<QRadioButton*>())
                if (pButton->text() == QStringLiteral("偶数"))
                    pButton->setChecked(true);
            pDlg->accept();
            return true;
        });
        tool.advancedButton()->click();
        QCOMPARE(tool.parity(), 0);
    }
    M_INT32 iModel = 0, iDut = 0, iTemp = 0, iDir = 0;
    // The check works on the string alone: there is no such file, and the name has no extension.
    QCOMPARE(tool.CheckInFilenameIsRule(QStringLiteral("NA-01-23-正"), iModel, iDut, iTemp, iDir), 0);
    // Reverse first: the merge puts each point's values in the same order.
    QCOMPARE(tool.MergeSheetRows(1, 0, 0, toVariantRows(sheetRows(false, kPowers))), 0);
    QCOMPARE(tool.MergeSheetRows(0, 0, 0, toVariantRows(sheetRows(true, kPowers))), 0);
    QCOMPARE(tool.BuildOutputText(), 0);
    // The text held in memory has bare line feeds; the carriage returns that fullRun() finds
    // belong to the written file.
    const QStringList listLines = tool.outputText().split(QLatin1Char('\n'));
    QCOMPARE(listLines.at(5), QStringLiteral("功率列表         %1   ").arg(powerLine));
    QCOMPARE(listLines.mid(13, dataLines.size()), dataLines);
}

void TstServiceTools::fullRun_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << "xlsx";
    // Legacy workbooks, as older test benches saved them.
    QTest::newRow("xls") << "xls";
}

void TstServiceTools::fullRun()
{
    QFETCH(QString, suffix);
    const QString strFwd = m_pWork->filePath(QStringLiteral("NA-01-23℃-正.") + suffix);
    const QString strRev = m_pWork->filePath(QStringLiteral("NA-01-23℃-反.") + suffix);
    QVERIFY(TvOpenpyxl::writeRowsByName(strFwd, sheetRows(true, kPowers)));
    QVERIFY(TvOpenpyxl::writeRowsByName(strRev, sheetRows(false, kPowers)));
    // Content and time stamp are noted before the run, since a rewrite with equal bytes would show
    // only in the time.
    const QByteArray baFwd = tvReadFile(strFwd);
    const QDateTime oFwdTime = QFileInfo(strFwd).lastModified();
    const QString strOut = m_pWork->filePath(QStringLiteral("probe.383"));
    {
        // The inner scope closes the file, and so flushes it, before the tool opens the same path.
        // The old line shows later that the run appends instead of overwriting.
        QFile oOld(strOut);
        QVERIFY(oOld.open(QIODevice::WriteOnly));
        oOld.write("OLD LINE\r\n");
    }

    CPMCorr383 tool;
    // A dropped file comes as a URL; a line that is no workbook is skipped.
    tool.inputList()->setPlainText(QUrl::fromLocalFile(strFwd).toString() + QStringLiteral("\n\n") + strRev +
                                   QStringLiteral("\n") + m_pWork->filePath(QStringLiteral("notes.txt")));
    tool.outputPath()->setPlainText(strOut);
    CModalCloser closer;
    tool.startButton()->click();
    QVERIFY2(closer.texts().isEmpty(), qPrintable(closer.texts().join(QLatin1Char('\n'))));

    // The inputs are read, never written back.
    QCOMPARE(tvReadFile(strFwd), baFwd);
    QCOMPARE(QFileInfo(strFwd).lastModified(), oFwdTime);

    const QByteArray baOut = tvReadFile(strOut);
    QVERIFY(baOut.startsWith("OLD LINE\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    QCOMPARE(baOut.count('\n'), baOut.count("\r\n"));
    const QString strText =
        QTextCodec::codecForName("GBK")->toUnicode(baOut.mid(10)).remove(QLatin1Char('\r'));
    const QStringList listLines = strText.split(QLatin1Char('\n'));
    const QRegularExpression reTime(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    QCOMPARE(listLines.at(0), QStringLiteral("[探头温度补偿]") + QString(47, QLatin1Char(' ')));
    QCOMPARE(listLines.at(1), QString(36, QLatin1Char('-')) + QString(25, QLatin1Char(' ')));
    QVERIFY(QRegularExpression(QStringLiteral("^校准时间 {9}%1 {26}$").arg(reTime.pattern()))
                .match(listLines.at(2))
                .hasMatch());
    QCOMPARE(listLines.at(3), QStringLiteral("DUT个数          3") + QString(43, QLatin1Char(' ')));
    QCOMPARE(listLines.at(4),
             QStringLiteral("温度列表(度)     23 -2 6 15 32 41 50") + QString(25, QLatin1Char(' ')));
    // The power list is written once for each of the three DUTs, although only DUT 01 has
    // workbooks here.
    for (int i = 5; i < 8; ++i)
        QCOMPARE(listLines.at(i), QStringLiteral("功率列表         -59 -57   "));
    QCOMPARE(listLines.at(8), QString(36, QLatin1Char('-')));
    QVERIFY2(
        QRegularExpression(QStringLiteral("^\\[温度 DUT 通道 量程系数\\] 0 0 0 100\\.000 23℃//R315Q_2022NA01 "
                                          "开关0->0 %1$")
                               .arg(reTime.pattern()))
            .match(listLines.at(9))
            .hasMatch(),
        qPrintable(listLines.at(9)));
    // One temperature and one DUT were read, so a single data block follows the header.
    QCOMPARE(listLines.at(10), QStringLiteral("索引    功率      ADC     温度"));
    QCOMPARE(listLines.mid(11, 5),
             (QStringList{"1000     -80 00000000 00000000 00000000 00000000     23.4",
                          "1001     -80 19000000 19000000 19000000 19000000     23.4",
                          "   0     -59 1008     2008     3008     4008         23.4",
                          "   1     -57 1009     2009     3009     4009         23.4", ""}));
    // 16 pieces are 15 lines plus the empty piece after the last line break, which also rules out
    // a second block.
    QCOMPARE(listLines.size(), 16);
    // The run's data went with the write.
    QVERIFY(tool.outputText().isEmpty());
    // The base code comes back without added bits, unlike the refusals of the file-name check.
    QCOMPARE(tool.BuildOutputText(), M_ERROR_CORR383);
}

// One direction's workbook missing: the block would lack values; no file.
void TstServiceTools::runWithoutReverseWorkbook()
{
    const QString strFwd = m_pWork->filePath(QStringLiteral("NA-02-41℃-正.xlsx"));
    QVERIFY(TvOpenpyxl::writeRows(strFwd, sheetRows(true, kPowers)));
    const QString strOut = m_pWork->filePath(QStringLiteral("probe.383"));
    CPMCorr383 tool;
    tool.inputList()->setPlainText(strFwd);
    tool.outputPath()->setPlainText(strOut);
    CModalCloser closer;
    tool.startButton()->click();
    // The forward workbook on its own raises no box of its own; the failure is reported once, for
    // the run as a whole.
    QCOMPARE(closer.texts().size(), 1);
    QVERIFY(closer.texts().at(0).contains(QStringLiteral("数据处理失败！")));
    QVERIFY(!QFileInfo::exists(strOut));
}

void TstServiceTools::runRefusals_data()
{
    QTest::addColumn<QString>("file"); // written with the forward rows; empty: none
    QTest::addColumn<int>("rows");     // rows of the sheet (0: all)
    QTest::addColumn<bool>("custom");  // an empty custom pattern
    QTest::addColumn<QStringList>("boxes");
    // The boxes are listed in the order they appear. A missing pattern ends the run with one box,
    // before the workbook is looked at.
    QTest::newRow("no pattern") << QStringLiteral("NA-01-23℃-正.xlsx") << 0 << true
                                << QStringList{QStringLiteral("请输入文件名称格式！")};
    QTest::newRow("no workbook") << QString() << 0 << false << QStringList{QStringLiteral("文件打开失败")};
    // The name has no hyphen for the selected pattern to split at. The refused file gets its own
    // box, and a second one follows because no usable workbook is left, the same box as with an
    // empty list.
    QTest::newRow("name not by the pattern")
        << QStringLiteral("NA_01_23_正.xlsx") << 0 << false
        << QStringList{QStringLiteral("未按格式命名输入文件！\n错误代码:-536870385"),
                       QStringLiteral("文件打开失败")};
    // Five rows are the four header rows and the single power row for -80.
    QTest::newRow("sheet too short") << QStringLiteral("NA-01-23℃-正.xlsx") << 5 << false
                                     << QStringList{QStringLiteral("文件数据格式错误"),
                                                    QStringLiteral("文件打开失败")};
}

void TstServiceTools::runRefusals()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(bool, custom);
    QFETCH(QStringList, boxes);
    CPMCorr383 tool;
    if (!file.isEmpty()) {
        QJsonArray sheet = sheetRows(true, kPowers);
        // The test for rows > 0 keeps the whole sheet when the table says 0.
        while (rows > 0 && sheet.size() > rows)
            sheet.removeLast();
        QVERIFY(TvOpenpyxl::writeRows(m_pWork->filePath(file), sheet));
        tool.inputList()->setPlainText(m_pWork->filePath(file));
    }
    if (custom)
        tool.patternBox()->setCurrentIndex(4);
    // A valid output path is set for every row, so the absence of the file at the end is due to
    // the refusal and not to a missing target.
    tool.outputPath()->setPlainText(m_pWork->filePath(QStringLiteral("out.383")));
    CModalCloser closer;
    tool.startButton()->click();
    QCOMPARE(closer.texts().size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(closer.texts().at(i).contains(boxes.at(i)), qPrintable(closer.texts().at(i)));
    QVERIFY(!QFileInfo::exists(m_pWork->filePath(QStringLiteral("out.383"))));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstServiceTools)
#include "tst_service_tools.moc"
