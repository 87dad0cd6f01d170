/*
 * Gathers what the program asks of the system around its start: the single-instance locks, the
 * application font, the display kept awake, process and ping queries, and a small append-only
 * trace file. Most functions check their input and pass the work to the TvSys services. Two things
 * outlive a call: the guard that holds the locks and the flag that the clean-up routine is
 * registered.
 */
#include "TvPmStartup.h"

#include "CTvSysInstanceGuard.h"
#include "TvPmStatus.h"
#include "TvSysServices.h"
#include "VtGlobalLog.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QTextStream>

#include <memory>

namespace {
const char* const kInstanceNames[] = {"QZVN610RunOnlyOneInstance", "R314TestPlatRunOnlyOneInstance",
                                      "TarvekUSBVtlRunOnlyOneInstance"};

// Held for the life of the process once the guard succeeded.
std::unique_ptr<CTvSysInstanceGuard>& instanceGuard()
{
    // Created at first use, and empty until a check succeeds.
    static std::unique_ptr<CTvSysInstanceGuard> s_pGuard;
    return s_pGuard;
}
} // namespace

bool checkSingleInstanceIn(bool* pbUnique, const QString& strLockDir, bool bShowMessage)
{
    QStringList names;
    for (const char* pName : kInstanceNames)
        names << QString::fromLatin1(pName);

    // The guard starts as a local object and moves to the static holder only on success; after a
    // refusal it is destroyed on return, so a failed check leaves an earlier successful guard in
    // place.
    auto pGuard = std::make_unique<CTvSysInstanceGuard>(strLockDir);
    const bool bUnique = pGuard->acquire(names);
    if (bUnique) {
        instanceGuard() = std::move(pGuard);
    } else if (bShowMessage) {
        // Not translated: the translator is installed later.
        QMessageBox::critical(nullptr, QStringLiteral("错误"), QStringLiteral("软件正在运行中！"),
                              QMessageBox::Ok);
    }
    if (pbUnique != nullptr)
        *pbUnique = bUnique;
    return bUnique;
}

bool checkSingleInstance(bool* pbUnique)
{
    return checkSingleInstanceIn(pbUnique, QString(), true);
}

void releaseSingleInstance()
{
    instanceGuard().reset();
}

void setApplicationFontFrom(const QString& strFontFile)
{
    QFont font;
    font.setPointSize(12);
    const int iId = QFontDatabase::addApplicationFont(strFontFile);
    // addApplicationFont() returns -1 for a file it cannot load; that and a font without families
    // both lead to the fallback name.
    const QStringList families = iId >= 0 ? QFontDatabase::applicationFontFamilies(iId) : QStringList();
    font.setFamily(families.isEmpty() ? QStringLiteral("SimHei") : families.first());
    QApplication::setFont(font);
}

void setApplicationFont()
{
    setApplicationFontFrom(QStringLiteral(":/font/Font/HarmonyOS_Sans_SC_Regular.ttf"));
}

namespace {
void releaseDisplayAwake()
{
    TvSys::displayAwake().release();
}
} // namespace

bool keepDisplayAwake()
{
    const bool bHeld = TvSys::displayAwake().inhibit(QCoreApplication::applicationName(),
                                                     QStringLiteral("Measurement display running"));
    static bool s_bRoutine = false;
    // The routine is registered once, after the first successful request, however often this
    // function is called; a second registration would run the release twice at exit.
    if (bHeld && !s_bRoutine) {
        // Given back while the application and its bus connection still exist.
        qAddPostRoutine(releaseDisplayAwake);
        s_bRoutine = true;
    }
    return bHeld;
}

bool isProcessRunning(const QString& strImage)
{
    return TvSys::processList().isRunning(strImage);
}

bool ping(const QString& strAddress)
{
    // Only a literal address gets through, so no host name is looked up and no other text reaches
    // the ping service.
    if (!TvSys::isIpAddress(strAddress)) {
        qCDebug(lcVtGlobal) << "ping: not an IP address:" << strAddress;
        return false;
    }
    return TvSys::ping().ping(strAddress.trimmed(), 1, 2);
}

bool pingHost(const char* szHost)
{
    if (szHost == nullptr)
        return false;
    const QString strHost = QString::fromLocal8Bit(szHost);
    if (!TvSys::isIpAddress(strHost))
        return false;
    // Three requests of up to 5 s each; one reply is enough.
    return TvSys::ping().ping(strHost.trimmed(), 3, 5);
}

int writeDebugTrace(const QString& strFunc, const QString& strFile)
{
    QFile file(strFile);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return M_ERROR_FILE_OPEN;
    QTextStream ts(&file);
    ts << QDateTime::currentDateTime().toString(Qt::TextDate) << '\n'
       << "The function name is :" << strFunc << '\n';
    // The text has to leave the stream's buffer while the file is open; the stream's own
    // destructor runs only after close().
    ts.flush();
    file.close();
    return 0;
}
