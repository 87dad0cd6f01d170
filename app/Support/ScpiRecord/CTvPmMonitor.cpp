/*
 * Collects the commands the driver reports and exports them on demand. Lines arrive through
 * slot_appendNewCommands(), and the editor's document is their only store, so both exports start
 * from its plain text. m_bRecording, the record button and the driver's state change together in
 * slot_setRecordState(). Each export claims a fresh name through createUnique(), remembers the
 * path once everything is written and then opens the folder. On failure it shows a message and
 * leaves lastExport() as it was.
 */
#include "CTvPmMonitor.h"

#include "CGlobal.h"
#include "CTvPmMsgBox.h"
#include "CTvPmOpenLocal.h"
#include "CTvPmScpiExample.h"
#include "CTvPmUsbDrv.h"
#include "CTvSysSaveFile.h"
#include "TvPmStyleFile.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

const char* const CTvPmMonitor::EXPORT_FOLDER = "./SCPI Record";

// The example project's VISA headers are resources of this library.
static void vtInitScpiRecordFiles()
{
    static bool s_bDone = false;
    if (!s_bDone) {
        // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function is a
        // file-level static and stands outside the unnamed namespace below.
        Q_INIT_RESOURCE(ScpiRecordFiles);
        s_bDone = true;
    }
}

namespace {
// Upper bound of same-minute exports tried before giving up.
constexpr int MAX_SAME_NAME = 999;
} // namespace

CTvPmMonitor::CTvPmMonitor(CTvPmUsbDrv* core, QWidget* parent)
    : CTvPmWindow(parent), m_pQTextEdit(new QTextEdit(m_pQWgtContent)),
      m_pQPbtnRecord(new QPushButton(m_pQWgtContent)), m_pQPbtnClear(new QPushButton(m_pQWgtContent)),
      m_pQPbtnSaveTxt(new QPushButton(m_pQWgtContent)), m_pQPbtnSavePro(new QPushButton(m_pQWgtContent)),
      m_bRecording(true), m_pCore(core), m_fnNow([] { return QDateTime::currentDateTime(); })
{
    vtInitScpiRecordFiles();
    setTitleIcon(":/image/images/icon/scpi_record.png");
    m_pQTextEdit->setReadOnly(true);
    m_pQPbtnRecord->setObjectName("m_pQPbtnRecord");
    m_pQPbtnClear->setObjectName("m_pQPbtnClear");
    m_pQPbtnSaveTxt->setObjectName("m_pQPbtnSaveTxt");
    m_pQPbtnSavePro->setObjectName("m_pQPbtnSavePro");
    retranslateTexts();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_pQPbtnRecord, m_pQPbtnClear, m_pQPbtnSaveTxt, m_pQPbtnSavePro})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* column = new QVBoxLayout(m_pQWgtContent);
    column->addLayout(buttons);
    column->addWidget(m_pQTextEdit);

    setMinimumSize(660, 550);
    // Since closing deletes the window, it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    appendStyleFile(m_pQWgtContent, QStringLiteral(":/qss/qss/SCPIMonitor.qss"));

    // Without a driver the window still opens but receives no commands. ESRS_RECORD matches
    // m_bRecording, which starts as true. m_pCore is a QPointer, so it reads as null if the driver
    // is destroyed first, and the later checks then skip the call.
    if (m_pCore) {
        m_pCore->setScpiRecordState(ESRS_RECORD);
        connect(m_pCore, &CTvPmUsbDrv::signal_recordCommand, this, &CTvPmMonitor::slot_appendNewCommands);
    }
    connect(m_pQPbtnRecord, &QPushButton::clicked, this, &CTvPmMonitor::slot_setRecordState);
    connect(m_pQPbtnClear, &QPushButton::clicked, this, &CTvPmMonitor::slot_clearCommands);
    connect(m_pQPbtnSaveTxt, &QPushButton::clicked, this, &CTvPmMonitor::slot_saveAsTXT);
    connect(m_pQPbtnSavePro, &QPushButton::clicked, this, &CTvPmMonitor::Slot_saveAsQtPro);
}

CTvPmMonitor::~CTvPmMonitor()
{
    // Recording belongs to this window: it ends with it, paused or not.
    if (m_pCore)
        m_pCore->setScpiRecordState(ESRS_OFF);
}

void CTvPmMonitor::slot_appendNewCommands(QString str)
{
    // As plain text: a recorded command is never read as markup.
    QTextCursor cursor(m_pQTextEdit->document());
    // This cursor is separate from the editor's own, so appending does not depend on where the
    // user has clicked.
    cursor.movePosition(QTextCursor::End);
    // A fresh document already has one empty block, which takes the first command; later ones open
    // a new block. The flag is needed because an empty first command leaves the document looking
    // empty: "" followed by "*CLS" must still give two lines.
    if (m_bHasLines)
        cursor.insertBlock();
    cursor.insertText(str);
    m_bHasLines = true;
}

// Pausing sends ESRS_TOGGLE_RECORD, while ESRS_OFF is kept for the end of the window. Holding
// commands back during a pause is left to the driver: slot_appendNewCommands() does not look at
// m_bRecording and lists whatever arrives.
void CTvPmMonitor::slot_setRecordState()
{
    m_bRecording = !m_bRecording;
    if (m_pCore)
        m_pCore->setScpiRecordState(m_bRecording ? ESRS_RECORD : ESRS_TOGGLE_RECORD);
    updateRecordButton();
}

void CTvPmMonitor::slot_clearCommands()
{
    m_pQTextEdit->clear();
    // Without this reset the next command would start below an empty first line.
    m_bHasLines = false;
}

QString CTvPmMonitor::createUnique(const QString& strBase, const QString& strSuffix,
                                   const std::function<bool(const QString&)>& fnCreate)
{
    // Creation itself is the test for a free name, so nothing can slip in between a check and the
    // creation. isTaken() is asked only after a failure: a taken name moves on to the next number,
    // while any other failure ends the search at once instead of after 999 tries. If
    // "Example03071405" exists, the next try is "Example03071405_2".
    for (int n = 1; n <= MAX_SAME_NAME; ++n) {
        const QString strPath =
            n == 1 ? strBase + strSuffix : QStringLiteral("%1_%2%3").arg(strBase).arg(n).arg(strSuffix);
        if (fnCreate(strPath))
            return strPath;
        if (!CTvSysSaveFile::isTaken(strPath))
            return QString(); // not taken, yet it cannot be created
    }
    return QString();
}

bool CTvPmMonitor::copyHeader(const QString& strName, const QDir& dir)
{
    // The permissions come last, once the content is written. A failing step skips those after it
    // and can leave a file behind, which the caller removes with the folder.
    QFile res(QStringLiteral(":/file/file/visa/") + strName);
    const QString strPath = dir.filePath(strName);
    // Read-only as the resource is: they are reference headers.
    return res.open(QIODevice::ReadOnly) && CTvSysSaveFile::create(strPath, res.readAll()) &&
           QFile::setPermissions(strPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void CTvPmMonitor::showFailure(const QString& strText)
{
    CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), strText, QDialogButtonBox::Ok);
}

void CTvPmMonitor::slot_saveAsTXT()
{
    const QString strText = m_pQTextEdit->toPlainText();
    // A list holding a single empty line also gives an empty text and is not exported.
    if (strText.isEmpty())
        return;
    const QString strFolder = QString::fromLatin1(EXPORT_FOLDER);
    // The result is not checked here: if the folder cannot be made, creating the file in it fails
    // and leads to the message below.
    QDir().mkpath(strFolder);
    // One export per file: a second export of the same minute gets its own name.
    const QByteArray text = strText.toLocal8Bit();
    // The colon in the time is the full-width character, because Windows does not allow ":" in
    // file names.
    const QString strPath = createUnique(
        strFolder + QStringLiteral("/Command ") + m_fnNow().toString(QStringLiteral("MM-dd hh：mm")),
        QStringLiteral(".txt"), [&text](const QString& strName) { return CTvSysSaveFile::create(strName, text); });
    if (strPath.isEmpty()) {
        showFailure(tr("文件打开失败！"));
        return;
    }
    m_strLastExport = strPath;
    CTvPmOpenLocal::open(this, QFileInfo(strPath).absolutePath());
}

void CTvPmMonitor::Slot_saveAsQtPro()
{
    const QString strText = m_pQTextEdit->toPlainText();
    if (strText.isEmpty())
        return;
    const QString strFolder = QString::fromLatin1(EXPORT_FOLDER);
    QDir().mkpath(strFolder);
    // mkdir() fails for an existing folder, so the one returned is new and belongs to this export.
    // That is what allows the failure branch below to delete it with all its content.
    const QString strDir =
        createUnique(strFolder + QStringLiteral("/Example") + m_fnNow().toString(QStringLiteral("MMddhhmm")),
                     QString(), [](const QString& strName) { return QDir().mkdir(strName); });
    if (strDir.isEmpty()) {
        showFailure(tr("项目生成失败！"));
        return;
    }

    const QDir dir(strDir);
    // The leading three bytes are the UTF-8 byte order mark. The program contains Chinese text,
    // and Microsoft's compiler would otherwise read the file in the local code page. Splitting
    // keeps empty lines, so each of them becomes a statement too.
    const QByteArray mainText =
        QByteArray("\xEF\xBB\xBF") + CTvPmScpiExample::mainText(strText.split(QLatin1Char('\n'))).toUtf8();
    // The chain stops at the first file that fails, and a single failure discards the whole
    // project.
    const bool bWritten =
        CTvSysSaveFile::create(dir.filePath(QStringLiteral("Example.pro")), CTvPmScpiExample::projectText()) &&
        CTvSysSaveFile::create(dir.filePath(QStringLiteral("main.cpp")), mainText) &&
        copyHeader(QStringLiteral("visa.h"), dir) && copyHeader(QStringLiteral("visatype.h"), dir);
    if (!bWritten) {
        // A project cut short is no project: the folder goes with what was written.
        QDir(strDir).removeRecursively();
        showFailure(tr("项目生成失败！"));
        return;
    }
    m_strLastExport = strDir;
    CTvPmOpenLocal::open(this, QDir(strDir).absolutePath());
}

void CTvPmMonitor::updateRecordButton()
{
    // The button names what a click will do, not the present state: it offers the pause while
    // recording is on.
    m_pQPbtnRecord->setText(m_bRecording ? tr("暂停") : tr("录制"));
    m_pQPbtnRecord->setIcon(QIcon(m_bRecording ? QStringLiteral(":/image/images/run/stop.png")
                                               : QStringLiteral(":/image/images/run/start.png")));
}

void CTvPmMonitor::retranslateTexts()
{
    setTitle(tr("程控命令录制显示窗口"));
    updateRecordButton();
    m_pQPbtnClear->setText(tr("清空"));
    m_pQPbtnSaveTxt->setText(tr("导出为文本文件"));
    m_pQPbtnSavePro->setText(tr("导出为例程项目"));
}

void CTvPmMonitor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmWindow::changeEvent(event);
}
