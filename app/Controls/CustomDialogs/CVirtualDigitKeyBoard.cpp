/*
 * Edits a number as text and hands it back joined with a unit text through
 * SendNewInputToCustomLin. The kind given to the constructor decides which unit keys exist and how
 * many pages they have; setInputText then splits the old value into number and unit and marks it
 * as fresh. While that mark is set, the next digit, point or delete key replaces the whole number
 * instead of extending it. Digit, point and delete keys work by sending key events to the line
 * edit, while a unit key or OK commits and closes the dialog. Closing deletes it, so the signal is
 * the way to receive the result.
 */
#include "CVirtualDigitKeyBoard.h"

#include "TvPmValueFunc.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Unit texts by row (kind - 2) and column; nullptr marks a column without an entry.
const char* const kUnitTable[CVirtualDigitKeyBoard::UnitRows][CVirtualDigitKeyBoard::UnitColumns] = {
    {"THz", "GHz", "MHz", "kHz", "Hz", "", "", "", "", "", "", nullptr},
    {"s", "ms", "us", "ns", "ps", "fs", "", "", "", "", "", ""},
    {"s/div", "ms/div", "us/div", "ns/div", "ps/div", "fs/div", "", "", "", "", "", ""},
    {"dBm", "", "", "", "", "", "", "", "", "", "", ""},
    {"EW", "PW", "TW", "GW", "MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"},
    {"dB", "", "", "", "", "", "", "", "", "", "", ""},
    {"E%", "P%", "T%", "G%", "M%", "k%", "%", "m%", "u%", "n%", "p%", "f%"},
    {"dB/div", "", "", "", "", "", "", "", "", "", "", ""},
    {"EW/div", "PW/div", "TW/div", "GW/div", "MW/div", "kW/div", "W/div", "mW/div", "uW/div", "nW/div",
     "pW/div", "fW/div"},
};

// The hint lies over the input field, so this is also how long it covers the number.
constexpr int kHintMs = 3000;
} // namespace

// Callers may pass the -1 that unitRow() gives for kinds without a unit; the bounds check turns it
// into an empty text.
QString CVirtualDigitKeyBoard::unitText(int iRow, int iColumn)
{
    if (iRow < 0 || iRow >= UnitRows || iColumn < 0 || iColumn >= UnitColumns)
        return QString();
    const char* p = kUnitTable[iRow][iColumn];
    return p ? QString::fromLatin1(p) : QString();
}

// Exact case has priority because prefixes differ only by case. In the W row "MW" matches column 4
// exactly and column 7 ("mW") without case, and 4 is returned. "mw" has no exact match, so the
// later column 7 wins over 4.
int CVirtualDigitKeyBoard::unitIndex(const QString& strUnit, int iRow)
{
    if (iRow < 0 || iRow >= UnitRows)
        return -1;
    int iExact = -1;
    int iNoCase = -1;
    for (int c = 0; c < UnitColumns; ++c) {
        const char* p = kUnitTable[iRow][c];
        if (!p)
            continue;
        const QString entry = QString::fromLatin1(p);
        if (entry == strUnit)
            iExact = c;
        if (entry.compare(strUnit, Qt::CaseInsensitive) == 0)
            iNoCase = c;
    }
    return iExact >= 0 ? iExact : iNoCase;
}

// The count can be smaller than the number of texts in the row: frequency has five, but the keypad
// offers four and leaves out "THz". showUnitKeys stops at this count, and the page counts in
// adaptToKind must agree with it.
int CVirtualDigitKeyBoard::unitCount(int iKind)
{
    switch (iKind) {
    case 5:
    case 7:
    case 9:
        return 1;
    case 2:
        return 4;
    case 3:
    case 4:
        return 6;
    case 6:
    case 8:
    case 10:
        return 12;
    default:
        return 0;
    }
}

// The column with no prefix: "Hz" is column 4 of its row, "W" and "%" are column 6. The time rows
// begin with "s", so they share the default 0. Reordering a table row means changing this as well.
int CVirtualDigitKeyBoard::baseUnitColumn(int iKind)
{
    switch (iKind) {
    case 2:
        return 4;
    case 6:
    case 8:
    case 10:
        return 6;
    default:
        return 0;
    }
}

// Kind and page state are set before the body runs, since adaptToKind reads the kind. The dialog
// must be created with new, because WA_DeleteOnClose is set below.
CVirtualDigitKeyBoard::CVirtualDigitKeyBoard(int iKind, QWidget* parent)
    : QDialog(parent), m_iKind(iKind), m_iPageCount(0), m_iPage(0), m_bFresh(0)
{
    m_pQLEditInput = new QLineEdit(this);
    m_pQLblHint = new QLabel(this);
    m_pQLblUnit = new QLabel(this);
    auto key = [this](const QString& text) { return new QPushButton(text, this); };
    m_pQPBtn1 = key(tr("1"));
    m_pQPBtn2 = key(tr("2"));
    m_pQPBtn3 = key(tr("3"));
    m_pQPBtn4 = key(tr("4"));
    m_pQPBtn5 = key(tr("5"));
    m_pQPBtn6 = key(tr("6"));
    m_pQPBtn7 = key(tr("7"));
    m_pQPBtn8 = key(tr("8"));
    m_pQPBtn9 = key(tr("9"));
    m_pQPBtn0 = key(tr("0"));
    m_pQPBtnDot = key(tr("."));
    m_pQPBtnNeg = key(tr("+/-"));
    m_pQPBtnU1 = key(QString());
    m_pQPBtnU2 = key(QString());
    m_pQPBtnU3 = key(QString());
    m_pQPBtnU4 = key(QString());
    m_pQPBtnU5 = key(QString());
    m_pQPBtnOK = key(tr("确定"));
    m_pQPBtnCancel = key(tr("取消"));
    m_pQPBtnDel = key(tr("删除"));
    m_pQPBtnU1->setObjectName("m_pQPBtnU1");
    m_pQPBtnU2->setObjectName("m_pQPBtnU2");
    m_pQPBtnU3->setObjectName("m_pQPBtnU3");
    m_pQPBtnU4->setObjectName("m_pQPBtnU4");
    m_pQPBtnU5->setObjectName("m_pQPBtnU5");
    m_pQPBtnOK->setObjectName("m_pQPBtnOK");
    m_pQPBtnCancel->setObjectName("m_pQPBtnCancel");
    m_pQPBtnDel->setObjectName("m_pQPBtnDel");
    m_pQPBtnDot->setObjectName("m_pQPBtnDot");
    m_pQPBtnNeg->setObjectName("m_pQPBtnNeg");
    m_pQLEditInput->setObjectName("m_pQLEditInput");
    m_pQLblUnit->setObjectName("m_pQLblUnit");
    m_pQLblHint->setObjectName("m_pQLblHint");
    // Ordered by digit value, with 0 first, so that the index gives the number in the object name.
    QPushButton* digits[10] = {m_pQPBtn0, m_pQPBtn1, m_pQPBtn2, m_pQPBtn3, m_pQPBtn4,
                               m_pQPBtn5, m_pQPBtn6, m_pQPBtn7, m_pQPBtn8, m_pQPBtn9};
    for (int d = 0; d < 10; ++d)
        digits[d]->setObjectName(QString("m_pQPBtn%1").arg(d));

    m_pGridLayout = new QGridLayout(this);
    m_pGridLayout->addWidget(m_pQLEditInput, 0, 0, 1, 3);
    // The hint shares the cells of the input field on purpose; it stays hidden until setRangeHint
    // raises it above the field.
    m_pGridLayout->addWidget(m_pQLblHint, 0, 0, 1, 3);
    m_pGridLayout->addWidget(m_pQLblUnit, 0, 3);
    QPushButton* grid[5][4] = {{m_pQPBtn1, m_pQPBtn2, m_pQPBtn3, m_pQPBtnU1},
                               {m_pQPBtn4, m_pQPBtn5, m_pQPBtn6, m_pQPBtnU2},
                               {m_pQPBtn7, m_pQPBtn8, m_pQPBtn9, m_pQPBtnU3},
                               {m_pQPBtn0, m_pQPBtnDot, m_pQPBtnNeg, m_pQPBtnU4},
                               {m_pQPBtnOK, m_pQPBtnCancel, m_pQPBtnDel, m_pQPBtnU5}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            m_pGridLayout->addWidget(grid[r][c], r + 1, c);

    QFont big = font();
    big.setPixelSize(24);
    setFont(big);
    m_pQLEditInput->setFont(big);
    m_pQLblUnit->setFont(big);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            grid[r][c]->setFont(big);
            grid[r][c]->setMinimumHeight(80);
            // The keys take no focus, so a click on one leaves the focus where it was. Typing
            // doesn't depend on focus either, because sendKey addresses the line edit directly.
            grid[r][c]->setFocusPolicy(Qt::NoFocus);
        }
    // font() already returns the 24-pixel font set above; only the size is changed for the hint.
    QFont small = font();
    small.setPixelSize(12);
    m_pQLblHint->setFont(small);
    m_pQLEditInput->setMinimumHeight(40);
    m_pQLblUnit->setMinimumHeight(40);
    m_pQLblHint->setMinimumHeight(40);

    // Fonts before the keys are adapted: a key shown while the dialog is still being
    // built is polished at once and would keep the font it had then.
    adaptToKind();
    // The heights again in the keypad's own sheet: it opens as a child of its field, and
    // a min-height rule inherited from the main window's sheet would override them.
    setStyleSheet("CVirtualDigitKeyBoard{background-color:#002341;}"
                  "QPushButton{min-height:80px;}"
                  "QLineEdit#m_pQLEditInput,QLabel#m_pQLblUnit,QLabel#m_pQLblHint{min-height:40px;}"
                  "QLabel#m_pQLblUnit{color:#FFFFFF;}"
                  "QLabel#m_pQLblHint{color:#81C3FF;}");

    setWindowTitle(tr("输入窗口"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // After accept() or reject() the dialog is deleted, so a caller must not read inputText() or
    // unitText() once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(m_pQPBtn1, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn1_clicked_Slot);
    connect(m_pQPBtn2, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn2_clicked_Slot);
    connect(m_pQPBtn3, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn3_clicked_Slot);
    connect(m_pQPBtn4, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn4_clicked_Slot);
    connect(m_pQPBtn5, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn5_clicked_Slot);
    connect(m_pQPBtn6, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn6_clicked_Slot);
    connect(m_pQPBtn7, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn7_clicked_Slot);
    connect(m_pQPBtn8, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn8_clicked_Slot);
    connect(m_pQPBtn9, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn9_clicked_Slot);
    connect(m_pQPBtn0, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtn0_clicked_Slot);
    connect(m_pQPBtnDot, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnDot_clicked_Slot);
    connect(m_pQPBtnNeg, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnNeg_clicked_Slot);
    connect(m_pQPBtnDel, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnDel_clicked_Slot);
    connect(m_pQPBtnU1, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnU1_clicked_Slot);
    connect(m_pQPBtnU2, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnU2_clicked_Slot);
    connect(m_pQPBtnU3, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnU3_clicked_Slot);
    connect(m_pQPBtnU4, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnU4_clicked_Slot);
    connect(m_pQPBtnU5, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnU5_clicked_Slot);
    connect(m_pQPBtnOK, &QPushButton::clicked, this, &CVirtualDigitKeyBoard::QPBtnOK_clicked_Slot);
    // Cancel goes straight to reject(), so no signal with a new input is sent.
    connect(m_pQPBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Kinds 2 to 10 map to rows 0 to 8; others give -1, which the table functions accept as outside
// the table.
int CVirtualDigitKeyBoard::unitRow() const
{
    return (m_iKind >= 2 && m_iKind <= 10) ? m_iKind - 2 : -1;
}

// Sets up the display line and the unit keys for the kind. It is called once from the constructor,
// after all widgets exist, and does not show keys again that an earlier kind would have hidden.
void CVirtualDigitKeyBoard::adaptToKind()
{
    m_pQLEditInput->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pQLEditInput->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_pQLEditInput->setFocusPolicy(Qt::NoFocus);
    m_pQLblUnit->setAlignment(Qt::AlignCenter);
    m_pQLblUnit->setFocusPolicy(Qt::NoFocus);
    m_pQLblUnit->setFixedWidth(120);
    m_pQLblHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pQLblHint->setAttribute(Qt::WA_TranslucentBackground);
    m_pQLblHint->hide();

    QPushButton* units[5] = {m_pQPBtnU1, m_pQPBtnU2, m_pQPBtnU3, m_pQPBtnU4, m_pQPBtnU5};
    const int row = unitRow();
    switch (m_iKind) {
    case 5:
    case 7:
    case 9:
        m_pQPBtnU1->setText(unitText(row, 0));
        for (int j = 1; j < 5; ++j)
            units[j]->hide();
        m_iPageCount = 1;
        m_iPage = 0;
        resize(480, 400);
        break;
    case 2:
        // Starts at column 1, so the four keys read GHz, MHz, kHz and Hz, and the fifth key is not
        // needed for paging.
        for (int j = 0; j < 4; ++j)
            units[j]->setText(unitText(row, j + 1));
        m_pQPBtnU5->hide();
        m_iPageCount = 1;
        m_iPage = 1;
        resize(480, 400);
        break;
    case 3:
    case 4:
    case 6:
    case 8:
    case 10:
        // Four units fit on a page: the six time units need 2 pages, the twelve of the other kinds
        // need 3. The fifth key turns the pages and shows the position, at first "More1/2" or
        // "More1/3".
        m_iPageCount = (m_iKind == 3 || m_iKind == 4) ? 2 : 3;
        m_iPage = 1;
        showUnitKeys(0);
        m_pQPBtnU5->setText(tr("More%1/%2").arg(m_iPage).arg(m_iPageCount));
        resize(480, 400);
        break;
    default:
        for (QPushButton* b : units)
            b->hide();
        // Without a unit the label is hidden too, but commitInput still appends its text, which
        // setInputText leaves empty for these kinds.
        m_pQLblUnit->hide();
        m_iPageCount = 0;
        m_iPage = 0;
        resize(360, 400);
        break;
    }
}

// U1..U4 show the columns from iFirstColumn on, as far as the kind offers units.
void CVirtualDigitKeyBoard::showUnitKeys(int iFirstColumn)
{
    QPushButton* units[4] = {m_pQPBtnU1, m_pQPBtnU2, m_pQPBtnU3, m_pQPBtnU4};
    const int n = unitCount(m_iKind);
    for (int j = 0; j < 4; ++j) {
        if (iFirstColumn + j < n) {
            units[j]->setText(unitText(unitRow(), iFirstColumn + j));
            // show() is needed because a shorter last page may have hidden this key. For time,
            // page 2 starts at column 4: U1 and U2 show ps and fs, while U3 and U4 are hidden
            // until page 1 returns.
            units[j]->show();
        } else {
            // From the first column beyond the count, this key and those after it.
            for (int k = j; k < 4; ++k)
                units[k]->hide();
            break;
        }
    }
}

// Call this on a newly built keypad, since the page turns below count from page 1. For kinds with
// a unit "-12,5mW" becomes the number "-12.5" and the unit "mW"; characters that are not digits,
// minus, point or comma go to the unit wherever they stand. Kinds below 2 keep the text whole.
void CVirtualDigitKeyBoard::setInputText(const QString& strText)
{
    QString strNumber;
    QString strUnit;
    if (m_iKind < 2) {
        strNumber = strText;
    } else {
        for (const QChar ch : strText) {
            if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '.')
                strNumber += ch;
            else if (ch == ',')
                strNumber += '.'; // A comma decimal mark stays with the number.
            else
                strUnit += ch;
        }
        // Opens the page that holds the current unit. Columns 4 to 7 are one turn away. For
        // columns 8 to 11 the page is first raised from 1 to 2, so the turn computes first column
        // 2 * 4 = 8 and ends on page 3. Columns 0 to 3 and an unknown unit (-1) stay on page 1.
        if (m_iKind == 6 || m_iKind == 8 || m_iKind == 10) {
            const int c = unitIndex(strUnit, unitRow());
            if (c >= 4 && c <= 7) {
                QPBtnU5_clicked_Slot();
            } else if (c >= 8 && c <= 11) {
                ++m_iPage;
                QPBtnU5_clicked_Slot();
            }
        }
    }
    m_pQLEditInput->setText(strNumber);
    m_pQLblUnit->setText(strUnit);
    // The selection comes after setText, which would drop it, and shows the user that the next
    // digit replaces the number.
    m_pQLEditInput->selectAll();
    m_bFresh = 1;
}

void CVirtualDigitKeyBoard::setRangeHint(const QString& strHint)
{
    // A bare "~" is a range with no limits on either side, so there is nothing to show.
    if (strHint == QLatin1String("~"))
        return;
    m_pQLblHint->setText(strHint);
    m_pQLblHint->show();
    m_pQLblHint->raise();
    // The label is the timer's context object: if the keypad is closed and deleted within the
    // three seconds, the call is dropped.
    QTimer::singleShot(kHintMs, m_pQLblHint, &QLabel::hide);
}

QString CVirtualDigitKeyBoard::inputText() const
{
    return m_pQLEditInput->text();
}

QString CVirtualDigitKeyBoard::unitText() const
{
    return m_pQLblUnit->text();
}

// Clears the old number once, at the first key of a new entry; later calls do nothing until
// setInputText sets the mark again.
void CVirtualDigitKeyBoard::startNewEntry()
{
    if (m_bFresh) {
        m_pQLEditInput->clear();
        m_bFresh = 0;
    }
}

void CVirtualDigitKeyBoard::sendKey(int iKey)
{
    // Qt codes of printable Latin keys equal their character codes, so the text can be made from
    // the key. Special keys such as Backspace lie above 0xFFFF and carry no text. The line edit
    // inserts the text, not the key code.
    const QString text = iKey < 0x10000 ? QString(QChar(iKey)) : QString();
    QKeyEvent ev(QEvent::KeyPress, iKey, Qt::NoModifier, text, false, 1);
    // sendEvent delivers at once and doesn't take ownership, so the event can live on the stack
    // and the field is already changed on return.
    QCoreApplication::sendEvent(m_pQLEditInput, &ev);
}

// Expects 0 to 9: the digit keys have consecutive codes, so d = 7 gives Qt::Key_7. Clearing must
// come before sending, or the new digit would be wiped out.
void CVirtualDigitKeyBoard::digit(int d)
{
    startNewEntry();
    sendKey(Qt::Key_0 + d);
}

// The ten digit slots differ only in the value they pass to digit(), which holds the common
// behaviour.
void CVirtualDigitKeyBoard::QPBtn1_clicked_Slot()
{
    digit(1);
}
void CVirtualDigitKeyBoard::QPBtn2_clicked_Slot()
{
    digit(2);
}
void CVirtualDigitKeyBoard::QPBtn3_clicked_Slot()
{
    digit(3);
}
void CVirtualDigitKeyBoard::QPBtn4_clicked_Slot()
{
    digit(4);
}
void CVirtualDigitKeyBoard::QPBtn5_clicked_Slot()
{
    digit(5);
}
void CVirtualDigitKeyBoard::QPBtn6_clicked_Slot()
{
    digit(6);
}
void CVirtualDigitKeyBoard::QPBtn7_clicked_Slot()
{
    digit(7);
}
void CVirtualDigitKeyBoard::QPBtn8_clicked_Slot()
{
    digit(8);
}
void CVirtualDigitKeyBoard::QPBtn9_clicked_Slot()
{
    digit(9);
}
void CVirtualDigitKeyBoard::QPBtn0_clicked_Slot()
{
    digit(0);
}

void CVirtualDigitKeyBoard::QPBtnDot_clicked_Slot()
{
    // A fresh entry is still all selected: the point replaces it and starts a new
    // number, even when the old one held a point. Otherwise an entry never takes a
    // second point.
    if (m_bFresh) {
        m_bFresh = 0;
        // The sign key can rewrite a fresh number with setText, which drops the selection but
        // keeps the mark. Selecting again makes the point replace the number in that case too.
        m_pQLEditInput->selectAll();
        sendKey(Qt::Key_Period);
    } else if (!m_pQLEditInput->text().contains('.')) {
        sendKey(Qt::Key_Period);
    }
}

void CVirtualDigitKeyBoard::QPBtnNeg_clicked_Slot()
{
    const QString text = m_pQLEditInput->text();
    if (text.isEmpty()) {
        // The start of a negative number: the digits that follow extend it instead of
        // replacing it as they would replace a fresh entry, and a second sign key
        // leaves the lone "-" as it is.
        m_pQLEditInput->setText("-");
        m_bFresh = 0;
        return;
    }
    bool ok = false;
    double v = text.toDouble(&ok);
    // Text that is not yet a number, such as a lone "-" or ".", is treated as zero.
    if (!ok)
        v = 0;
    // Zero gets no sign. A fresh "0" is cleared instead, so a second press finds an empty field
    // and starts with "-"; a zero the user has typed stays as it is.
    if (JudgeFloatIsEqualOrNot(v, 0.0)) {
        startNewEntry();
    } else if (text.startsWith('-')) {
        // Changing the sign edits the text, not the value, so the digits stay as typed: "-12.50"
        // becomes "12.50" and back. A fresh number remains fresh, and the next digit still
        // replaces it.
        m_pQLEditInput->setText(text.mid(1));
    } else {
        m_pQLEditInput->setText("-" + text);
    }
}

void CVirtualDigitKeyBoard::QPBtnDel_clicked_Slot()
{
    // A fresh number is removed whole, which leaves nothing for Backspace; an entry in progress
    // loses one character.
    startNewEntry();
    if (!m_pQLEditInput->text().isEmpty())
        sendKey(Qt::Key_Backspace);
}

// A unit key also finishes the entry. The number is not converted: with "5" in the field and MHz
// shown, the GHz key sends "5GHz".
void CVirtualDigitKeyBoard::unitKey(QPushButton* pBtn)
{
    m_pQLblUnit->setText(pBtn->text());
    commitInput();
}

void CVirtualDigitKeyBoard::QPBtnU1_clicked_Slot()
{
    unitKey(m_pQPBtnU1);
}
void CVirtualDigitKeyBoard::QPBtnU2_clicked_Slot()
{
    unitKey(m_pQPBtnU2);
}
void CVirtualDigitKeyBoard::QPBtnU3_clicked_Slot()
{
    unitKey(m_pQPBtnU3);
}
void CVirtualDigitKeyBoard::QPBtnU4_clicked_Slot()
{
    unitKey(m_pQPBtnU4);
}

// Turns to the next page of units and wraps from the last to the first. It also serves
// setInputText, which uses it to reach the page of the current unit.
void CVirtualDigitKeyBoard::QPBtnU5_clicked_Slot()
{
    if (m_iPageCount > 1) {
        if (m_iPage >= m_iPageCount) {
            m_iPage = 1;
            showUnitKeys(0);
        } else {
            // Taken before the increment, as the pages count from 1: leaving page 1 gives first
            // column 4, leaving page 2 gives 8.
            const int first = m_iPage * 4;
            ++m_iPage;
            showUnitKeys(first);
        }
        m_pQPBtnU5->setText(tr("More%1/%2").arg(m_iPage).arg(m_iPageCount));
    }
    // Turning pages is not an entry, so a fresh number stays marked and selected.
    if (m_bFresh)
        m_pQLEditInput->selectAll();
}

// OK keeps the unit shown in the label, unlike the unit keys, which replace it first.
void CVirtualDigitKeyBoard::QPBtnOK_clicked_Slot()
{
    commitInput();
}

void CVirtualDigitKeyBoard::commitInput()
{
    // The signal goes out before accept(), while the widgets still exist. The text is passed on
    // unchecked, so an empty field sends only the unit and the receiver has to parse whatever
    // arrives.
    emit SendNewInputToCustomLin(m_pQLEditInput->text() + m_pQLblUnit->text());
    accept();
}
