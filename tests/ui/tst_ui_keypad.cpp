// Numeric keypad: the unit table and its lookup for every kind, the keys and pages
// per kind, the editing keys, commit and cancel.

#include "CVirtualDigitKeyBoard.h"

#include "VtResources.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The units each kind's row holds, base unit column, and what the keypad offers.
struct SKindRow
{
    // The number given to the keypad's constructor. The unit table has no rows for kinds 0 and 1,
    // so the row of a kind is kind - 2.
    int kind;
    // In table order, from the largest unit to the smallest; the position in the list is the
    // column.
    QStringList units;
    // Column of the unit without a prefix: 4 for Hz, 6 for W, 0 for s.
    int baseColumn;
    // Number of units that get a key. It can be smaller than the row: for frequency THz can be
    // looked up, but only GHz, MHz, kHz and Hz are offered, so 4 of 5.
    int offered;
};

// The expected table is written out here independently of the keypad's own, so a slip in either
// one shows up. It covers kinds 2 to 10, that is table rows 0 to 8.
const QList<SKindRow>& kindRows()
{
    // Being static, the list is built once and each call returns the same object. The find_if in
    // unitTextOutside depends on that, as it takes begin() and end() from separate calls.
    static const QList<SKindRow> rows = {
        {2, {"THz", "GHz", "MHz", "kHz", "Hz"}, 4, 4},
        {3, {"s", "ms", "us", "ns", "ps", "fs"}, 0, 6},
        {4, {"s/div", "ms/div", "us/div", "ns/div", "ps/div", "fs/div"}, 0, 6},
        {5, {"dBm"}, 0, 1},
        {6, {"EW", "PW", "TW", "GW", "MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"}, 6, 12},
        {7, {"dB"}, 0, 1},
        {8, {"E%", "P%", "T%", "G%", "M%", "k%", "%", "m%", "u%", "n%", "p%", "f%"}, 6, 12},
        {9, {"dB/div"}, 0, 1},
        {10,
         {"EW/div", "PW/div", "TW/div", "GW/div", "MW/div", "kW/div", "W/div", "mW/div", "uW/div", "nW/div",
          "pW/div", "fW/div"},
         6,
         12},
    };
    return rows;
}

// Keys are found by object name, so renaming a button in the keypad breaks these tests. An unknown
// name gives a null pointer, which the callers do not check for.
QPushButton* key(CVirtualDigitKeyBoard& kb, const char* name)
{
    return kb.findChild<QPushButton*>(name);
}

// Collects the texts of the unit keys in use, in key order. It asks isHidden() because most tests
// never show the keypad, and isVisible() would then be false for every key.
QStringList visibleUnitKeys(CVirtualDigitKeyBoard& kb)
{
    QStringList l;
    for (const char* n : {"m_pQPBtnU1", "m_pQPBtnU2", "m_pQPBtnU3", "m_pQPBtnU4"})
        if (!key(kb, n)->isHidden())
            l << key(kb, n)->text();
    return l;
}

// Types a string on the keypad, one click per character: digits and '.' stand for themselves, '~'
// is the sign key, '<' delete and '>' the page key.
void press(CVirtualDigitKeyBoard& kb, const QString& keys)
{
    for (const QChar c : keys) {
        const char* name = nullptr;
        // Declared outside the branches because name points into its buffer, which has to live
        // until the click.
        QByteArray digitName;
        if (c.isDigit()) {
            digitName = "m_pQPBtn" + QByteArray(1, c.toLatin1());
            name = digitName.constData();
        } else if (c == '.') {
            name = "m_pQPBtnDot";
        } else if (c == '~') {
            name = "m_pQPBtnNeg";
        } else if (c == '<') {
            name = "m_pQPBtnDel";
        } else if (c == '>') {
            name = "m_pQPBtnU5";
        }
        // On an unknown character this leaves only press(), before the null name is used; the
        // calling test carries on with its own checks.
        QVERIFY2(name, "unknown key");
        key(kb, name)->click();
    }
}
} // namespace

class TstUiKeypad : public QObject
{
    Q_OBJECT
private slots:
    void unitTableEveryUnit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("prefixIndex");
        // One data row per kind and unit, 56 in all. The prefix index is the distance from the
        // base column: THz gives 0 - 4 = -4, mW gives 7 - 6 = 1.
        for (const SKindRow& r : kindRows())
            for (int c = 0; c < r.units.size(); ++c)
                QTest::newRow(qPrintable(QString("kind %1 %2").arg(r.kind).arg(r.units.at(c))))
                    << r.kind << r.units.at(c) << c << c - r.baseColumn;
    }
    void unitTableEveryUnit()
    {
        QFETCH(int, kind);
        QFETCH(QString, unit);
        QFETCH(int, column);
        QFETCH(int, prefixIndex);
        // unitText and unitIndex take the table row, kind - 2, whereas baseUnitColumn takes the
        // kind itself. Mixing them up reads the units of another kind.
        QCOMPARE(CVirtualDigitKeyBoard::unitText(kind - 2, column), unit);
        QCOMPARE(CVirtualDigitKeyBoard::unitIndex(unit, kind - 2), column);
        QCOMPARE(column - CVirtualDigitKeyBoard::baseUnitColumn(kind), prefixIndex);
        // Case-insensitive match only when no exact one exists.
        const int lower = CVirtualDigitKeyBoard::unitIndex(unit.toLower(), kind - 2);
        // In lower case some units become ambiguous: "mw" fits both MW in column 4 and mW in
        // column 7. So the test asks only for a hit that matches apart from case, not for the
        // original column.
        QVERIFY(lower >= 0);
        QCOMPARE(CVirtualDigitKeyBoard::unitText(kind - 2, lower).compare(unit, Qt::CaseInsensitive), 0);
    }

    void unitLookupEdges_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // mW and MW differ by a factor of a thousand million and are told apart only by case, so
        // an exact match must be looked for through the whole row before case is ignored.
        QTest::newRow("exact case wins: mW") << "mW" << 4 << 7;
        QTest::newRow("exact case wins: MW") << "MW" << 4 << 4;
        QTest::newRow("no case: mhz matches MHz") << "mhz" << 0 << 2;
        QTest::newRow("no case: 'ps' vs 'PS'") << "PS" << 1 << 4;
        // Rows are twelve columns wide, and shorter kinds leave the rest without a unit. Column 10
        // is the last one to match an empty text for frequency, while for time it is column 11.
        QTest::newRow("empty text: last empty entry, frequency") << "" << 0 << 10;
        QTest::newRow("empty text: last empty entry, time") << "" << 1 << 11;
        // The power row has twelve units and thus no empty entry to match.
        QTest::newRow("empty text: full row") << "" << 4 << -1;
        // Row 3 holds only "dBm". The whole text has to match, so "dB" must not be found as its
        // beginning.
        QTest::newRow("unit of another kind") << "dB" << 3 << -1;
        QTest::newRow("unknown unit") << "e" << 0 << -1;
        QTest::newRow("row below table") << "Hz" << -1 << -1;
        // Rows run from 0 to 8, so 9 is the first one past the end. A row outside the table must
        // give -1 and not read beyond it.
        QTest::newRow("row beyond table") << "Hz" << 9 << -1;
    }
    void unitLookupEdges()
    {
        QFETCH(QString, unit);
        QFETCH(int, row);
        QFETCH(int, column);
        QCOMPARE(CVirtualDigitKeyBoard::unitIndex(unit, row), column);
    }

    void unitTextOutside()
    {
        QCOMPARE(CVirtualDigitKeyBoard::unitText(0, 11), QString()); // no entry
        // Columns run from 0 to 11; 12 is the first one outside and must give an empty text as
        // well.
        QCOMPARE(CVirtualDigitKeyBoard::unitText(0, 12), QString());
        QCOMPARE(CVirtualDigitKeyBoard::unitText(-1, 0), QString());
        QCOMPARE(CVirtualDigitKeyBoard::unitText(9, 0), QString());
        // Runs past both ends of the listed kinds. Kinds without a row of their own, here -1, 0,
        // 1, 11 and 12, must offer no units.
        for (int k = -1; k <= 12; ++k) {
            const auto it = std::find_if(kindRows().begin(), kindRows().end(),
                                         [k](const SKindRow& r) { return r.kind == k; });
            QCOMPARE(CVirtualDigitKeyBoard::unitCount(k), it == kindRows().end() ? 0 : it->offered);
        }
    }

    void layoutPerKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("pageKey"); // empty: hidden
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("unitLabel");
        QTest::addColumn<QSize>("size");
        // Kinds with units get 120 pixels more in width than those without.
        const QSize wide(480, 400);
        QTest::newRow("0 no unit") << 0 << QStringList() << "" << 0 << 0 << false << QSize(360, 400);
        QTest::newRow("1 integer") << 1 << QStringList() << "" << 0 << 0 << false << QSize(360, 400);
        // A frequency keypad has a single page and so no page key, yet it counts as being on page
        // 1. The kinds with just one unit report page 0 instead.
        QTest::newRow("2 frequency") << 2 << QStringList{"GHz", "MHz", "kHz", "Hz"} << "" << 1 << 1 << true
                                     << wide;
        // Four unit keys fit on a page, so six units need two pages; the twelve power units need
        // three.
        QTest::newRow("3 time") << 3 << QStringList{"s", "ms", "us", "ns"} << "More1/2" << 2 << 1 << true
                                << wide;
        QTest::newRow("4 time/div") << 4 << QStringList{"s/div", "ms/div", "us/div", "ns/div"} << "More1/2"
                                    << 2 << 1 << true << wide;
        QTest::newRow("5 dBm") << 5 << QStringList{"dBm"} << "" << 1 << 0 << true << wide;
        QTest::newRow("6 W") << 6 << QStringList{"EW", "PW", "TW", "GW"} << "More1/3" << 3 << 1 << true
                             << wide;
        QTest::newRow("7 dB") << 7 << QStringList{"dB"} << "" << 1 << 0 << true << wide;
        QTest::newRow("8 %") << 8 << QStringList{"E%", "P%", "T%", "G%"} << "More1/3" << 3 << 1 << true
                             << wide;
        QTest::newRow("9 dB/div") << 9 << QStringList{"dB/div"} << "" << 1 << 0 << true << wide;
        QTest::newRow("10 W/div") << 10 << QStringList{"EW/div", "PW/div", "TW/div", "GW/div"} << "More1/3"
                                  << 3 << 1 << true << wide;
        // A kind outside the known range, above or below, gets the same plain layout as kind 0 and
        // must not index the unit table.
        QTest::newRow("11 unknown kind") << 11 << QStringList() << "" << 0 << 0 << false << QSize(360, 400);
        QTest::newRow("-5 unknown kind") << -5 << QStringList() << "" << 0 << 0 << false << QSize(360, 400);
    }
    void layoutPerKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, keys);
        QFETCH(QString, pageKey);
        QFETCH(int, pages);
        QFETCH(int, page);
        QFETCH(bool, unitLabel);
        QFETCH(QSize, size);
        CVirtualDigitKeyBoard kb(kind);
        QCOMPARE(visibleUnitKeys(kb), keys);
        QPushButton* u5 = key(kb, "m_pQPBtnU5");
        QCOMPARE(u5->isHidden(), pageKey.isEmpty());
        if (!pageKey.isEmpty())
            QCOMPARE(u5->text(), pageKey);
        QCOMPARE(kb.pageCount(), pages);
        QCOMPARE(kb.page(), page);
        QCOMPARE(!kb.findChild<QLabel*>("m_pQLblUnit")->isHidden(), unitLabel);
        QCOMPARE(kb.size(), size);
        // The keypad frees itself when closed. A keypad on the stack, as here, must therefore not
        // be closed by a test; commit() makes its own with new for that reason.
        QVERIFY(kb.testAttribute(Qt::WA_DeleteOnClose));
        for (QPushButton* b : kb.findChildren<QPushButton*>()) {
            QCOMPARE(b->font().pixelSize(), 24);
            QVERIFY(b->minimumHeight() >= 80);
        }
        QCOMPARE(kb.findChild<QLabel*>("m_pQLblHint")->font().pixelSize(), 12);
        // Without focus the input field does not take keystrokes from a real keyboard.
        QCOMPARE(kb.findChild<QLineEdit*>("m_pQLEditInput")->focusPolicy(), Qt::NoFocus);
    }

    void pagingCycles_data()
    {
        // The lists start with the second page, because the keypad opens on the first one and each
        // press moves on before the check. The last entry is thus the first page again.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QStringList>>("pages");
        // The second time page has only two units left, so the other two unit keys must be hidden
        // rather than keep their former texts.
        QTest::newRow("time") << 3 << QList<QStringList>{{"ps", "fs"}, {"s", "ms", "us", "ns"}};
        QTest::newRow("power") << 6
                               << QList<QStringList>{{"MW", "kW", "W", "mW"},
                                                     {"uW", "nW", "pW", "fW"},
                                                     {"EW", "PW", "TW", "GW"}};
        QTest::newRow("percent") << 8
                                 << QList<QStringList>{{"M%", "k%", "%", "m%"},
                                                       {"u%", "n%", "p%", "f%"},
                                                       {"E%", "P%", "T%", "G%"}};
    }
    void pagingCycles()
    {
        QFETCH(int, kind);
        QFETCH(QList<QStringList>, pages);
        CVirtualDigitKeyBoard kb(kind);
        const int n = kb.pageCount();
        for (int i = 0; i < pages.size(); ++i) {
            press(kb, ">");
            QCOMPARE(visibleUnitKeys(kb), pages.at(i));
            // With three pages, i = 0 gives 1 % 3 + 1 = 2 and i = 2 gives 3 % 3 + 1 = 1, the step
            // back to the start.
            const int expectPage = (i + 1) % n + 1;
            QCOMPARE(kb.page(), expectPage);
            QCOMPARE(key(kb, "m_pQPBtnU5")->text(), QString("More%1/%2").arg(expectPage).arg(n));
        }
    }

    void opensOnPageOfUnit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("unit");
        // For power the page follows from the column, four to a page: mW is column 7, and 7 / 4 +
        // 1 = 2. In the same way fW, column 11, is on page 3 and GW, column 3, on page 1.
        QTest::newRow("12.5 mW") << 6 << "12.5mW" << 2 << "12.5"
                                 << "mW";
        QTest::newRow("MW") << 6 << "3MW" << 2 << "3"
                            << "MW";
        QTest::newRow("W") << 6 << "1.000W" << 2 << "1.000"
                           << "W";
        QTest::newRow("fW") << 6 << "7fW" << 3 << "7"
                            << "fW";
        QTest::newRow("pW") << 6 << "7pW" << 3 << "7"
                            << "pW";
        QTest::newRow("GW") << 6 << "7GW" << 1 << "7"
                            << "GW";
        QTest::newRow("PW") << 6 << "7PW" << 1 << "7"
                            << "PW";
        QTest::newRow("percent m%") << 8 << "5m%" << 2 << "5"
                                    << "m%";
        QTest::newRow("W/div nW/div") << 10 << "-2nW/div" << 3 << "-2"
                                      << "nW/div";
        // By its column, 4, ps would belong to the second page, but the time keypad opens on the
        // first one whatever the unit. Only the number and unit are taken from the text.
        QTest::newRow("time ps stays on page 1") << 3 << "5ps" << 1 << "5"
                                                 << "ps";
        QTest::newRow("frequency") << 2 << "2.400GHz" << 1 << "2.400"
                                   << "GHz";
        // A kind without units does not split its text, so the letters stay in the number and the
        // unit is empty.
        QTest::newRow("integer keeps whole text") << 1 << "12ab" << 0 << "12ab"
                                                  << "";
        // The comma is read as a decimal point and comes back as one, so it does not mark the
        // start of the unit.
        QTest::newRow("comma stays with the number") << 2 << "1,5GHz" << 1 << "1.5"
                                                     << "GHz";
        // An unknown unit is still split off and kept as the unit text; having no column, it
        // leaves the keypad on page 1.
        QTest::newRow("unknown unit") << 6 << "5xyz" << 1 << "5"
                                      << "xyz";
    }
    void opensOnPageOfUnit()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(QString, number);
        QFETCH(QString, unit);
        CVirtualDigitKeyBoard kb(kind);
        kb.setInputText(text);
        QCOMPARE(kb.page(), page);
        QCOMPARE(kb.inputText(), number);
        QCOMPARE(kb.unitText(), unit);
        // The number handed in is selected, which marks it as a fresh entry that the next digit
        // replaces.
        QVERIFY(number.isEmpty() || kb.findChild<QLineEdit*>("m_pQLEditInput")->hasSelectedText());
        if (kind == 6 && page == 2)
            QCOMPARE(visibleUnitKeys(kb), QStringList({"MW", "kW", "W", "mW"}));
        // The page key's label has to follow the page that was opened, not only the presses on it.
        if (kind == 6 && page > 1)
            QCOMPARE(key(kb, "m_pQPBtnU5")->text(), QString("More%1/3").arg(page));
    }

    void editingKeys_data()
    {
        QTest::addColumn<QString>("start"); // handed in (fresh)
        QTest::addColumn<QString>("keys");  // digits . ~(+/-) <(delete)
        QTest::addColumn<QString>("display");
        // A text just handed in is "fresh": the first digit, point or delete acts on all of it.
        // After that, keys work on single characters.
        QTest::newRow("digit replaces fresh entry") << "12.5"
                                                    << "7"
                                                    << "7";
        QTest::newRow("point replaces fresh entry") << "12.5"
                                                    << "."
                                                    << ".";
        QTest::newRow("delete clears fresh entry") << "12.5"
                                                   << "<"
                                                   << "";
        // 7 replaces the fresh 12.5, 8 is added to make 78, and delete then takes only the 8.
        QTest::newRow("delete after typing: one character") << "12.5"
                                                            << "78<"
                                                            << "7";
        QTest::newRow("second point ignored") << ""
                                              << "1.5."
                                              << "1.5";
        // The 3 replaces 12.5 together with its point, so the next point is accepted; only the
        // last one is a second point and ignored.
        QTest::newRow("point after fresh point-number") << "12.5"
                                                        << "3.4."
                                                        << "3.4";
        // The leading '<' ends the fresh state, so the keys after it are tested on an entry
        // already being edited.
        QTest::newRow("sign on empty") << ""
                                       << "<~"
                                       << "-";
        QTest::newRow("sign on lone minus: no change") << ""
                                                       << "<~~"
                                                       << "-";
        QTest::newRow("sign on fresh empty entry twice: no change") << ""
                                                                    << "~~"
                                                                    << "-";
        // Step by step: delete leaves nothing, the sign key gives "-", 3 makes "-3", and the
        // second sign removes the minus.
        QTest::newRow("sign on -3") << ""
                                    << "<~3~"
                                    << "3";
        QTest::newRow("sign on 3") << ""
                                   << "3~"
                                   << "-3";
        // Zero is never given a sign. A fresh 0 is cleared, whereas in the next row a typed 0
        // stays as it is.
        QTest::newRow("sign on fresh 0 clears") << "0"
                                                << "~"
                                                << "";
        QTest::newRow("sign on typed 0 keeps") << ""
                                               << "0~"
                                               << "0";
        QTest::newRow("sign on fresh value toggles") << "5"
                                                     << "~"
                                                     << "-5";
        QTest::newRow("typing after sign") << ""
                                           << "<~25"
                                           << "-25";
        // The sign key must end the fresh state even on an empty entry, or the 2 would replace the
        // minus and the result would be 25.
        QTest::newRow("digits after sign on fresh empty entry keep it") << ""
                                                                        << "~25"
                                                                        << "-25";
        QTest::newRow("point after sign on fresh empty entry") << ""
                                                               << "~.5"
                                                               << "-.5";
        QTest::newRow("delete on empty") << ""
                                         << "<<"
                                         << "";
    }
    void editingKeys()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, display);
        CVirtualDigitKeyBoard kb(5);
        // The unit is appended because setInputText expects number and unit in one text. An empty
        // start thus hands in "dBm" alone, which leaves the number empty.
        kb.setInputText(start + "dBm");
        press(kb, keys);
        QCOMPARE(kb.inputText(), display);
    }

    void commit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("commitKey");
        QTest::addColumn<QString>("sent"); // empty with commitKey "cancel": nothing
        // A unit key does two things at once: it appends its own unit to the number and closes the
        // keypad as accepted, with no need for OK.
        QTest::newRow("MHz key commits") << 2 << ""
                                         << "100"
                                         << "m_pQPBtnU2"
                                         << "100MHz";
        // OK sends the number with the unit that came in with the text.
        QTest::newRow("OK with dBm") << 5 << "-20dBm"
                                     << ""
                                     << "m_pQPBtnOK"
                                     << "-20dBm";
        // An empty number is not held back: the unit goes out alone, and the receiver has to cope
        // with that.
        QTest::newRow("unit key with nothing typed") << 2 << ""
                                                     << ""
                                                     << "m_pQPBtnU1"
                                                     << "GHz";
        QTest::newRow("integer OK: text alone") << 1 << "42"
                                                << "7"
                                                << "m_pQPBtnOK"
                                                << "7";
        // The unit key replaces the unit without touching the number, so 5ms becomes 5ns; the
        // value is not converted.
        QTest::newRow("unit key on fresh entry keeps number") << 3 << "5ms"
                                                              << ""
                                                              << "m_pQPBtnU4"
                                                              << "5ns";
        QTest::newRow("cancel sends nothing") << 2 << "1GHz"
                                              << "5"
                                              << "m_pQPBtnCancel"
                                              << "";
    }
    void commit()
    {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, commitKey);
        QFETCH(QString, sent);
        // Created with new because the keypad deletes itself after closing. The QPointer turns
        // null at that moment, which the last check waits for.
        QPointer<CVirtualDigitKeyBoard> kb = new CVirtualDigitKeyBoard(kind);
        // Both spies are attached before any key is pressed, so a signal sent too early is counted
        // as well.
        QSignalSpy spy(kb.data(), &CVirtualDigitKeyBoard::SendNewInputToCustomLin);
        QSignalSpy done(kb.data(), &QDialog::finished);
        kb->setInputText(start);
        kb->show();
        press(*kb, keys);
        QTest::mouseClick(key(*kb, qPrintable(commitKey)), Qt::LeftButton);
        // Exactly one finish is expected: a key that both commits and closes must not end the
        // dialog twice. The object still exists here, as its deletion waits for the event loop.
        QCOMPARE(done.count(), 1);
        // An empty "sent" stands for the cancel row, which must end as Rejected and without the
        // input signal.
        QCOMPARE(done.at(0).at(0).toInt(), sent.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        if (sent.isEmpty()) {
            QCOMPARE(spy.count(), 0);
        } else {
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toString(), sent);
        }
        // The keypad deletes itself on close.
        QTRY_VERIFY(kb.isNull());
    }

    void englishTexts()
    {
        vtInitResources();
        // The language is installed before the keypad is created, so that its texts are translated
        // while it is being built.
        QVERIFY(vtInstallLanguage(1));
        CVirtualDigitKeyBoard kb(2);
        QCOMPARE(key(kb, "m_pQPBtnOK")->text(), QString("OK"));
        QCOMPARE(key(kb, "m_pQPBtnCancel")->text(), QString("Cancel"));
        QCOMPARE(key(kb, "m_pQPBtnDel")->text(), QString("Delete"));
        QCOMPARE(kb.windowTitle(), QString("Input Panel"));
        // Unit keys stay untranslated: their text goes back to the field as the unit.
        QCOMPARE(visibleUnitKeys(kb), QStringList({"GHz", "MHz", "kHz", "Hz"}));
        // Goes back to language 0, which also keeps English from leaking into the tests that run
        // later. A second keypad is built to see the change.
        QVERIFY(vtInstallLanguage(0));
        CVirtualDigitKeyBoard cn(2);
        QCOMPARE(key(cn, "m_pQPBtnOK")->text(), QString::fromUtf8("确定"));
    }

    // The keypad opens as a child of its field and so inherits the main window's style
    // sheet, whose min-height rules would shrink the touch keys.
    void keySizesUnderInheritedSheet_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("program's push-button rule") << "QPushButton{min-height: 20px; padding: 4px 12px;}";
        QTest::newRow("everything squeezed")
            << "QPushButton{min-height:0px;} QLineEdit{min-height:0px;} QLabel{min-height:0px;}";
    }
    void keySizesUnderInheritedSheet()
    {
        QFETCH(QString, sheet);
        QWidget host;
        host.setStyleSheet(sheet);
        // The host is the parent, so its style sheet is passed down to the keypad even though that
        // opens as a window of its own. Kind 6 is used because it shows all four unit keys and the
        // page key.
        auto* kb = new CVirtualDigitKeyBoard(6, &host);
        // The test deletes the keypad itself, so the deletion on close is switched off to leave
        // just one owner.
        kb->setAttribute(Qt::WA_DeleteOnClose, false);
        kb->show();
        QVERIFY(QTest::qWaitForWindowExposed(kb));
        for (QPushButton* b : kb->findChildren<QPushButton*>()) {
            // A min-height rule overwrites the widget's minimum height when it is polished, so the
            // value is only worth checking after show(). It is asked of hidden keys too, as they
            // may appear on another page or kind.
            QVERIFY2(b->minimumHeight() >= 80, qPrintable(b->objectName()));
            // A hidden key is left out by the layout, so its actual height says nothing.
            if (b->isVisible())
                QVERIFY2(b->height() >= 80, qPrintable(b->objectName()));
        }
        QVERIFY(kb->findChild<QLineEdit*>("m_pQLEditInput")->height() >= 40);
        QVERIFY(kb->findChild<QLabel*>("m_pQLblUnit")->height() >= 40);
        delete kb;
    }

    void rangeHint_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("shown");
        // A lone "~" is a range with both limits missing, so there is nothing to show.
        QTest::newRow("tilde alone is not shown") << "~" << false;
        QTest::newRow("range") << "-50.00dBm~\n20.00dBm" << true;
        QTest::newRow("empty is shown") << "" << true;
    }
    void rangeHint()
    {
        QFETCH(QString, hint);
        QFETCH(bool, shown);
        CVirtualDigitKeyBoard kb(5);
        // isVisible() is true only when the parent window is shown as well, so the keypad has to
        // be up before the hint is set.
        kb.show();
        kb.setRangeHint(hint);
        auto* label = kb.findChild<QLabel*>("m_pQLblHint");
        QCOMPARE(label->isVisible(), shown);
        if (shown) {
            QCOMPARE(label->text(), hint);
            // The hint goes away by itself. The wait lets the event loop run, and 4500 ms is the
            // upper limit, not the exact display time.
            QTRY_VERIFY_WITH_TIMEOUT(!label->isVisible(), 4500);
        }
    }
};

QTEST_MAIN(TstUiKeypad)
#include "tst_ui_keypad.moc"
