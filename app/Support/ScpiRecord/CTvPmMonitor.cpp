#include "CTvPmMonitor.h"

#include "CGlobal.h"
#include "CTvPmMsgBox.h"
#include "CTvPmOpenLocal.h"
#include "CTvPmScpiExample.h"
#include "CTvPmUsbDrv.h"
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
#include <QTextStream>
#include <QVBoxLayout>

const char* const CTvPmMonitor::EXPORT_FOLDER = "./SCPI Record";

// The example project's VISA headers are resources of this library.
static void vtInitScpiRecordFiles()
{
    static bool s_bDone = false;
    if (!s_bDone) {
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
    setAttribute(Qt::WA_DeleteOnClose);

    appendStyleFile(m_pQWgtContent, QStringLiteral(":/qss/qss/SCPIMonitor.qss"));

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
    cursor.movePosition(QTextCursor::End);
    if (m_bHasLines)
        cursor.insertBlock();
    cursor.insertText(str);
    m_bHasLines = true;
}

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
    m_bHasLines = false;
}

QString CTvPmMonitor::createUnique(const QString& strBase, const QString& strSuffix,
                                   const std::function<bool(const QString&)>& fnCreate)
{
    for (int n = 1; n <= MAX_SAME_NAME; ++n) {
        const QString strPath =
            n == 1 ? strBase + strSuffix : QStringLiteral("%1_%2%3").arg(strBase).arg(n).arg(strSuffix);
        if (fnCreate(strPath))
            return strPath;
        if (!QFileInfo::exists(strPath))
            return QString(); // not taken, yet it cannot be created
    }
    return QString();
}

void CTvPmMonitor::showFailure(const QString& strText)
{
    CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), strText, QDialogButtonBox::Ok);
}

void CTvPmMonitor::slot_saveAsTXT()
{
    const QString strText = m_pQTextEdit->toPlainText();
    if (strText.isEmpty())
        return;
    const QString strFolder = QString::fromLatin1(EXPORT_FOLDER);
    QDir().mkpath(strFolder);
    // One export per file: a second export of the same minute gets its own name.
    QFile file;
    const QString strPath = createUnique(
        strFolder + QStringLiteral("/Command ") + m_fnNow().toString(QStringLiteral("MM-dd hh：mm")),
        QStringLiteral(".txt"), [&file](const QString& strName) {
            file.setFileName(strName);
            return file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly);
        });
    if (strPath.isEmpty()) {
        showFailure(tr("文件打开失败！"));
        return;
    }
    QTextStream stream(&file);
    stream << strText;
    stream.flush();
    const bool bWritten = stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    if (!bWritten) {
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
    const QString strDir =
        createUnique(strFolder + QStringLiteral("/Example") + m_fnNow().toString(QStringLiteral("MMddhhmm")),
                     QString(), [](const QString& strName) { return QDir().mkdir(strName); });
    if (strDir.isEmpty()) {
        showFailure(tr("项目生成失败！"));
        return;
    }

    QFile pro(strDir + QStringLiteral("/Example.pro"));
    if (!pro.open(QIODevice::WriteOnly | QIODevice::Text)) {
        showFailure(tr("项目生成失败！"));
        return;
    }
    const bool bProWritten = pro.write(CTvPmScpiExample::projectText()) >= 0;
    pro.close();

    QFile main(strDir + QStringLiteral("/main.cpp"));
    bool bMainWritten = bProWritten && main.open(QIODevice::WriteOnly | QIODevice::Text);
    if (bMainWritten) {
        const QByteArray text = QByteArray("\xEF\xBB\xBF") +
                                CTvPmScpiExample::mainText(strText.split(QLatin1Char('\n'))).toUtf8();
        bMainWritten = main.write(text) == text.size();
        main.close();
    }
    if (!bMainWritten) {
        QFile::remove(pro.fileName());
        showFailure(tr("项目生成失败！"));
        return;
    }
    // The copies keep the resource's read-only mode; they are reference headers.
    QFile::copy(QStringLiteral(":/file/file/visa/visa.h"), strDir + QStringLiteral("/visa.h"));
    QFile::copy(QStringLiteral(":/file/file/visa/visatype.h"), strDir + QStringLiteral("/visatype.h"));
    m_strLastExport = strDir;
    CTvPmOpenLocal::open(this, QDir(strDir).absolutePath());
}

void CTvPmMonitor::updateRecordButton()
{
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
