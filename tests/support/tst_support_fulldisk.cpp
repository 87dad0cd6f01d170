// Every writer of the program and of pmsim on a file system that takes no more
// bytes: the writer reports a failure in its own words and the files written
// before stay byte for byte as they were, with nothing new beside them. The
// full disk is a file-size limit of this process (SIGXFSZ ignored, so writes
// fail with EFBIG as they fail with ENOSPC), which needs no root; and, where a
// user may make a mount namespace, a small tmpfs over the temporary folder
// filled to its last byte (ENOSPC).
#include "COfficeFile.h"
#include "COfficeSheet.h"
#include "COfficeWorkbook.h"
#include "CMainWndConfig.h"
#include "CModalCloser.h"
#include "CPmSimulator.h"
#include "CTvPmCore.h"
#include "CTvPmCorrFile.h"
#include "CTvPmHistoryFile.h"
#include "CTvPmMonitor.h"
#include "CTvPmParamsPad.h"
#include "CTvPmStateFile.h"
#include "CFakeSysServices.h"
#include "TempWorkDir.h"
#include "TvTestFiles.h"
#include "VtResources.h"

#include <QTcpSocket>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// While it lives, no file of this process grows past iBytes.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t iBytes)
    {
        m_pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_oOld);
        rlimit lim = m_oOld;
        lim.rlim_cur = iBytes;
        m_bSet = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_oOld);
        std::signal(SIGXFSZ, m_pOldHandler);
    }
    bool isSet() const { return m_bSet; }

private:
    rlimit m_oOld{};
    void (*m_pOldHandler)(int) = nullptr;
    bool m_bSet = false;
};

// Size of the tmpfs mounted over the temporary folder.
constexpr const char* kTmpfsOptions = "size=4m,mode=0700";
// The "limit" of the rows that fill that tmpfs instead.
constexpr int kFullTmpfs = -1;

bool writeProcFile(const char* pPath, const QByteArray& text)
{
    const int fd = ::open(pPath, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bOk = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return bOk;
}

// Puts the process into a user and mount namespace of its own and mounts a
// small tmpfs over the temporary folder, which only this process then sees.
// Before any thread starts; false with the reason where that is not allowed.
bool enterSmallTmpfs(QString* pWhyNot)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    const auto fail = [pWhyNot](const char* pWhat) {
        *pWhyNot = QStringLiteral("%1: %2").arg(QLatin1String(pWhat), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return fail("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    writeProcFile("/proc/self/setgroups", "deny");
    if (!writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        return fail("writing the id maps");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("making the mounts private");
    if (::mount("vt-fulldisk", tmp.constData(), "tmpfs", 0, kTmpfsOptions) != 0)
        return fail("mounting a tmpfs");
    return true;
}

// Fills the file system that holds strPath up to its last byte with the file
// strPath; true when it is full.
bool fillUp(const QString& strPath)
{
    const int fd = ::open(QFile::encodeName(strPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char acBlock[64 * 1024] = {};
    for (size_t n = sizeof acBlock; n > 0; n /= 2) {
        while (::write(fd, acBlock, n) == ssize_t(n)) {
        }
    }
    ::close(fd);
    struct statvfs st;
    return ::statvfs(QFile::encodeName(strPath).constData(), &st) == 0 && st.f_bavail == 0;
}

enum EWriter
{
    EW_STATE_LIST,
    EW_XLSX,
    EW_CSV_SHEET,
    EW_CORR_CSV,
    EW_HISTORY_CSV,
    EW_POS_FILE,
    EW_PMSIM_SAV,
    EW_PMSIM_VISA_CONF,
    EW_RECORDER_TXT,
    EW_RECORDER_PROJECT,
    EW_CONFIG
};
} // namespace

class TstSupportFulldisk : public QObject
{
    Q_OBJECT

public:
    TstSupportFulldisk(bool bTmpfs, const QString& strWhyNoTmpfs)
        : m_bTmpfs(bTmpfs), m_strWhyNoTmpfs(strWhyNoTmpfs)
    {
    }

private slots:
    void initTestCase();
    void writersOnAFullDisk_data();
    void writersOnAFullDisk();
    void cleanup();

private:
    // Writes generation iGen of the writer's file(s) in the current folder;
    // true when the writer reported success.
    bool write(EWriter eWriter, int iGen);
    bool pmsimSave(int iGen);

    const bool m_bTmpfs; // the temporary folder is a small tmpfs of this process's own
    const QString m_strWhyNoTmpfs;
    std::unique_ptr<CTvPmCore> m_pCore;
    std::unique_ptr<CPmSimulator> m_pSim;
    CModalCloser* m_pBoxes = nullptr;
};

void TstSupportFulldisk::initTestCase()
{
    vtInitResources();
    m_pCore.reset(new CTvPmCore(nullptr));
}

bool TstSupportFulldisk::pmsimSave(int iGen)
{
    if (!m_pSim) {
        m_pSim = std::make_unique<CPmSimulator>();
        m_pSim->setAnyFreePorts(true);
        m_pSim->setDeterministic(true);
        m_pSim->setStateDir(QDir::currentPath());
        QString strError;
        if (!m_pSim->start(&strError)) {
            qWarning() << strError;
            return false;
        }
    }
    const SPmSimEndpoint ep = m_pSim->endpoint(QStringLiteral("avg1"));
    QTcpSocket sock;
    sock.connectToHost(ep.strAddress, ep.uiSocketPort);
    if (!sock.waitForConnected(10000))
        return false;
    sock.write(QStringLiteral("SENS1:FREQ %1e9\n*SAV 1\nSYST:ERR?\n").arg(iGen + 1).toLatin1());
    QByteArray reply;
    while (!reply.endsWith('\n') && sock.waitForReadyRead(10000))
        reply += sock.readAll();
    return reply == "0,\"No Error\"\n";
}

bool TstSupportFulldisk::write(EWriter eWriter, int iGen)
{
    switch (eWriter) {
    case EW_STATE_LIST: {
        TStateTables aSlots;
        for (int i = 0; i < STATE_TABLE_COUNT; ++i) {
            aSlots[i].strName = QStringLiteral("State %1 of generation %2").arg(i).arg(iGen);
            aSlots[i].bUsed = true;
        }
        return CTvPmStateFile::write(QStringLiteral("state_list.dat"), aSlots) == M_SUCCESS;
    }
    case EW_XLSX:
    case EW_CSV_SHEET: {
        COfficeWorkbook book;
        for (int r = 0; r < 20; ++r)
            book.sheet(0)->setValue(r, 0, QStringLiteral("row %1 of generation %2").arg(r).arg(iGen));
        return COfficeFile::save(book, eWriter == EW_XLSX ? QStringLiteral("book.xlsx") : QStringLiteral("book.csv"))
            .ok();
    }
    case EW_CORR_CSV:
        return CTvPmCorrFile::writeCsv(QStringLiteral("corr.csv"), {1e9, 2e9, 3e9}, {100.0 - iGen, 99.0, 98.0}) ==
               CTvPmCorrFile::EWR_DONE;
    case EW_HISTORY_CSV: {
        QString strError;
        return CTvPmHistoryFile::writeCsv(QStringLiteral("history.csv"), {QStringLiteral("Time"), QStringLiteral("dBm")},
                                          {0.0, 1.0, 2.0}, {-10.0 - iGen, -11.0, -12.0}, [](int) {}, strError);
    }
    case EW_POS_FILE: {
        CTvPmParamsPad pad(m_pCore.get());
        pad.setSelectPos({iGen + 1, 2, 3, 4, 5, 6});
        return pad.writeSelectPosToFile() == 0;
    }
    case EW_PMSIM_SAV:
        return pmsimSave(iGen);
    case EW_PMSIM_VISA_CONF: {
        if (!m_pSim && !pmsimSave(0))
            return false;
        return m_pSim->writeVisaConf(QStringLiteral("visa.ini"), nullptr, iGen != 0);
    }
    case EW_RECORDER_TXT:
    case EW_RECORDER_PROJECT: {
        CTvPmMonitor monitor(m_pCore.get(), nullptr);
        monitor.slot_appendNewCommands(QStringLiteral("SENS1:FREQ %1e9").arg(iGen + 1));
        monitor.slot_appendNewCommands(QStringLiteral("SENS1:AVER:COUN %1").arg(iGen + 16));
        const int iBoxes = m_pBoxes->messages().size();
        if (eWriter == EW_RECORDER_TXT)
            monitor.slot_saveAsTXT();
        else
            monitor.Slot_saveAsQtPro();
        return m_pBoxes->messages().size() == iBoxes;
    }
    case EW_CONFIG: {
        SMainWndConfig conf;
        conf.iTransFlag = iGen % 2;
        conf.oMainWndSize = QSize(1700 + iGen, 1000);
        return CMainWndConfig::write(conf);
    }
    }
    return false;
}

void TstSupportFulldisk::writersOnAFullDisk_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("failure"); // the message box of a failed export, if it shows one
    const struct
    {
        const char* pName;
        EWriter eWriter;
        const char* pFailure;
    } aWriters[] = {
        {"state_list.dat", EW_STATE_LIST, ""},
        {"workbook .xlsx", EW_XLSX, ""},
        {"workbook .csv", EW_CSV_SHEET, ""},
        {"correction table .csv", EW_CORR_CSV, ""},
        {"history .csv", EW_HISTORY_CSV, ""},
        {"psPos.dat", EW_POS_FILE, ""},
        {"pmsim *SAV", EW_PMSIM_SAV, ""},
        {"pmsim visa.ini", EW_PMSIM_VISA_CONF, ""},
        {"recorder .txt", EW_RECORDER_TXT, "文件打开失败！"},
        {"recorder project", EW_RECORDER_PROJECT, "项目生成失败！"},
        {"pmcustom.conf", EW_CONFIG, ""},
    };
    for (const auto& w : aWriters) {
        QTest::addRow("%s, full", w.pName) << int(w.eWriter) << 0 << QString::fromUtf8(w.pFailure);
        QTest::addRow("%s, cut after 16 bytes", w.pName) << int(w.eWriter) << 16 << QString::fromUtf8(w.pFailure);
        QTest::addRow("%s, tmpfs full", w.pName) << int(w.eWriter) << kFullTmpfs << QString::fromUtf8(w.pFailure);
    }
}

void TstSupportFulldisk::writersOnAFullDisk()
{
    QFETCH(int, writer);
    QFETCH(int, limit);
    QFETCH(QString, failure);
    if (limit == kFullTmpfs && !m_bTmpfs)
        QSKIP(qPrintable(QStringLiteral("no tmpfs of this process's own: ") + m_strWhyNoTmpfs));
    TempWorkDir dir;
    CFakeDesktop desk; // the exports' folders are not opened on this desktop
    CModalCloser boxes(QDialogButtonBox::Ok);
    m_pBoxes = &boxes;
    const auto eWriter = EWriter(writer);

    QVERIFY2(write(eWriter, 0), "the earlier file could not be written");
    const QMap<QString, QByteArray> before = tvSnapshot(dir.path());
    QVERIFY(!before.isEmpty());
    bool bReported = true;
    if (limit == kFullTmpfs) {
        const QString strFiller = QDir::temp().filePath(QStringLiteral("filler"));
        const bool bFull = fillUp(strFiller);
        if (bFull)
            bReported = write(eWriter, 1);
        QFile::remove(strFiller);
        QVERIFY2(bFull, "the tmpfs could not be filled");
    } else {
        CFileSizeLimit full{rlim_t(limit)};
        QVERIFY(full.isSet());
        bReported = write(eWriter, 1);
    }
    QVERIFY2(!bReported, "the writer reported success");
    if (!failure.isEmpty())
        QCOMPARE(boxes.messages().value(0), failure);
    const QMap<QString, QByteArray> after = tvSnapshot(dir.path());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
}

void TstSupportFulldisk::cleanup()
{
    m_pSim.reset();
    m_pBoxes = nullptr;
}

int main(int argc, char* argv[])
{
    QString strWhyNot;
    const bool bTmpfs = enterSmallTmpfs(&strWhyNot);
    QApplication app(argc, argv);
    TstSupportFulldisk tc(bTmpfs, strWhyNot);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_support_fulldisk.moc"
