// SCPI command layer of the driver: host and channel queries and sends, the
// setting commands that need more than one line or a store lookup, the readout
// query text, status byte, time-outs, acquisition flags and the SCPI recorder.

#include "CTvPmUsbDrv.h"
#include "MeterLinkLog.h"
#include "TvPmScpiCommands.h"
#include "pmtv.h"

#include <QMutexLocker>
#include <QThread>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Reply buffers of the query families.
constexpr int SCALAR_REPLY_SIZE = 128;
// Both list sizes are allocated on the heap by queryListReply for the length of one call; the
// scalar readers use a 128-byte stack buffer instead.
constexpr int TEXT_LIST_REPLY_SIZE = 2048;
constexpr int NUMBER_LIST_REPLY_SIZE = 204800;

// A C string of the composed command, for the transport and the recorder.
inline const char* cstr(const QByteArray& text)
{
    // The pointer lives only as long as the QByteArray behind it. Passing cstr() of a temporary
    // straight into a call works, because the temporary lasts to the end of that statement;
    // storing the pointer would leave it dangling.
    return text.constData();
}

// Drops the reply's closing line feed (and a carriage return before it).
QByteArray replyWithoutLf(const char* pReply, M_UINT32 uiCount)
{
    // Stops at the first zero byte or after uiCount bytes, whichever comes first, so a reply that
    // fills its buffer without a terminator is not read past its end.
    QByteArray text(pReply, static_cast<int>(qstrnlen(pReply, uiCount)));
    // The line feed has to go first, or the carriage return before it would not be at the end:
    // "1,2\r\n" becomes "1,2". At most one of each is removed.
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

// Where a number may start in a reply, like scanf: after leading blanks and a
// '+' (kept when a '-' follows, so "+-1" is refused). Null for a null text.
const char* numberStart(const char* pText)
{
    if (!pText)
        return nullptr;
    const char* p = pText;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    // std::from_chars takes neither leading blanks nor a plus sign, so both are skipped here.
    // Looking at p[1] stays inside the text, since after a '+' there is at least the closing zero.
    if (*p == '+' && p[1] != '-')
        ++p;
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// Number texts
// ---------------------------------------------------------------------------

// The "%lg" text of a value, unless six significant digits would change the
// number the instrument receives; then the shortest "%g" text that reads back
// as the same double. Independent of the C locale (Qt sets it from the
// environment on Linux, where "%lg" could give a decimal comma).
QByteArray CTvPmUsbDrv::scpiRealText(double dValue)
{
    char buf[64];
    // Tries 6 to 17 digits and stops at the first text that reads back unchanged. For 1234567.0
    // six digits give "1.23457e+06", which is 1234570, so the loop goes on and returns "1234567"
    // at seven.
    for (int iPrec = 6; iPrec <= 17; ++iPrec) {
        const auto res = std::to_chars(buf, buf + sizeof(buf), dValue, std::chars_format::general, iPrec);
        if (res.ec != std::errc())
            break;
        // NaN never equals itself, so the round trip below could not succeed for it; a non-finite
        // value leaves with the first text made.
        if (!std::isfinite(dValue))
            return QByteArray(buf, static_cast<int>(res.ptr - buf));
        double dBack = 0.0;
        const auto back = std::from_chars(buf, res.ptr, dBack);
        if (back.ec == std::errc() && dBack == dValue)
            return QByteArray(buf, static_cast<int>(res.ptr - buf));
    }
    // Seventeen significant digits identify a double, so normally the loop has returned before
    // this point.
    return QByteArray::number(dValue, 'g', 17);
}

// A number list: each value in 'g' form with 10 significant digits (more only
// where 10 would change the value), joined by ",".
QByteArray CTvPmUsbDrv::scpiRealListText(const QList<double>& listValues)
{
    // An empty list gives an empty text.
    QByteArray text;
    for (int i = 0; i < listValues.size(); ++i) {
        const double dValue = listValues.at(i);
        QByteArray item = QByteArray::number(dValue, 'g', 10);
        // 12345678901 comes out of ten digits as 12345678900, so one more pass with eleven digits
        // is needed. The isfinite test comes before the comparison because a NaN would differ from
        // itself up to the last precision.
        for (int iPrec = 11; iPrec <= 17 && std::isfinite(dValue) && item.toDouble() != dValue; ++iPrec)
            item = QByteArray::number(dValue, 'g', iPrec);
        if (i > 0)
            text += ',';
        text += item;
    }
    return text;
}

// Reads a decimal integer at the start of a text, like "%d": leading blanks
// and a sign are allowed, anything may follow. False when no number starts the
// text or it does not fit an int.
bool CTvPmUsbDrv::scanLeadingInt(const char* pText, int& iValue)
{
    const char* p = numberStart(pText);
    if (!p)
        return false;
    // Needs zero-terminated text, which queryIntReply gets by clearing its buffer before the
    // exchange.
    const char* pEnd = p + std::strlen(p);
    int iRead = 0;
    const auto res = std::from_chars(p, pEnd, iRead, 10);
    // Covers both a text without a number and an overflow such as "2147483648". "12.7" passes and
    // gives 12, as parsing simply stops at the point.
    if (res.ec != std::errc())
        return false;
    // Written only after the whole check, so a refused text leaves the caller's value as it was;
    // queryIntReply relies on this.
    iValue = iRead;
    return true;
}

// Reads a finite real at the start of a text, like "%lg" (decimal and
// exponent forms). False when no number starts the text, or it is out of the
// range of a double, or not finite ("nan", "inf").
bool CTvPmUsbDrv::scanLeadingReal(const char* pText, double& dValue)
{
    const char* p = numberStart(pText);
    if (!p)
        return false;
    const char* pEnd = p + std::strlen(p);
    double dRead = 0.0;
    const auto res = std::from_chars(p, pEnd, dRead, std::chars_format::general);
    // from_chars accepts "nan" and "inf" without an error, hence the separate isfinite test. A
    // unit behind the number does no harm: "1.5dBm" gives 1.5.
    if (res.ec != std::errc() || !std::isfinite(dRead))
        return false;
    dValue = dRead;
    return true;
}

// A whole field of a list reply: one finite real with nothing but blanks
// around it.
bool CTvPmUsbDrv::scanWholeReal(const QByteArray& field, double& dValue)
{
    // Trimming comes first because the end test below demands that the number fill the rest of the
    // field.
    const QByteArray text = field.trimmed();
    if (text.isEmpty())
        return false;
    const char* p = text.constData();
    const char* pEnd = p + text.size();
    // The bound is tested before p[1] is read, so a field holding only "+" is not read beyond its
    // size; it then fails in from_chars.
    if (*p == '+' && p + 1 < pEnd && p[1] != '-')
        ++p;
    double dRead = 0.0;
    const auto res = std::from_chars(p, pEnd, dRead, std::chars_format::general);
    // The res.ptr test is what separates this from scanLeadingReal: "3dB" or "1 2" stops before
    // pEnd and is refused rather than cut to its first number.
    if (res.ec != std::errc() || res.ptr != pEnd || !std::isfinite(dRead))
        return false;
    dValue = dRead;
    return true;
}

// ---------------------------------------------------------------------------
// Query families
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::targetWriteRead(bool bChan, int iTarget, const char* pCmd, int iReplySize, char* pReply,
                                 M_UINT32* pCount)
{
    // Sends take this path as well as queries: sendRecorded passes a reply size of 0 and null
    // pointers. iTarget is a channel or a host number depending on bChan, so the two must always
    // be changed together.
    return bChan ? chanWriteRead(iTarget, pCmd, iReplySize, pReply, pCount)
                 : hostWriteRead(iTarget, pCmd, iReplySize, pReply, pCount);
}

QString CTvPmUsbDrv::targetText(bool bChan, int iTarget)
{
    return bChan ? QStringLiteral("通道%1").arg(iTarget) : QStringLiteral("仪器%1").arg(iTarget);
}

void CTvPmUsbDrv::debugTarget(bool bChan, int iTarget, const QString& strText, int iStatus)
{
    qCDebug(lcMeterLink).noquote() << targetText(bChan, iTarget) << strText << iStatus;
}

// Common front of the integer, real and text readers: it refuses target -1 before any exchange,
// logs a failed one and hands back the transport's status. Making sense of the reply is left to
// the caller.
int CTvPmUsbDrv::queryScalarReply(bool bChan, int iTarget, const char* pCmd, char* pReply, int iReplySize,
                                  const QString& strFailText)
{
    if (iTarget == -1)
        return bChan ? M_ERROR_INVALID_CHAN : M_ERROR_INVALID_HOST;
    // Clearing the buffer means a reply shorter than it ends in a zero byte, which the string
    // functions of the callers need.
    std::memset(pReply, 0, static_cast<size_t>(iReplySize));
    M_UINT32 uiCount = 0;
    const int iStatus = targetWriteRead(bChan, iTarget, pCmd, iReplySize, pReply, &uiCount);
    if (iStatus < 0)
        debugTarget(bChan, iTarget, strFailText, iStatus);
    return iStatus;
}

// List counterpart of queryScalarReply with its own heap buffer. The output text is assigned only
// when the exchange did not fail, so callers must look at the status before they use it.
int CTvPmUsbDrv::queryListReply(bool bChan, int iTarget, const char* pCmd, int iReplySize,
                                const QString& strFailText, QByteArray& text)
{
    if (iTarget == -1)
        return bChan ? M_ERROR_INVALID_CHAN : M_ERROR_INVALID_HOST;
    std::vector<char> reply(static_cast<size_t>(iReplySize), '\0');
    M_UINT32 uiCount = 0;
    const int iStatus = targetWriteRead(bChan, iTarget, pCmd, iReplySize, reply.data(), &uiCount);
    if (iStatus < 0) {
        debugTarget(bChan, iTarget, strFailText, iStatus);
        return iStatus;
    }
    // M_SUCCESS_SIMULATED is not singled out here as it is in the scalar readers: what the
    // exchange left in the zeroed buffer becomes the text, and the list readers then split it.
    text = replyWithoutLf(reply.data(), uiCount);
    return iStatus;
}

// Sends first and records afterwards, so a command that failed neither enters the record nor uses
// up the recorder's arm bit.
int CTvPmUsbDrv::sendRecorded(bool bChan, int iTarget, const char* pCmd, const QString& strFailText)
{
    const int iStatus = targetWriteRead(bChan, iTarget, pCmd, 0, nullptr, nullptr);
    if (iStatus < 0) {
        debugTarget(bChan, iTarget, strFailText, iStatus);
        return iStatus;
    }
    // The transport got pCmd unchanged; only the recorded copy of a channel command has its "%d"
    // filled in. The temporary text lives until this statement ends, so the call must stay in one
    // expression with it.
    recordScpiCmd(bChan ? cstr(recordedChanText(iTarget, pCmd)) : pCmd);
    return iStatus;
}

int CTvPmUsbDrv::queryIntReply(bool bChan, int iTarget, const char* pCmd, int& iValue)
{
    char szReply[SCALAR_REPLY_SIZE];
    const int iStatus = queryScalarReply(bChan, iTarget, pCmd, szReply, sizeof(szReply),
                                         QStringLiteral("整型参数接收失败......"));
    // A simulated exchange carries no number to parse. The caller's value stays untouched and the
    // status tells it so; callers that want a default must set it beforehand.
    if (iStatus < 0 || iStatus == M_SUCCESS_SIMULATED)
        return iStatus;
    if (!scanLeadingInt(szReply, iValue)) {
        // A reply that is not a number is no answer: keep the caller's value.
        // It was meant for another query, so the session is out of step.
        markReplyOutOfStep(bChan ? chan2handle(iTarget) : host2handle(iTarget));
        debugTarget(bChan, iTarget, QStringLiteral("整型参数接收失败......"), M_ERROR_INVALID_REPLY);
        return M_ERROR_INVALID_REPLY;
    }
    return iStatus;
}

// Works like queryIntReply, including the kept value on failure, but parses with scanLeadingReal,
// so "nan", "inf" and numbers beyond the double range also count as invalid replies.
int CTvPmUsbDrv::queryRealReply(bool bChan, int iTarget, const char* pCmd, double& dValue)
{
    char szReply[SCALAR_REPLY_SIZE];
    const int iStatus = queryScalarReply(bChan, iTarget, pCmd, szReply, sizeof(szReply),
                                         QStringLiteral("浮点型参数接收失败......"));
    if (iStatus < 0 || iStatus == M_SUCCESS_SIMULATED)
        return iStatus;
    if (!scanLeadingReal(szReply, dValue)) {
        // The handle must match the kind of target, since the mark belongs to the session the
        // query went through; the next exchange there starts by getting back in step.
        markReplyOutOfStep(bChan ? chan2handle(iTarget) : host2handle(iTarget));
        debugTarget(bChan, iTarget, QStringLiteral("浮点型参数接收失败......"), M_ERROR_INVALID_REPLY);
        return M_ERROR_INVALID_REPLY;
    }
    return iStatus;
}

// The caller's buffer must hold 128 bytes, as no size is passed. It is written only after a real,
// successful exchange; on a failure or a simulated one it keeps its content.
int CTvPmUsbDrv::queryTextReply(bool bChan, int iTarget, const char* pCmd, char* pValue)
{
    if (iTarget != -1 && !pValue) // an invalid target is reported first
        return M_ERROR_NULL_POINTER;
    char szReply[SCALAR_REPLY_SIZE];
    const int iStatus = queryScalarReply(bChan, iTarget, pCmd, szReply, sizeof(szReply),
                                         QStringLiteral("字符型参数接收失败......"));
    if (iStatus < 0 || iStatus == M_SUCCESS_SIMULATED)
        return iStatus;
    // The transport closes the reply inside the buffer, so at most 127
    // characters and the zero byte reach the caller's 128 bytes.
    szReply[sizeof(szReply) - 1] = '\0';
    M_RemoveLf(szReply);
    // The length is taken after M_RemoveLf has worked on the buffer, and the extra byte carries
    // the terminator along.
    std::memcpy(pValue, szReply, std::strlen(szReply) + 1);
    return iStatus;
}

// The overloads differ only in the type of the output argument, which thereby selects the parser:
// int, double, text, string list or number list. The leading false in each call marks the number
// as a host, not a channel.
int CTvPmUsbDrv::queryPmCmd(int iHost, const char* pCmd, int& iValue)
{
    return queryIntReply(false, iHost, pCmd, iValue);
}

int CTvPmUsbDrv::queryPmCmd(int iHost, const char* pCmd, double& dValue)
{
    return queryRealReply(false, iHost, pCmd, dValue);
}

int CTvPmUsbDrv::queryPmCmd(int iHost, const char* pCmd, char* pValue)
{
    return queryTextReply(false, iHost, pCmd, pValue);
}

int CTvPmUsbDrv::queryPmCmd(int iHost, const char* pCmd, QStringList& listValues, QChar cSep)
{
    QByteArray text;
    const int iStatus = queryListReply(false, iHost, pCmd, TEXT_LIST_REPLY_SIZE,
                                       QStringLiteral("读取字符链表型参数失败："), text);
    if (iStatus < 0)
        return iStatus;
    // Empty parts keep their place, so "a,,b" gives three entries and an empty reply gives a list
    // with one empty string. The list is replaced as a whole, and only after a successful
    // exchange.
    listValues = QString::fromUtf8(text).split(cSep, Qt::KeepEmptyParts);
    return iStatus;
}

int CTvPmUsbDrv::queryPmCmd(int iHost, const char* pCmd, QList<double>& listValues, QChar cSep)
{
    QByteArray text;
    const int iStatus = queryListReply(false, iHost, pCmd, NUMBER_LIST_REPLY_SIZE,
                                       QStringLiteral("读取参数列表失败："), text);
    if (iStatus < 0)
        return iStatus;
    // Cleared only now, so a failed query leaves the old values in the list.
    listValues.clear();
    const QStringList parts = QString::fromUtf8(text).split(cSep);
    for (const QString& part : parts) {
        double dValue = 0.0;
        // Parts that are not numbers are dropped, so an index in the result need not match the
        // position in the reply: "1,x,3" gives 1 and 3. An empty reply gives an empty list. The
        // channel version of this query behaves differently.
        if (scanWholeReal(part.toUtf8(), dValue))
            listValues.append(dValue);
    }
    return iStatus;
}

int CTvPmUsbDrv::queryChanCmd(int iChan, const char* pCmd, int& iValue)
{
    return queryIntReply(true, iChan, pCmd, iValue);
}

int CTvPmUsbDrv::queryChanCmd(int iChan, const char* pCmd, double& dValue)
{
    return queryRealReply(true, iChan, pCmd, dValue);
}

int CTvPmUsbDrv::queryChanCmd(int iChan, const char* pCmd, char* pValue)
{
    return queryTextReply(true, iChan, pCmd, pValue);
}

int CTvPmUsbDrv::queryChanCmd(int iChan, const char* pCmd, QList<double>& listValues, QChar cSep)
{
    QByteArray text;
    const int iStatus =
        queryListReply(true, iChan, pCmd, NUMBER_LIST_REPLY_SIZE, QStringLiteral("读取参数列表失败："), text);
    if (iStatus < 0)
        return iStatus;
    // Positions matter to the callers: a part that is not a number keeps its
    // place as 0.
    const QStringList parts = QString::fromUtf8(text).split(cSep);
    for (const QString& part : parts) {
        double dValue = 0.0;
        // "1,x,3" gives 1, 0 and 3 here, where the host version would give two values. An empty
        // reply splits into one empty part and so yields a single 0.
        listValues.append(scanWholeReal(part.toUtf8(), dValue) ? dValue : 0.0);
    }
    return iStatus;
}

// ---------------------------------------------------------------------------
// Send families
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::sendComposed(bool bChan, int iTarget, const QByteArray& text, const char* pDebugText,
                              const char* pFailText)
{
    // Tested before the log line, so a command for target -1 is neither logged nor sent.
    if (iTarget == -1)
        return bChan ? M_ERROR_INVALID_CHAN : M_ERROR_INVALID_HOST;
    // A null debug text leaves out the line before the send; the number-list command uses this. A
    // failure is still logged by sendRecorded, with the whole command behind the fail text.
    if (pDebugText)
        qCDebug(lcMeterLink).noquote()
            << targetText(bChan, iTarget) << QString::fromUtf8(pDebugText) << QString::fromLatin1(text);
    return sendRecorded(bChan, iTarget, cstr(text), QString::fromUtf8(pFailText) + QString::fromLatin1(text));
}

static QByteArray joined(const char* pCmd, const QByteArray& value)
{
    // The separator is always written: "CMD" and "5" give "CMD 5", while an empty value leaves a
    // trailing space behind the command.
    QByteArray text(pCmd ? pCmd : "");
    text += ' ';
    text += value;
    return text;
}

int CTvPmUsbDrv::sendPmCmd(int iHost, const char* pCmd)
{
    return sendComposed(false, iHost, QByteArray(pCmd ? pCmd : ""), "无参数程控命令为：",
                        "发送无参数浮点数程控命令失败:");
}

int CTvPmUsbDrv::sendPmCmd(int iHost, const char* pCmd, int iValue)
{
    return sendComposed(false, iHost, joined(pCmd, QByteArray::number(iValue)), "单参整型程控命令为：",
                        "发送单参数整型数程控命令失败:");
}

int CTvPmUsbDrv::sendPmCmd(int iHost, const char* pCmd, double dValue)
{
    // The number goes through scpiRealText, not through a printf format, so that the decimal sign
    // stays a point in any locale and no digits of the value get lost.
    return sendComposed(false, iHost, joined(pCmd, scpiRealText(dValue)), "单参浮点型程控命令为：",
                        "发送单参数浮点数程控命令失败:");
}

int CTvPmUsbDrv::sendPmCmd(int iHost, const char* pCmd, const char* pValue)
{
    // A null value is sent like an empty one, so the command then ends in the separating space.
    return sendComposed(false, iHost, joined(pCmd, QByteArray(pValue ? pValue : "")),
                        "字符型参数程控命令为：", "发送字符型参数浮点数程控命令失败:");
}

int CTvPmUsbDrv::sendPmCmd(int iHost, const char* pCmd, QList<double> listValues)
{
    return sendComposed(false, iHost, joined(pCmd, scpiRealListText(listValues)), nullptr,
                        "发送单参数浮点数程控命令失败:");
}

int CTvPmUsbDrv::sendChanCmd(int iChan, const char* pCmd)
{
    return sendComposed(true, iChan, QByteArray(pCmd ? pCmd : ""), "无参数程控命令为：",
                        "发送无参数浮点数程控命令失败:");
}

int CTvPmUsbDrv::sendChanCmd(int iChan, const char* pCmd, const char* pValue)
{
    return sendComposed(true, iChan, joined(pCmd, QByteArray(pValue ? pValue : "")), "字符型参数程控命令为：",
                        "发送字符型参数浮点数程控命令失败:");
}

int CTvPmUsbDrv::sendChanCmd(int iChan, const char* pCmd, int iValue)
{
    return sendComposed(true, iChan, joined(pCmd, QByteArray::number(iValue)), "单参整型程控命令为：",
                        "发送单参数整型数程控命令失败:");
}

int CTvPmUsbDrv::sendChanCmd(int iChan, const char* pCmd, double dValue)
{
    return sendComposed(true, iChan, joined(pCmd, scpiRealText(dValue)), "单参浮点型程控命令为：",
                        "发送单参数浮点数程控命令失败:");
}

// ---------------------------------------------------------------------------
// SCPI recorder
// ---------------------------------------------------------------------------

void CTvPmUsbDrv::setScpiRecordState(int iRequest)
{
    // The state has two bits: 1 for recording and 2 for armed. A command is taken only when both
    // are set, so ESRS_RECORD followed by ESRS_ARM gives 1 | 2 = 3. The mutex covers the state,
    // the list and the thread mark together.
    QMutexLocker lock(&m_oRecMutex);
    switch (iRequest) {
    case ESRS_RECORD:
        m_iScpiRecState |= 1;
        break;
    case ESRS_ARM:
        m_iScpiRecState |= 2;
        // Arming also notes the calling thread, and only commands sent from that thread are
        // recorded. Arming from another thread therefore moves the recording there.
        m_pRecMarkThread = QThread::currentThread();
        break;
    case ESRS_RECORD_ARMED:
        m_iScpiRecState = 3;
        m_pRecMarkThread = QThread::currentThread();
        break;
    case ESRS_TOGGLE_RECORD:
        m_iScpiRecState ^= 1;
        break;
    case ESRS_TOGGLE_ARM:
        m_iScpiRecState ^= 2;
        // The mark is set even when the toggle clears the bit; this has no effect, as
        // recordsThisThread also requires state 3.
        m_pRecMarkThread = QThread::currentThread();
        break;
    default:
        // Any other request is a full reset: it stops recording and also empties the list, so the
        // list must be fetched with getScpiList beforehand.
        m_iScpiRecState = 0;
        m_listScpiRecord.clear();
        m_pRecMarkThread = nullptr;
        break;
    }
}

// Expects the caller to hold m_oRecMutex, because it changes the list without locking. It returns
// the stored text so that the signal can carry the same string after the lock is gone. A null text
// adds an empty entry.
QString CTvPmUsbDrv::appendRecord(const char* pText)
{
    QString str = pText ? QString::fromUtf8(pText) : QString();
    // Channel commands arrive with their "%d" already replaced by recordedChanText; this removes a
    // placeholder still left in other texts.
    str.remove(QStringLiteral("%d"), Qt::CaseSensitive);
    m_listScpiRecord.append(str);
    return str;
}

bool CTvPmUsbDrv::recordsThisThread() const
{
    // A command the acquisition worker sends (an abort after a time-out) is
    // none of the user's and leaves the window's mark alone.
    return m_iScpiRecState == 3 && m_pRecMarkThread == QThread::currentThread();
}

void CTvPmUsbDrv::recordScpiCmd(const char* pText)
{
    QString str;
    {
        QMutexLocker lock(&m_oRecMutex);
        if (!recordsThisThread())
            return;
        str = appendRecord(pText);
        // The state is known to be 3 here, so the toggle leaves 1: recording stays on but the arm
        // bit is spent. Each arming thus captures one call, and the next command needs a new one.
        m_iScpiRecState ^= 2;
    }
    // After letting go: a receiver may read the list.
    emit signal_recordCommand(str);
}

// For settings made of two commands. Two calls of the single form would lose the second command,
// because the first call spends the arm bit; here both entries are added under one lock and for
// one arming.
void CTvPmUsbDrv::recordScpiCmd(const char* pText1, const char* pText2)
{
    QString str1;
    QString str2;
    {
        QMutexLocker lock(&m_oRecMutex);
        if (!recordsThisThread())
            return;
        str1 = appendRecord(pText1);
        str2 = appendRecord(pText2);
        m_iScpiRecState ^= 2;
    }
    emit signal_recordCommand(str1);
    emit signal_recordCommand(str2);
}

QStringList CTvPmUsbDrv::getScpiList() const
{
    // The list is copied while the lock is held, so the caller may go through its copy while other
    // threads keep recording.
    QMutexLocker lock(&m_oRecMutex);
    return m_listScpiRecord;
}

QByteArray CTvPmUsbDrv::recordedChanText(int iChan, const char* pCmd)
{
    QByteArray text(pCmd ? pCmd : "");
    // Position 0 becomes 1 and gets no number, since SCPI takes a missing suffix as 1: "X%d:Y" is
    // recorded as "X:Y" for the first channel and as "X2:Y" for the second.
    const int iPos = getChannelInHost(iChan) + 1;
    text.replace("%d", iPos > 1 ? QByteArray::number(iPos) : QByteArray());
    return text;
}

// ---------------------------------------------------------------------------
// Setting commands
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::sendChanMeasAvgOpt(int iChan, int iOption)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    // Each row is a pair sent in order. Option 0 switches averaging on with automatic count,
    // option 1 switches it on with automatic count off, and option 2 turns the automatic off
    // before averaging itself.
    static const char* const s_szCmds[3][2] = {
        {TvPmScpi::AVG_ON, TvPmScpi::AVG_AUTO_ON},
        {TvPmScpi::AVG_ON, TvPmScpi::AVG_AUTO_OFF},
        {TvPmScpi::AVG_AUTO_OFF, TvPmScpi::AVG_OFF},
    };
    if (iOption < 0 || iOption > 2) {
        debugTarget(true, iChan, QStringLiteral("测量平均状态发送失败"), M_ERROR_OUT_OF_RANGE);
        return M_ERROR_OUT_OF_RANGE;
    }
    chanWriteRead(iChan, s_szCmds[iOption][0], 0, nullptr, nullptr);
    const int iStatus = chanWriteRead(iChan, s_szCmds[iOption][1], 0, nullptr, nullptr);
    if (iStatus < 0) {
        debugTarget(true, iChan, QStringLiteral("测量平均状态发送失败"), iStatus);
        return iStatus;
    }
    // The two-text form is needed because both commands belong to one arming of the recorder.
    recordScpiCmd(cstr(recordedChanText(iChan, s_szCmds[iOption][0])),
                  cstr(recordedChanText(iChan, s_szCmds[iOption][1])));
    return iStatus;
}

int CTvPmUsbDrv::sendChanMeasAvgCount(int iChan, int iCount)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    const SRange<M_INT32> range = getWholeSettsRange(iChan).rChanAvgCount;
    // Sorting the limits keeps the check working when the range arrives with its ends swapped; a
    // range of 1024 to 1 still allows 1 to 1024, both ends included.
    const int iLow = qMin(range.min, range.max);
    const int iHigh = qMax(range.min, range.max);
    if (iCount < iLow || iCount > iHigh) {
        debugTarget(true, iChan, QStringLiteral("测量平均手动计数发送失败"), M_ERROR_OUT_OF_RANGE);
        return M_ERROR_OUT_OF_RANGE;
    }
    const QByteArray text = joined(TvPmScpi::AVG_COUNT, QByteArray::number(iCount));
    return sendRecorded(true, iChan, cstr(text), QStringLiteral("测量平均手动计数发送失败"));
}

// Method 0 is free run, 1 continuous and 2 single triggering. Each path makes one sendRecorded
// call whose status is returned and whose command is the one meant for the recorder; the sends
// around it complete the mode.
int CTvPmUsbDrv::sendChanTrigMethod(int iChan, int iMethod)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    if (iMethod < 0 || iMethod > 2)
        return M_ERROR_INDEX_RANGE;
    const int iHost = chan2host(iChan);
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;

    if (iMethod == 0) {
        const int iStatus =
            sendRecorded(true, iChan, TvPmScpi::TRIG_FREE_RUN, QStringLiteral("自由运行模式发送失败"));
        // When the command before it was recorded, that spent the arm bit, so this one is sent
        // without entering the record. Its status does not change the one returned.
        sendChanCmd(iChan, TvPmScpi::INIT_CONT, "ON");
        return iStatus;
    }

    // Continuous or single: trigger source from the store (a channel of the
    // table without a settings record gets the default one), then the
    // initiation mode.
    const int iSource = chanSettsRecord(iHost, iChan, true)->iTrigSource;
    // Any stored source other than 1 selects the internal trigger.
    const char* pSource = iSource == 1 ? TvPmScpi::TRIG_EXTERNAL : TvPmScpi::TRIG_INTERNAL;
    // Goes straight to the transport, past the recorder, so that the arm bit is still there for
    // the initiation command below.
    chanWriteRead(iChan, pSource, 0, nullptr, nullptr);

    // Only 1 and 2 can arrive here: the range test and the free-run branch have dealt with the
    // rest.
    const char* pCont = iMethod == 1 ? TvPmScpi::INIT_CONT_ON : TvPmScpi::INIT_CONT_OFF;
    const int iStatus = sendRecorded(true, iChan, pCont, QStringLiteral("连续触发/单次触发模式发送失败"));
    if (iStatus < 0)
        return iStatus;
    if (isTraceChanType(getChanType(iChan)))
        sendChanCmd(iChan, TvPmScpi::TRACE_STATE, 1);
    // Comes last so that trigger source, initiation mode and trace state are already set when the
    // measurement is initiated.
    sendChanCmd(iChan, TvPmScpi::INIT);
    return iStatus;
}

int CTvPmUsbDrv::sendPACalcFeed(int iHost, int iMeas, int iFeed, int iChanPos, int iGate, int iFunc)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    if (iFunc < 0 || iFunc > 3)
        return M_ERROR_INDEX_RANGE;
    // iChanPos is a position within the host, while the settings store needs the driver-wide
    // channel number. The command itself goes to the host and is recorded as a host command.
    const int iChan = getChanInDriver(iHost, iChanPos);
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;

    // A channel of the table without a settings record gets the default one.
    const SSensorSettings* pSetts = chanSettsRecord(iHost, iChan, true);
    QByteArray text;
    // The gate form is used only for detection mode 1 with a trigger method other than free run;
    // otherwise iGate is ignored. Measurement and gate count from 0 here and from 1 in the
    // command, and are widened before the 1 is added so that the sum cannot overflow.
    if (pSetts->iChanDetMode == 1 && pSetts->iTrigMethod != 0)
        text = QString::fromLatin1(TvPmScpi::CALC_FEED_GATE)
                   .arg(qint64(iMeas) + 1)
                   .arg(iFeed)
                   .arg(QLatin1String(TvPmScpi::FEED_FUNCTIONS[iFunc]))
                   .arg(qint64(iGate) + 1)
                   .toLatin1();
    else
        text = QString::fromLatin1(TvPmScpi::CALC_FEED)
                   .arg(qint64(iMeas) + 1)
                   .arg(iFeed)
                   .arg(QLatin1String(TvPmScpi::FEED_FUNCTIONS[iFunc]))
                   .toLatin1();
    return sendRecorded(false, iHost, cstr(text), QStringLiteral("门窗口配置命令写入失败"));
}

int CTvPmUsbDrv::sendDirCalcFeed(int iHost, int iMeas, int iFeed, int /*iChan*/, int iDir, int iFunc)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    // Directions 0 and 1 share a table of five functions, direction 2 has its own with eight. The
    // pointer stays null for any other combination.
    const char* pFunc = nullptr;
    if ((iDir == 0 || iDir == 1) && iFunc >= 0 && iFunc <= 4)
        pFunc = TvPmScpi::FORWARD_FUNCTIONS[iFunc];
    else if (iDir == 2 && iFunc >= 0 && iFunc <= 7)
        pFunc = TvPmScpi::REVERSE_FUNCTIONS[iFunc];
    // A result of 0 here means that nothing was sent. The test also protects the DIRECTIONS lookup
    // below, since pFunc is set only for directions 0 to 2.
    if (!pFunc)
        return 0;
    const QByteArray text = QString::fromLatin1(TvPmScpi::CALC_DIR_FEED)
                                .arg(qint64(iMeas) + 1)
                                .arg(iFeed)
                                .arg(QLatin1String(pFunc))
                                .arg(QLatin1String(TvPmScpi::DIRECTIONS[iDir]))
                                .toLatin1();
    return sendRecorded(false, iHost, cstr(text), QStringLiteral("输入测量配置命令写入失败"));
}

// Composes the readout query that acquireFetchData sends; nothing is exchanged here. The caller
// owns pOut and must give it room for the longest combination of parts. On an error code pOut is
// left unwritten.
int CTvPmUsbDrv::getCMD_FETCH(int iHost, int iMeas, int iRelState, int iMath, char* pOut)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    if (!pOut)
        return M_ERROR_NULL_POINTER;
    const int iType = getPmHostType(iHost);
    const bool bDir = iType == EPHT_R304 || iType == EPHT_R303 || iType == EPHT_R305;
    // Math 1 asks for the difference and 2 for the ratio; any other value, like a relative state
    // other than 1, adds an empty part to the query.
    const char* pMath = iMath == 1 ? TvPmScpi::FETCH_DIFFERENCE : (iMath == 2 ? TvPmScpi::FETCH_RATIO : "");
    const char* pRel = iRelState == 1 ? TvPmScpi::FETCH_RELATIVE : "";
    // The arguments are variadic and not converted, so FETCH_FORMAT must take a long long first
    // and then three strings in this order: direction, math, relative.
    std::sprintf(pOut, TvPmScpi::FETCH_FORMAT, static_cast<long long>(iMeas) + 1,
                 bDir ? TvPmScpi::FETCH_DIRECTIONAL : "", pMath, pRel);
    return 0;
}

// ---------------------------------------------------------------------------
// Instrument state and acquisition flags
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::queryPmSTB(int iHost)
{
    if (iHost == -1)
        return M_ERROR_INVALID_CHAN;
    // Checked before the simulation branch, so an unknown host is an error for built-in
    // instruments too.
    if (!m_mapPmInfo.contains(iHost))
        return M_ERROR_NO_ENTRY;
    if (m_bSimulate)
        return 0; // a built-in instrument has nothing to report
    unsigned int uiStb = 0;
    const int iStatus = readSTB(host2handle(iHost), &uiStb);
    if (iStatus < 0) {
        debugTarget(false, iHost, QStringLiteral("读STB失败......"), iStatus);
        // The caller gets a plain -1; the transport's own status appears only in the log.
        return -1;
    }
    // Masking to 16 bits keeps the result between 0 and 65535, so a negative return can only mean
    // an error: 0x10040 would come back as 0x40.
    return static_cast<int>(uiStb & 0xFFFFu);
}

int CTvPmUsbDrv::sendTimeout(int iHost, unsigned long ulMilliseconds)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    if (!m_mapPmInfo.contains(iHost))
        return M_ERROR_NO_ENTRY;
    if (m_bSimulate)
        return M_SUCCESS_SIMULATED;
    // The value holds only until the next readout or trace acquisition on the same session, as
    // both set the time-out back to 2000 ms when they finish.
    const int iStatus = setTimeout(host2handle(iHost), static_cast<M_UINT32>(ulMilliseconds));
    if (iStatus < 0)
        debugTarget(false, iHost, QStringLiteral("超时数据设置失败"), iStatus);
    return iStatus;
}

int CTvPmUsbDrv::queryFlagBySingleTrigger(int iChan)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    int iFlag = 0;
    const int iStatus = queryChanCmd(iChan, TvPmScpi::SINGLE_TRIGGER_FLAG, iFlag);
    // The instrument answers 1 while a single trigger still waits and 0 once
    // its data can be read; the built-in instruments always have their data.
    if (iStatus == M_SUCCESS_SIMULATED)
        return 0;
    if (iStatus < 0) {
        // A query that failed is not "ready": the caller gets the negative status.
        qCDebug(lcMeterLink).noquote()
            << targetText(true, iChan)
            << QStringLiteral("读单次触发下 设备已触发 数据可读取 标识位失败......") << iStatus;
        return iStatus;
    }
    return iFlag;
}

int CTvPmUsbDrv::queryPmIsOverload(int iHost, int& iFlag)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    const int iType = getPmHostType(iHost);
    if (iType == EPHT_R31X || iType == EPHT_N140Q)
        return M_WARN_NOT_SUPPORTED;
    // Starting from the caller's flag matters for a simulated exchange: queryIntReply then leaves
    // iRead alone, and the assignment at the end gives the caller its own value back.
    int iRead = iFlag;
    const int iStatus = queryIntReply(false, iHost, TvPmScpi::OVERLOAD_FLAG, iRead);
    if (iStatus < 0) {
        debugTarget(false, iHost, QStringLiteral("过载标志接收失败......"), iStatus);
        return iStatus;
    }
    iFlag = iRead;
    return iStatus;
}

int CTvPmUsbDrv::sendFetchEasy(int iHost, int iValue)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    if (getPmHostType(iHost) == EPHT_R31X)
        return M_WARN_NOT_SUPPORTED;
    // No space is inserted here, unlike in joined(), so FETCH_EASY has to bring along whatever
    // separates it from the number.
    const QByteArray text = TvPmScpi::FETCH_EASY + QByteArray::number(iValue);
    // Sent directly through the transport: the command does not reach the recorder and a failure
    // is not logged here, so the returned status is the caller's only sign of it.
    return hostWriteRead(iHost, cstr(text), 0, nullptr, nullptr);
}
