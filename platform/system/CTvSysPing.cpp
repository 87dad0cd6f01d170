/*
 * Tests one address by running the ping program and blocking the calling thread until it ends.
 * ping() takes its argument list from arguments(), which is empty for anything but a literal
 * address and so ends the test before a process starts. runLimitMs() clamps count and wait to the
 * same ranges as the arguments, so the time limit fits the run that was really asked for.
 */
#include "CTvSysPing.h"

#include "VtSystemLog.h"

#include <QHostAddress>
#include <QProcess>

CTvSysPing::CTvSysPing(const QString& strProgram) : m_strProgram(strProgram) {}

QStringList CTvSysPing::arguments(const QString& strAddress, int iCount, int iWaitSec)
{
    if (!TvSys::isIpAddress(strAddress))
        return {};
    const QString strAddr = strAddress.trimmed();
    QStringList args{QStringLiteral("-n"), QStringLiteral("-c"), QString::number(qBound(1, iCount, 10)),
                     QStringLiteral("-W"), QString::number(qBound(1, iWaitSec, 30))};
    if (QHostAddress(strAddr).protocol() == QAbstractSocket::IPv6Protocol)
        args.prepend(QStringLiteral("-6"));
    args << strAddr;
    return args;
}

int CTvSysPing::runLimitMs(int iCount, int iWaitSec)
{
    // Each request gets its wait plus one second, and five seconds are added for the run: 1
    // request of 2 s gives (1 * 3 + 5) * 1000 = 8000 ms.
    return (qBound(1, iCount, 10) * (qBound(1, iWaitSec, 30) + 1) + 5) * 1000;
}

bool CTvSysPing::ping(const QString& strAddress, int iCount, int iWaitSec)
{
    const QStringList args = arguments(strAddress, iCount, iWaitSec);
    if (args.isEmpty()) {
        qCDebug(lcVtSystem) << "ping refused: not an IP address:" << strAddress;
        return false;
    }
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(m_strProgram, args, QIODevice::ReadOnly);
    if (!proc.waitForStarted(5000)) {
        qCDebug(lcVtSystem) << "ping could not be started:" << proc.errorString();
        return false;
    }
    if (!proc.waitForFinished(runLimitMs(iCount, iWaitSec))) {
        proc.kill();
        proc.waitForFinished(1000);
        qCDebug(lcVtSystem) << "ping" << strAddress << "did not finish";
        return false;
    }
    const QString strOut = QString::fromLocal8Bit(proc.readAll());
    qCDebug(lcVtSystem).noquote() << "ping" << strAddress << "exit" << proc.exitCode() << ":"
                                  << strOut.trimmed();
    // The exit code means something only after a normal exit, so a crashed ping counts as no
    // answer.
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}
