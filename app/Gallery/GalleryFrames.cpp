/*
 * Builds the gallery's samples of window frames, message boxes, tips, progress, labels, lamps and
 * window areas, plus a sheet of the resource pictures. addFrameEntries registers a name and a
 * function for each sample; the widget is created only when that function is called, in the
 * language current at that moment. Widgets that are not windows are placed on a styled host frame
 * from makeHost. Dialogs are returned without being executed, so showing them is left to the
 * caller.
 */
#include "Gallery.h"

#include "CCustomMsgBox.h"
#include "CTvPmDialog.h"
#include "CTvPmLabel.h"
#include "CTvPmMdiArea.h"
#include "CTvPmMsgBox.h"
#include "CTvPmPilotLamp.h"
#include "CTvPmProgress.h"
#include "CTvPmTip.h"
#include "CTvPmTitleBar.h"
#include "CTvPmWindow.h"
#include "PaintLabel.h"

#include <QDirIterator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The frame rule is bound to the object name set in makeHost. The label rule has no such limit and
// colours labels at any depth below the host, unless a label has a style of its own.
const char* const kHostStyle =
    "QFrame#GalleryHost{    border: 4px solid #66B2FF;    border-radius: 10px;    background-color: "
    "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #004286,stop:1 #00376F);}"
    "QLabel{ color: white; }";

// A framed backdrop for widgets that are not windows themselves.
QFrame* makeHost(int w, int h)
{
    auto* host = new QFrame;
    host->setObjectName("GalleryHost");
    host->setStyleSheet(kHostStyle);
    host->resize(w, h);
    return host;
}

// Derives from the dialog to fill it from inside: the title bar and the main frame are inherited
// members, already built when this constructor body runs. Content belongs on m_pQFrmMain, which
// gets the form layout. The address is only sample text in a line edit; nothing connects to it.
class CGalleryDialog : public CTvPmDialog
{
public:
    CGalleryDialog()
    {
        m_pTitleBar->setTitle(galleryText("连接设备", "Connect device"));
        m_pTitleBar->setIcon(":/image/images/message/info.png");
        auto* form = new QFormLayout(m_pQFrmMain);
        auto* name = new QLabel(galleryText("地址:", "Address:"), m_pQFrmMain);
        name->setStyleSheet("color: white;");
        form->addRow(name, new QLineEdit("TCPIP0::127.0.0.1::5025::SOCKET", m_pQFrmMain));
    }
};

// Takes both languages and picks one while building, so the entries below can pass their texts as
// plain literals.
QWidget* makeMsgBox(int kind, const char* titleCn, const char* titleEn, const char* textCn,
                    const char* textEn, QDialogButtonBox::StandardButtons buttons)
{
    return new CTvPmMsgBox(kind, galleryText(titleCn, titleEn), galleryText(textCn, textEn), buttons);
}

// Fills an area with the given number of labelled windows and lays them out by kind. The names
// repeat after five windows through i % 5.
QWidget* makeMdi(int windows, int kind)
{
    auto* area = new CTvPmMdiArea;
    area->setStyleSheet("QMdiArea{background-color: #002341;}");
    area->resize(600, 400);
    static const char* const names[][2] = {
        {"功率", "Power"}, {"脉冲", "Pulse"}, {"CCDF", "CCDF"}, {"历史", "History"}, {"通道5", "Channel 5"}};
    for (int i = 0; i < windows; ++i) {
        auto* view = new QLabel(galleryText(names[i % 5][0], names[i % 5][1]));
        view->setAlignment(Qt::AlignCenter);
        view->setStyleSheet("background: #00376F; color: white;");
        area->addWindow(view, Qt::FramelessWindowHint);
    }
    // Lays the windows out again whenever the area reports a change. The lambda copies area and
    // kind because it outlives this function, and area as the context object ends the connection
    // when the area is destroyed.
    QObject::connect(area, &CTvPmMdiArea::signal_mdiAreaChanged, area,
                     [area, kind]() { area->arrangeWindows(kind); });
    // The connection was made after the windows were added, so it missed any signal sent by then;
    // the first layout is therefore requested directly.
    area->arrangeWindows(kind);
    return area;
}

} // namespace

void addFrameEntries(QList<GalleryEntry>& entries)
{
    entries.append({"TitleBar", []() -> QWidget* {
                        // The title bar is not a window of its own, so it sits in a low host
                        // frame. Its layout leaves 8 pixels at the sides, 4 below and none above.
                        QFrame* host = makeHost(420, 44);
                        auto* bar = new CTvPmTitleBar(host);
                        bar->setTitle(galleryText("功率计", "Power meter"));
                        bar->setIcon(":/image/right/pm.ico");
                        bar->setButtonHints(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                            Qt::WindowCloseButtonHint);
                        auto* box = new QVBoxLayout(host);
                        box->setContentsMargins(8, 0, 8, 4);
                        box->addWidget(bar);
                        return host;
                    }});
    entries.append({"Dialog", []() -> QWidget* { return new CGalleryDialog; }});
    entries.append({"DialogEmpty", []() -> QWidget* { return new CTvPmDialog; }});
    entries.append({"Window", []() -> QWidget* {
                        auto* w = new CTvPmWindow;
                        w->setTitle(galleryText("错误列表", "Error list"));
                        w->setTitleIcon(":/image/images/icon/error.png");
                        w->resize(520, 520);
                        return w;
                    }});
    entries.append({"MsgBoxInfo", []() {
                        return makeMsgBox(EMBK_INFO, "提示", "Tip", "设置已保存。",
                                          "The settings were saved.", QDialogButtonBox::Ok);
                    }});
    entries.append({"MsgBoxWarn", []() {
                        return makeMsgBox(EMBK_WARN, "警告", "Warning", "没有可用的设备!",
                                          "No device is available!", QDialogButtonBox::Ok);
                    }});
    entries.append({"MsgBoxError", []() {
                        return makeMsgBox(EMBK_ERROR, "错误", "Error", "读取文件失败。",
                                          "Reading the file failed.",
                                          QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
                    }});
    entries.append({"MsgBoxQuestion", []() {
                        return makeMsgBox(EMBK_QUESTION, "提示", "Tip", "确定要复位仪器吗?",
                                          "Do you really want to reset the instrument?",
                                          QDialogButtonBox::Yes | QDialogButtonBox::No);
                    }});
    entries.append({"MsgBoxLong", []() {
                        // A message of several sentences shows how the box copes with text far
                        // longer than one line.
                        return makeMsgBox(
                            EMBK_WARN, "警告", "Warning",
                            "仪器连接已断开，请检查网络连接、电源和仪器的远程设置，然后重新连接仪器。"
                            "未保存的测量数据已经写入历史文件。",
                            "The connection to the instrument was lost. Check the network connection, the "
                            "power supply and the remote settings of the instrument, then connect it again. "
                            "Measurement data not yet saved was written to the history file.",
                            QDialogButtonBox::Ok);
                    }});
    entries.append({"MsgBoxNoButton", []() {
                        // NoButton is an empty set, so this box shows the layout of a message that
                        // offers nothing to press.
                        return makeMsgBox(0, "提示", "Tip", "正在搜索仪器...", "Searching for instruments...",
                                          QDialogButtonBox::NoButton);
                    }});
    entries.append({"MsgBoxIconAbove", []() -> QWidget* {
                        auto* box = new CTvPmMsgBox(EMBK_WARN, galleryText("警告", "Warning"),
                                                    galleryText("输入功率过载!", "Input power overload!"),
                                                    QDialogButtonBox::Ok);
                        // Replaces the picture after construction and then changes its position;
                        // the other boxes keep the place the class gives it.
                        box->setIcon(":/image/images/message/warn_big.png");
                        box->setIconPosition(1);
                        return box;
                    }});
    entries.append({"CustomMsgBox", []() -> QWidget* {
                        auto* box = new CCustomMsgBox(
                            galleryText("错误", "Error"),
                            galleryText("参数超出范围。", "Parameter out of range."), nullptr,
                            ":/image/images/message/error.png", galleryText("确定", "OK"));
                        // Adds a second text to the one given to the constructor, to show both in
                        // one box.
                        box->appendText(galleryText("请重新输入。", "Please enter it again."));
                        return box;
                    }});
    entries.append({"Tip", []() -> QWidget* {
                        auto* tip = new CTvPmTip;
                        // A modal window would block input to the rest of the gallery while it is
                        // on show; the progress window below is set the same way.
                        tip->setWindowModality(Qt::NonModal);
                        tip->setIcon(":/image/images/message/warn_big.png");
                        // The markup makes this rich text, so colour and weight come from the
                        // string itself and not from a style sheet.
                        tip->setText("<font color='#FF4040'><b>" +
                                     galleryText("输入过载!", "Input overload!") + "</b></font>");
                        // The first detail text is set and the second appended, which shows the
                        // tip with two sources at once.
                        tip->setDetailText("USB-PM-1001 " + galleryText("通道1", "Channel 1"));
                        tip->appendDetailText("LAN-PM-2002 " + galleryText("通道2", "Channel 2"));
                        tip->resize(320, 260);
                        return tip;
                    }});
    entries.append(
        {"Progress", []() -> QWidget* {
             auto* p = new CTvPmProgress(
                 galleryText("仪器复位", "Instrument reset"), ":/image/images/icon/warn.png",
                 galleryText("正在复位仪器，请稍候...", "Resetting the instrument, please wait..."), 0, 100);
             p->setWindowModality(Qt::NonModal);
             // Sets the inner bar directly: 40 in the range 0 to 100 leaves it two fifths full, a
             // fixed state for the picture.
             p->progressBar()->setValue(40);
             return p;
         }});
    entries.append({"Label", []() -> QWidget* {
                        QFrame* host = makeHost(360, 120);
                        // Both label rules are type selectors of equal weight, so the appended one
                        // wins for CTvPmLabel. The cast to QString is needed because two character
                        // pointers cannot be added.
                        host->setStyleSheet(QString(kHostStyle) + "CTvPmLabel{ color: #FFD24A; }");
                        auto* value = new CTvPmLabel(host);
                        value->m_bFitAsNumber = true;
                        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                        auto* unit = new CTvPmLabel(host);
                        unit->m_bFitAsNumber = true;
                        unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                        auto* row = new QHBoxLayout(host);
                        // The stretch factors 3 and 1 give the number about three quarters of the
                        // width. With the number aligned right and the unit left, the two meet at
                        // the border between them.
                        row->addWidget(value, 3);
                        row->addWidget(unit, 1);
                        value->setText("-12.345");
                        unit->setText("dBm");
                        return host;
                    }});
    entries.append({"PilotLamp", []() -> QWidget* {
                        QFrame* host = makeHost(120, 60);
                        auto* on = new CTvPmPilotLamp(host);
                        auto* off = new CTvPmPilotLamp(host);
                        // One direct call moves the second lamp on from its initial state, so it
                        // can be compared with the untouched first one without waiting for a
                        // timer.
                        off->slot_blink();
                        auto* row = new QHBoxLayout(host);
                        row->addWidget(on);
                        row->addWidget(off);
                        return host;
                    }});
    entries.append({"PaintLabel", []() -> QWidget* {
                        QFrame* host = makeHost(400, 120);
                        auto* label = new PaintLabel(host);
                        label->setPaintText("-23.45 dBm");
                        label->setPen(QPen(QColor("#66B2FF")));
                        label->setBrush(QColor("#FFFFFF"));
                        // No layout is used here. The label is 600 pixels high in a host of 120,
                        // and a child is clipped to its parent, so only its top fifth is visible.
                        label->setGeometry(0, 0, 400, 600);
                        return host;
                    }});
    // Registers MdiArea1 to MdiArea4, with one to four windows. The lambda captures n by value
    // because it runs long after the loop has ended; a reference would dangle.
    for (int n = 1; n <= 4; ++n)
        entries.append({QString("MdiArea%1").arg(n), [n]() { return makeMdi(n, 0); }});
    // The fifth window and layout kind 3 set this entry apart from the ones registered in the
    // loop.
    entries.append({"MdiAreaSquare5", []() { return makeMdi(5, 3); }});
    entries.append({"Pictures", []() -> QWidget* {
                        // Every picture of the resources at its own size, for review.
                        QFrame* host = makeHost(0, 0);
                        // The host starts at size 0 by 0; once it is shown, the grid's minimum
                        // size makes it as large as the pictures need.
                        auto* grid = new QGridLayout(host);
                        QStringList paths;
                        QDirIterator it(":/image", QDirIterator::Subdirectories);
                        while (it.hasNext()) {
                            // next() has to come first, because fileInfo() describes the entry
                            // that it just returned.
                            const QString path = it.next();
                            // Directories are listed by the iterator too and are skipped, as are
                            // pictures with "/about/" in their path.
                            if (!it.fileInfo().isDir() && !path.contains("/about/"))
                                paths << path;
                        }
                        // The iterator promises no particular order; sorting keeps each picture in
                        // the same cell from run to run while the resources are unchanged.
                        paths.sort();
                        int i = 0;
                        for (const QString& path : paths) {
                            auto* label = new QLabel(host);
                            label->setPixmap(QPixmap(path));
                            // The tooltip gives the resource path, the only way to tell which file
                            // a cell shows.
                            label->setToolTip(path);
                            label->setAlignment(Qt::AlignCenter);
                            label->setStyleSheet("background: #002341;");
                            // Ten pictures to a row: number 23 goes to row 2, column 3.
                            grid->addWidget(label, i / 10, i % 10);
                            ++i;
                        }
                        return host;
                    }});
}
