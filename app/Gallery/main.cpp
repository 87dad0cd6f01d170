// vt_gallery: shows every framework widget. Under the offscreen platform with
// "--out DIR" it writes DIR/<entry>_<cn|en>_<100|200>.png for each widget, checks
// that every label and button text fits its widget, and exits with 3 when one does
// not. Options: --only frames|controls|display|settings|mainwnd|support|cffdo|service,
// --scale 100|200 (the 200% pass runs as a child process with QT_SCALE_FACTOR=2).

#include "CTvPmTabBtn.h"
#include "Gallery.h"
#include "TvPmStyleFile.h"
#include "VtResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cstdio>

namespace {
// Zero is Chinese and 1 is English. It changes together with vtInstallLanguage, and galleryText
// reads it at the moment of the call, so a text already fetched keeps its language.
int s_iLanguage = 0;

// The defaults describe a plain start: an empty strOut leads to the interactive panel and an empty
// strOnly takes every group. iScale does no scaling itself; it names the pictures and decides
// whether the child process is started.
struct SOptions
{
    QString strOut;
    QString strOnly;
    int iScale = 100;
};

// Unknown arguments, and an option standing last without its value, are skipped silently. The
// argument after an option is taken as its value whatever it looks like: "--out --only frames"
// sets strOut to "--only" and ignores "frames".
SOptions parseOptions(int argc, char** argv)
{
    SOptions o;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue)
            o.strOut = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--only" && hasValue)
            o.strOnly = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--scale" && hasValue)
            o.iScale = QString::fromLocal8Bit(argv[++i]).toInt();
    }
    return o;
}

// Needs the QApplication and the registered resources. When the font cannot be loaded the family
// list is empty, and the default family stays in use at 12 points.
void setEmbeddedFont()
{
    QFont font;
    font.setPointSize(12);
    const int id = QFontDatabase::addApplicationFont(":/font/Font/HarmonyOS_Sans_SC_Regular.ttf");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        font.setFamily(families.first());
    QApplication::setFont(font);
}

// The program's dialogs and windows take the main window's style sheet through their
// parent; the gallery applies it to the whole application instead.
QString mainStyleSheet()
{
    return styleFileText(QStringLiteral(":/qss/qss/MainWnd.qss"));
}

// Labels holding markup must be measured by what they show, not by their tags: "<b>dBm</b>" is
// measured as "dBm". For AutoText the decision uses Qt::mightBeRichText, the same test a QLabel
// makes.
QString plainText(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// Counts the visible labels and buttons whose text is wider or taller than the widget.
int checkFits(QWidget* root, const QString& entry, const QString& tag)
{
    int problems = 0;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the root, which may itself be a label or a button.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        QString text;
        QRect room;
        int flags = Qt::AlignLeft | Qt::AlignTop;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            text = plainText(label->text(), label->textFormat());
            room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                  -label->margin());
            // With this flag boundingRect breaks lines at the width of room, so a wrapped text
            // that is too long shows up mainly as too much height.
            if (label->wordWrap())
                flags |= Qt::TextWordWrap;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            text = button->text();
            // Four pixels on the left and right are kept free of text; the full height may be
            // used.
            room = button->rect().adjusted(4, 0, -4, 0);
            // A turned caption runs along the button's height.
            auto* tab = qobject_cast<CTvPmTabBtn*>(button);
            // Width and height swap places for measuring: a button 30 wide and 120 high gives a
            // room of 112 x 30.
            if (tab && tab->paintsRotated())
                room = QRect(0, 0, button->height() - 8, button->width());
        } else {
            continue;
        }
        const QRect need = w->fontMetrics().boundingRect(room, flags, text);
        // One pixel of excess is tolerated: in a room 100 wide a text of 101 passes and one of 102
        // is reported.
        if (need.width() > room.width() + 1 || need.height() > room.height() + 1) {
            std::fprintf(stderr, "text does not fit: %s [%s] %s \"%s\" needs %dx%d, has %dx%d\n",
                         qPrintable(entry), qPrintable(tag), w->metaObject()->className(), qPrintable(text),
                         need.width(), need.height(), room.width(), room.height());
            ++problems;
        }
    }
    return problems;
}

// The language loop is the outer one because widgets fetch their texts while they are made, so
// each entry is built anew for each language. The result counts misfits only; a picture that
// cannot be written is just reported on stderr.
int renderAll(const QList<GalleryEntry>& entries, const SOptions& o)
{
    QDir().mkpath(o.strOut);
    int problems = 0;
    int written = 0;
    for (int lang = 0; lang < 2; ++lang) {
        s_iLanguage = lang;
        vtInstallLanguage(lang);
        // Events queued by the language change are delivered before the first widget of this pass
        // exists.
        QCoreApplication::processEvents();
        const QString tag = QString("%1_%2").arg(lang == 1 ? "en" : "cn").arg(o.iScale);
        for (const GalleryEntry& e : entries) {
            // The QPointer becomes null if the widget is destroyed while events are processed, so
            // the delete at the end cannot hit it twice.
            QPointer<QWidget> w = e.make ? e.make() : nullptr;
            if (!w)
                continue;
            w->show();
            // The offscreen screen is small (800 x 600, 400 x 300 at 200%), and showing
            // bounds a window to two thirds of it: give resizable windows the size
            // they ask for, as a desktop screen would.
            if (w->isWindow() && w->minimumSize() != w->maximumSize())
                w->resize(w->size().expandedTo(w->sizeHint()));
            // Show, resize and layout events must be handled before the picture is taken and the
            // sizes are read. The second call picks up what the first leaves queued.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QString file = QDir(o.strOut).filePath(e.name + "_" + tag + ".png");
            if (w->grab().save(file))
                ++written;
            else
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            // This has to happen while the widget is still shown, since checkFits passes over
            // invisible ones.
            problems += checkFits(w, e.name, tag);
            if (w)
                delete w.data();
        }
    }
    std::printf("vt_gallery: %d pictures at %d%%, %d text(s) that do not fit\n", written, o.iScale, problems);
    return problems;
}

// Qt reads QT_SCALE_FACTOR when the application object starts, so another scale needs another
// process. Returns the child's exit code, or -1 when it did not start or crashed.
int runScaledChild(const SOptions& o)
{
    QProcess child;
    // The environment set on a QProcess replaces the inherited one, so it starts as a full copy; a
    // platform chosen through QT_QPA_PLATFORM thus reaches the child too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The scale of 200 also keeps the child from starting a child of its own, which main does only
    // at 100.
    QStringList args{"--out", o.strOut, "--scale", "200"};
    if (!o.strOnly.isEmpty())
        args << "--only" << o.strOnly;
    child.start(QCoreApplication::applicationFilePath(), args);
    // The -1 waits without a limit; the default of 30 seconds could end the wait in the middle of
    // a long run.
    if (!child.waitForStarted() || !child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

int runInteractive(const QList<GalleryEntry>& entries)
{
    QWidget panel;
    panel.setWindowTitle("vt_gallery");
    auto* lang = new QComboBox(&panel);
    lang->addItems({"中文", "English"});
    auto* list = new QListWidget(&panel);
    for (const GalleryEntry& e : entries)
        list->addItem(e.name);
    auto* box = new QVBoxLayout(&panel);
    box->addWidget(lang);
    box->addWidget(list);
    // Connected after the items are added, so the automatic selection of the first one does not
    // trigger it. The item order must match the language numbers.
    QObject::connect(lang, QOverload<int>::of(&QComboBox::currentIndexChanged), [](int i) {
        s_iLanguage = i;
        vtInstallLanguage(i);
    });
    QObject::connect(list, &QListWidget::itemActivated, [&entries, list](QListWidgetItem* item) {
        const int i = list->row(item);
        // List rows and entries share one order, so the row serves as the index; row() gives -1
        // for an item not in the list.
        if (i < 0 || i >= entries.size() || !entries[i].make)
            return;
        if (QWidget* w = entries[i].make()) {
            // Nothing here keeps the pointer, so the window has to delete itself when it is
            // closed.
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
        }
    });
    panel.resize(320, 480);
    panel.show();
    return QApplication::exec();
}
} // namespace

int galleryLanguage()
{
    return s_iLanguage;
}

QString galleryText(const char* chinese, const char* english)
{
    return QString::fromUtf8(s_iLanguage == 1 ? english : chinese);
}

// The offscreen run returns 3 for a misfit or a failed child and 0 otherwise; the interactive run
// returns the event loop's code.
int main(int argc, char** argv)
{
    const SOptions o = parseOptions(argc, argv);
    QApplication app(argc, argv);
    vtInitResources();
    setEmbeddedFont();
    app.setStyleSheet(mainStyleSheet());

    // The order of the calls below is the order of the pictures and of the interactive list. A
    // group name that matches none of them leaves the list empty.
    QList<GalleryEntry> entries;
    if (o.strOnly.isEmpty() || o.strOnly == "frames")
        addFrameEntries(entries);
    if (o.strOnly.isEmpty() || o.strOnly == "controls")
        addControlEntries(entries);
    if (o.strOnly.isEmpty() || o.strOnly == "display") {
        addDisplayParamEntries(entries);
        addPlotEntries(entries);
    }
    if (o.strOnly.isEmpty() || o.strOnly == "settings") {
        addSettingsEntries(entries);
        addExtendSettingsEntries(entries);
        addMeasureEntries(entries);
        addUsualEntries(entries);
    }
    if (o.strOnly.isEmpty() || o.strOnly == "mainwnd") {
        addMainWndEntries(entries);
        addLinkDialogEntries(entries);
        addMainWndWarningEntries(entries);
    }
    if (o.strOnly.isEmpty() || o.strOnly == "support") {
        addStateAndScpiEntries(entries);
        addInstrInfoEntries(entries);
    }
    if (o.strOnly.isEmpty() || o.strOnly == "cffdo")
        addCFandFDOEntries(entries);
    if (o.strOnly.isEmpty() || o.strOnly == "service")
        addServiceEntries(entries);

    if (QGuiApplication::platformName() == "offscreen" && !o.strOut.isEmpty()) {
        int problems = renderAll(entries, o);
        if (o.iScale == 100) {
            const int child = runScaledChild(o);
            // Only zero or not zero matters in the sum: a child that exits with 3 adds 3, and one
            // that failed with -1 adds 1 instead of cancelling a misfit found here.
            if (child != 0)
                problems += child > 0 ? child : 1;
        }
        // The count itself is not used as exit code, because on Unix only the low eight bits
        // survive and 256 misfits would read as success.
        return problems ? 3 : 0;
    }
    if (!o.strOut.isEmpty())
        std::fprintf(stderr, "vt_gallery: --out needs QT_QPA_PLATFORM=offscreen\n");
    return runInteractive(entries);
}
