/*
 * Builds the gallery's samples of input controls, buttons, tables, indicators, docks, delegates
 * and keypads. The make functions create a widget without a parent, fill it with fixed sample
 * values and return it to the caller, which then owns it. addControlEntries only stores these
 * functions, so nothing is built until an entry's make is called. Texts are picked by galleryText
 * during that call, so a language change shows only in widgets built afterwards.
 */
#include "Gallery.h"

#include "CBattery.h"
#include "CBatteryDisp.h"
#include "CCustomTabBar.h"
#include "CDigitalInput.h"
#include "CItemDelegateChk.h"
#include "CItemDelegateCmb.h"
#include "CItemDelegateIcon.h"
#include "CItemDelegateIp.h"
#include "CItemDelegateRead.h"
#include "CItemDelegateSpin.h"
#include "CTvPmComboBox.h"
#include "CTvPmDBLSpin.h"
#include "CTvPmDock.h"
#include "CTvPmFreezeTable.h"
#include "CTvPmMultiCmb.h"
#include "CTvPmOngoing.h"
#include "CTvPmPushBtn.h"
#include "CTvPmRadioBtn.h"
#include "CTvPmSpinBox.h"
#include "CTvPmSwitch.h"
#include "CTvPmTabBtn.h"
#include "CVirtualDigitKeyBoard.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The dark content area of the program's panels, with white captions.
const char* const kPanelStyle = "QFrame#GalleryPanel{ background-color: #002341; }"
                                "QFrame#GalleryPanel > QLabel{ color: white; }";

// The object name has to match the id selector in kPanelStyle, or the panel loses its dark
// background. The label rule there uses the child selector, so it reaches direct children only.
QFrame* makePanel(int w, int h)
{
    auto* panel = new QFrame;
    panel->setObjectName("GalleryPanel");
    panel->setStyleSheet(kPanelStyle);
    panel->resize(w, h);
    return panel;
}

// Sets its own white text colour, so it stays readable on the dark panel without relying on the
// parent's style rules.
QLabel* caption(const char* cn, const char* en, QWidget* parent)
{
    auto* l = new QLabel(galleryText(cn, en), parent);
    l->setStyleSheet("color: white;");
    return l;
}

// Stacks number fields, radio rows and a multi-column chooser in one form, with each control in a
// different configuration.
QWidget* makeInputPanel()
{
    QFrame* panel = makePanel(520, 300);
    auto* form = new QFormLayout(panel);

    auto* freq = new CTvPmDBLSpin(panel);
    freq->addUnits({"THz", "GHz", "MHz", "kHz", "Hz"});
    // Index 4 of the list is Hz, the unit without a prefix, in which the value 2.45e9 (2.45 GHz)
    // is given. A change to the unit list has to move this index too.
    freq->m_iUnitOffset = 4;
    freq->setRange(0, 1000);
    freq->setValue(2.45e9);
    form->addRow(caption("频率:", "Frequency:", panel), freq);

    auto* power = new CTvPmDBLSpin(panel);
    power->addUnits({"MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"});
    // Here the unit without a prefix is W, at index 2; the value 12.5e-6 is 12.5 uW, two entries
    // further down the list.
    power->m_iUnitOffset = 2;
    power->setRange(0, 1000);
    power->setValue(12.5e-6);
    form->addRow(caption("功率:", "Power:", panel), power);

    auto* level = new CTvPmDBLSpin(panel);
    level->addUnit("dBm");
    level->m_pQDSpin->setDecimals(2);
    // The range is set before the value because a Qt spin box clamps a value to its current range,
    // and the default range starts at 0, which would not admit -23.5.
    level->setRange(-100, 30);
    level->setValue(-23.5);
    form->addRow(caption("参考电平:", "Reference:", panel), level);

    auto* readOnly = new CTvPmDBLSpin(panel);
    readOnly->addUnit("dB");
    readOnly->setValue(3.0);
    readOnly->setReadOnly(true);
    form->addRow(caption("只读:", "Read only:", panel), readOnly);

    auto* radio = new CTvPmRadioBtn(panel);
    radio->addButton(galleryText("自动", "Auto"));
    radio->addButton(galleryText("上升", "Rise"));
    radio->addButton(galleryText("下降", "Fall"));
    radio->addButton(galleryText("双沿", "Both"));
    radio->setValue(1);
    radio->setMinimumHeight(28);
    form->addRow(caption("触发沿:", "Edge:", panel), radio);

    auto* onOff = new CTvPmRadioBtn(panel);
    onOff->addButton(galleryText("开", "On"));
    onOff->addButton(galleryText("关", "Off"));
    onOff->setValue(0);
    // The selected button and the disabled one have different indexes, 0 and 1, so both looks
    // appear in the same row.
    onOff->setButtonEnabled(1, false);
    onOff->setMinimumHeight(28);
    form->addRow(caption("禁用项:", "Disabled:", panel), onOff);

    // The columns read as an expression: channel, average or peak, operator, second channel.
    // Entries are numbered in the order they are added, and column 3 starts with CH2 so that its
    // first entry differs from that of column 0.
    auto* multi = new CTvPmMultiCmb(panel);
    for (const char* c : {"CH1", "CH2", "CH3"})
        multi->addItem(0, c);
    multi->addItem(1, galleryText("平均", "Avg"));
    multi->addItem(1, galleryText("峰值", "Peak"));
    for (const char* c : {"+", "-", "/"})
        multi->addItem(2, c);
    for (const char* c : {"CH2", "CH1"})
        multi->addItem(3, c);
    // The column comes first, as in addItem: entry 1 of column 2 is the minus sign.
    multi->setCurrentIndex(2, 1);
    form->addRow(caption("数学:", "Math:", panel), multi);
    return panel;
}

// Shows contrasting states next to each other: an enabled and a disabled push button, then a
// switch that is on and one that is off.
QWidget* makeButtonPanel()
{
    QFrame* panel = makePanel(440, 200);
    auto* grid = new QGridLayout(panel);
    auto* push = new CTvPmPushBtn(galleryText("清零", "Zero"), panel);
    push->setMinimumHeight(30);
    grid->addWidget(push, 0, 0);
    auto* pushOff = new CTvPmPushBtn(galleryText("校准", "Calibrate"), panel);
    pushOff->setEnabled(false);
    pushOff->setMinimumHeight(30);
    grid->addWidget(pushOff, 0, 1);

    auto* swOn = new CTvPmSwitch(true, panel);
    swOn->setTexts(galleryText("开", "ON"), galleryText("关", "OFF"));
    swOn->setFixedSize(64, 26);
    grid->addWidget(swOn, 1, 0);
    auto* swOff = new CTvPmSwitch(false, panel);
    swOff->setTexts(galleryText("开", "ON"), galleryText("关", "OFF"));
    swOff->setFixedSize(64, 26);
    grid->addWidget(swOff, 1, 1);

    auto* spin = new CTvPmSpinBox(panel);
    spin->setRange(1, 1024);
    spin->setValue(16);
    grid->addWidget(spin, 2, 0);
    auto* cmb = new CTvPmComboBox(panel);
    cmb->addItems({galleryText("连续", "Continuous"), galleryText("单次", "Single")});
    grid->addWidget(cmb, 2, 1);
    return panel;
}

// The flag selects the set of texts and is also passed to the button. The Chinese texts break
// after each character and so stand upright, while the English words are left in one piece.
QWidget* makeTabButtons(bool rightSide)
{
    QFrame* panel = makePanel(360, 140);
    auto* lay = new QHBoxLayout(panel);
    const char* cn[] = {"通\n用\n设\n置", "触\n发\n设\n置", "测\n量\n设\n置", "扩\n展\n设\n置"};
    const char* en[] = {"General", "Trigger", "Measure", "Extended"};
    const char* cnL[] = {"脉\n冲\n参\n数", "门\n参\n数", "标\n记\n参\n数", "统\n计\n参\n数"};
    const char* enL[] = {"PULSE", "GATE", "MARK", "CCDF"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new CTvPmTabBtn(rightSide ? galleryText(cn[i], en[i]) : galleryText(cnL[i], enL[i]), panel,
                                  rightSide);
        // Appends to the button's own style sheet, since setStyleSheet replaces the whole text and
        // would drop what the button set for itself.
        b->setStyleSheet(b->styleSheet() + "QPushButton{color:white;}");
        b->setFixedSize(80, 120);
        // Button 0 is checked, 1 and 2 stay plain and 3 is disabled, which puts three looks in one
        // picture.
        b->setChecked(i == 0);
        if (i == 3)
            b->setEnabled(false);
        lay->addWidget(b);
    }
    return panel;
}

// The two bars differ only in the second argument of setRotateType, so the effect of that flag can
// be compared directly.
QWidget* makeTabBar()
{
    QFrame* panel = makePanel(320, 180);
    auto* lay = new QHBoxLayout(panel);
    for (bool rotate90 : {true, false}) {
        auto* bar = new CCustomTabBar(panel);
        bar->setStyleSheet(
            "QTabBar::tab{color:white;background:#00376F;border:1px solid #66B2FF;padding:4px;}"
            "QTabBar::tab:selected{background:#0062BD;}");
        bar->addTab("PULSE");
        bar->addTab("GATE");
        bar->addTab("CCDF");
        bar->setRotateType(false, rotate90);
        lay->addWidget(bar);
    }
    return panel;
}

// The six item names in column 0 repeat over twelve rows through r % 6. The other cells name their
// position: row 0, column 1 reads "CH1 / 1" and row 11, column 5 reads "CH5 / 12".
QWidget* makeFreezeTable()
{
    auto* model = new QStandardItemModel(12, 6);
    const char* items[] = {"型号", "序列号", "固件版本", "频率范围", "功率范围", "接口"};
    const char* itemsEn[] = {"Model", "Serial", "Firmware", "Frequency", "Power", "Interface"};
    for (int r = 0; r < 12; ++r) {
        model->setItem(r, 0, new QStandardItem(galleryText(items[r % 6], itemsEn[r % 6])));
        for (int c = 1; c < 6; ++c)
            model->setItem(r, c, new QStandardItem(QString("CH%1 / %2").arg(c).arg(r + 1)));
    }
    auto* t = new CTvPmFreezeTable(model);
    // The model has to exist before the table, so it starts without a parent. Qt views do not take
    // ownership of a model; this line makes it go away with the table.
    model->setParent(t);
    t->setFrozen(-1, 0);
    t->hideVerticalHeaders();
    t->resize(420, 240);
    t->horizontalScrollBar()->setValue(120);
    return t;
}

QWidget* makeIndicators()
{
    QFrame* panel = makePanel(460, 160);
    auto* grid = new QGridLayout(panel);
    struct SCase
    {
        int state;
        double percent;
    };
    // Three charge levels under state 0 and one sample each for states 1 and -1.
    const SCase cases[] = {{1, 37}, {0, 15}, {0, 8}, {0, 80}, {-1, 0}};
    for (int i = 0; i < 5; ++i) {
        auto* b = new CBattery(panel);
        b->setMinimumSize(100, 34);
        b->setStatus(cases[i].state, cases[i].percent);
        // Three cells to a row: case 4 lands in row 1, column 1, which leaves column 2 of that row
        // free for the busy indicator below.
        grid->addWidget(b, i / 3, i % 3);
    }
    auto* busy = new CTvPmOngoing(panel);
    busy->setColor(QColor("#66B2FF"));
    busy->start();
    // The steps are called directly, because no timer can fire before control returns to the event
    // loop.
    busy->slot_rotate();
    busy->slot_rotate();
    grid->addWidget(busy, 1, 2);
    // The live display of this machine's power supply.
    auto* disp = new CBatteryDisp(panel);
    // Takes row 2 across the three columns. Its content depends on the machine, so pictures of
    // this entry can differ between computers.
    grid->addWidget(disp, 2, 0, 1, 3);
    return panel;
}

// Pairs a dock with a title on the left with a scrolling dock without one on the right, around a
// central label.
QWidget* makeDocks()
{
    auto* win = new QMainWindow;
    win->setStyleSheet("QMainWindow{background:#002341;} QLabel{color:white;}");
    auto* d1 = new CTvPmDock(win);
    d1->setWindowTitle(galleryText("导航栏", "Navigation"));
    d1->setContentWidget(new QLabel("USB-PM 1234"));
    auto* d2 = new CTvPmDock(win);
    auto* inner = new QLabel(galleryText("通用设置", "General settings"));
    // Taller than the 240 pixels of the window, so the content cannot fit and the dock has to
    // scroll.
    inner->setMinimumHeight(300);
    d2->setScrollWidgetNoTitle(inner);
    win->addDockWidget(Qt::LeftDockWidgetArea, d1);
    win->addDockWidget(Qt::RightDockWidgetArea, d2);
    win->setCentralWidget(new QLabel(galleryText("测量窗口", "Measurement")));
    win->resize(480, 240);
    return win;
}

// Gives each of the five columns its own delegate, over cell data chosen to suit it. One cell is
// left in edit mode so that an editor is visible as well.
QWidget* makeDelegates()
{
    auto* model = new QStandardItemModel(4, 5);
    const char* hosts[] = {"192.168.0.10", "10.0.0.2", "172.16.1.1", "127.0.0.1"};
    for (int r = 0; r < 4; ++r) {
        auto* chk = new QStandardItem(QString("PM%1").arg(r + 1));
        // The flag is stored under Qt::UserRole, separate from the item's text; rows 0 and 2 get
        // true.
        chk->setData(r % 2 == 0, Qt::UserRole);
        model->setItem(r, 0, chk);
        model->setItem(r, 1, new QStandardItem(hosts[r]));
        // Yields 5, 10, 15 and 20, inside the 1 to 100 range given to the spin delegate below.
        model->setItem(r, 2, new QStandardItem(QString::number(5 * (r + 1))));
        // These texts must be among the choices given to the combo box delegate for this column.
        model->setItem(r, 3, new QStandardItem(r % 2 ? "GHz" : "MHz"));
        model->setItem(r, 4, new QStandardItem(galleryText("只读", "read only")));
    }
    model->setHorizontalHeaderLabels({galleryText("选择", "Pick"), galleryText("地址", "Address"),
                                      galleryText("次数", "Count"), galleryText("单位", "Unit"),
                                      galleryText("状态", "State")});
    auto* view = new QTableView;
    model->setParent(view);
    view->setModel(model);
    // A view does not own its delegates; passing the view as parent is what frees them with it.
    view->setItemDelegateForColumn(0, new CItemDelegateChk(view));
    view->setItemDelegateForColumn(1, new CItemDelegateIp(view));
    view->setItemDelegateForColumn(2, new CItemDelegateSpin(1, 100, view));
    view->setItemDelegateForColumn(3, new CItemDelegateCmb({"MHz", "GHz"}, view));
    view->setItemDelegateForColumn(4, new CItemDelegateRead(view));
    QPixmap pm(14, 14);
    // A new pixmap has undefined content, so it is cleared before the circle is drawn.
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before pm is handed to the delegate; a pixmap should
        // not be used elsewhere while it is being painted on.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(50, 205, 51));
        p.setPen(Qt::NoPen);
        // A 12 pixel circle at offset 1 leaves a one pixel margin in the 14 pixel picture for the
        // smoothed edge.
        p.drawEllipse(1, 1, 12, 12);
    }
    view->horizontalHeader()->setStretchLastSection(true);
    view->resize(520, 200);
    view->setCurrentIndex(model->index(1, 3));
    // Opens the editor on the "GHz" cell. This works only after the column delegates are
    // installed, because the delegate creates the editor.
    view->edit(model->index(1, 3));
    // A fifth row shows the picture delegate across the row.
    model->insertRow(4);
    // Where a row and a column both have a delegate, Qt uses the row's, so the column delegates
    // above do not apply in this row.
    view->setItemDelegateForRow(4, new CItemDelegateIcon(pm, view));
    return view;
}

// The kind numbers match those passed to CDigitalInput in makeDigitInputs, for example 2 with a
// frequency and 5 with a level in dBm. A null hint leaves the keypad's range hint as it is.
QWidget* makeKeypad(int kind, const char* text, const char* hint)
{
    auto* kb = new CVirtualDigitKeyBoard(kind);
    // Closing must not delete the keypad, since the caller still holds the returned pointer.
    kb->setAttribute(Qt::WA_DeleteOnClose, false);
    kb->setInputText(text);
    if (hint)
        kb->setRangeHint(hint);
    return kb;
}

// Three fields are filled through applyKeypadInput with a number and unit as one text; the delay
// and the count go through setValue instead.
QWidget* makeDigitInputs()
{
    QFrame* panel = makePanel(420, 230);
    auto* form = new QFormLayout(panel);
    auto* freq = new CDigitalInput(2, panel);
    freq->applyKeypadInput("2400MHz");
    form->addRow(caption("频率:", "Frequency:", panel), freq);
    auto* level = new CDigitalInput(5, panel);
    level->applyKeypadInput("-20dBm");
    form->addRow(caption("电平:", "Level:", panel), level);
    auto* power = new CDigitalInput(6, panel);
    power->applyKeypadInput("12.5uW");
    form->addRow(caption("功率:", "Power:", panel), power);
    auto* time = new CDigitalInput(3, panel);
    time->setValue(20, 2);
    form->addRow(caption("延时:", "Delay:", panel), time);
    auto* count = new CDigitalInput(1, panel);
    count->setValue(64, 0);
    form->addRow(caption("平均次数:", "Averages:", panel), count);
    for (CDigitalInput* f : {freq, level, power, time, count})
        f->setFocusPolicy(Qt::NoFocus); // the gallery shows them; no keypad on show
    return panel;
}

} // namespace

// Input controls, buttons, tables, indicators, delegates and keypad.
void addControlEntries(QList<GalleryEntry>& entries)
{
    entries << GalleryEntry{"ctrl_inputs", makeInputPanel};
    entries << GalleryEntry{"ctrl_buttons", makeButtonPanel};
    // An entry's make takes no arguments, so functions with parameters are wrapped in a lambda
    // that fixes them.
    entries << GalleryEntry{"ctrl_tabbtn_right", [] { return makeTabButtons(true); }};
    entries << GalleryEntry{"ctrl_tabbtn_left", [] { return makeTabButtons(false); }};
    entries << GalleryEntry{"ctrl_tabbar", makeTabBar};
    entries << GalleryEntry{"ctrl_freezetable", makeFreezeTable};
    entries << GalleryEntry{"ctrl_indicators", makeIndicators};
    entries << GalleryEntry{"ctrl_docks", makeDocks};
    entries << GalleryEntry{"ctrl_delegates", makeDelegates};
    entries << GalleryEntry{"ctrl_keypad_integer", [] { return makeKeypad(1, "64", "1~\n1024"); }};
    entries << GalleryEntry{"ctrl_keypad_frequency",
                            [] { return makeKeypad(2, "2.400GHz", "10.000MHz~\n18.000GHz"); }};
    entries << GalleryEntry{"ctrl_keypad_power", [] { return makeKeypad(6, "12.500uW", nullptr); }};
    entries << GalleryEntry{"ctrl_keypad_dbm", [] { return makeKeypad(5, "-20.000dBm", "~"); }};
    entries << GalleryEntry{"ctrl_digitinput", makeDigitInputs};
}
