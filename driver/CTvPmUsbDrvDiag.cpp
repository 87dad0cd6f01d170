// Diagnostic and service commands: diagnostic registers, batched register
// reads for the debug pages, the ADC temperature, the error queue and the
// sensor EEPROM image. None of them is recorded by the SCPI recorder.

#include "CTvPmUsbDrv.h"
#include "MeterLinkLog.h"
#include "TvPmScpiCommands.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int ADC_REPLY_SIZE = 128;
constexpr int SYST_ERR_REPLY_SIZE = 512;
// Four times EEPROM_READ_SIZE; acquirePmsInfo asks for 512 bytes only, so the rest of the buffer
// stays zero.
constexpr int EEPROM_BUFFER_SIZE = 2048;
constexpr int EEPROM_READ_SIZE = 512;
// Upper bound of one batched register read: keeps the command and the reply
// buffer of (count + 1) x 16 bytes within sane sizes.
constexpr int DIAG_MAX_COUNT = 4096;

// Text of a register value by format code.
QString diagValueText(double dValue, int iFormat)
{
    // For 3.14159265, code 0 gives "3.14159" (five decimals), code 1 "3.1416" (five significant
    // digits) and code 3 "3". An unknown code gives a null string.
    switch (iFormat) {
    case 0:
        return QString::number(dValue, 'f', 5);
    case 1:
        return QString::number(dValue, 'g', 5);
    case 2:
        return QString::number(dValue, 'f', 10);
    case 3: {
        // Truncation is toward zero, so -2.7 becomes "-2". The range test below is written negated
        // so that NaN, which fails every comparison, is turned away too; its upper bound is
        // exclusive because 2^63 itself does not fit qint64.
        const double dTrunc = std::trunc(dValue);
        // Only values a 64-bit integer can hold have an integer text.
        if (!(dTrunc >= -9223372036854775808.0 && dTrunc < 9223372036854775808.0))
            return QString();
        return QString::number(static_cast<qint64>(dTrunc));
    }
    default:
        return QString();
    }
}

// One batched read for queryDiagData: registers iFirst to iFirst + iCount - 1, all shown with one
// diagValueText code. {100, 16, 0} covers registers 100 to 115 with five decimals.
struct SDiagSet
{
    int iFirst;
    int iCount;
    int iFormat;
};

} // namespace

// Kept apart from the signed form so that values above 2147483647 are sent as positive numbers:
// 4294967295 must not go out as -1.
int CTvPmUsbDrv::sendCmd_DIAGUINT(int iHost, int iRegister, unsigned int uiValue)
{
    return sendDiagSet(iHost, iRegister, QByteArray::number(uiValue));
}

int CTvPmUsbDrv::sendCmd_DIAGINT(int iHost, int iRegister, int iValue)
{
    return sendDiagSet(iHost, iRegister, QByteArray::number(iValue));
}

// Shared tail of both setters: the value arrives already formatted, and register 100 with value 7
// ends the command in " 100, 7". No reply is requested, so the status is the only feedback.
int CTvPmUsbDrv::sendDiagSet(int iHost, int iRegister, const QByteArray& baValue)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    const QByteArray baCmd =
        QByteArray(TvPmScpi::DIAG_SET) + ' ' + QByteArray::number(iRegister) + ", " + baValue;
    const int iStatus = hostWriteRead(iHost, baCmd.constData(), 0, nullptr, nullptr);
    if (iStatus < 0)
        qCDebug(lcMeterLink).noquote()
            << targetText(false, iHost) << QStringLiteral("数据发送失败") << iStatus;
    return iStatus;
}

int CTvPmUsbDrv::queryADCTemp(int iHost)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    char szReply[ADC_REPLY_SIZE];
    std::memset(szReply, 0, sizeof(szReply));
    M_UINT32 uiCount = 0;
    const int iStatus = hostWriteRead(iHost, TvPmScpi::ADC_TEMPERATURE, sizeof(szReply), szReply, &uiCount);
    if (iStatus < 0) {
        qCDebug(lcMeterLink).noquote()
            << targetText(false, iHost) << QStringLiteral("ADC温度数据接收失败") << iStatus;
        return iStatus;
    }
    // A simulated exchange ends here as a success, before parsing, so no temperature signal
    // follows it.
    if (iStatus == M_SUCCESS_SIMULATED)
        return iStatus;
    // "code,voltage": both fields must be numbers, and the code a value the
    // unsigned ADC code can hold; otherwise nothing is emitted.
    const QList<QByteArray> fields =
        QByteArray(szReply, static_cast<int>(qstrnlen(szReply, uiCount))).split(',');
    double dCode = 0.0;
    double dVolt = 0.0;
    // The field count is tested first because at() needs an existing index. The range is tested on
    // the truncated code since converting an out-of-range double to an unsigned integer is
    // undefined; -0.5 truncates to zero and passes.
    if (fields.size() < 2 || !scanLeadingReal(fields.at(0).constData(), dCode) ||
        !scanLeadingReal(fields.at(1).constData(), dVolt) || std::trunc(dCode) < 0.0 ||
        std::trunc(dCode) > 4294967295.0) {
        qCDebug(lcMeterLink).noquote() << targetText(false, iHost) << QStringLiteral("ADC温度数据接收失败")
                                       << M_ERROR_INVALID_REPLY << szReply;
        return M_ERROR_INVALID_REPLY;
    }
    emit signal_sendADCTempData(iHost, static_cast<M_UINT32>(std::trunc(dCode)), dVolt);
    return iStatus;
}

int CTvPmUsbDrv::queryDiagData(int iHost, int iFirst, int iCount, int iFormat)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    // The order matters: once iCount is known to be 1 to 4096, the subtraction cannot overflow,
    // and the last test then guarantees that iFirst + i fits an int throughout the loops below.
    if (iCount < 1 || iCount > DIAG_MAX_COUNT || iFirst > std::numeric_limits<int>::max() - iCount)
        return M_ERROR_OUT_OF_RANGE;
    QByteArray cmd;
    // All queries travel in one message, each closed by ';'. For iFirst 100 and iCount 2 it holds
    // the query for 100, then the one for 101.
    for (int i = 0; i < iCount; ++i) {
        cmd += TvPmScpi::DIAG_GET;
        cmd += QByteArray::number(iFirst + i);
        cmd += ';';
    }
    // Sixteen bytes per value, separator included, plus sixteen spare: 5 registers get 96 bytes.
    const int iReplySize = (iCount + 1) * 16;
    std::vector<char> reply(static_cast<size_t>(iReplySize), '\0');
    M_UINT32 uiCount = 0;
    const int iStatus = hostWriteRead(iHost, cmd.constData(), iReplySize, reply.data(), &uiCount);
    if (iStatus < 0 || iStatus == M_SUCCESS_SIMULATED)
        return iStatus;

    // Walk "v1;v2;...": one signal per value, at most count values. A reply
    // cut short emits what it holds and reports the shortfall; a field that is
    // not a number is skipped (its register keeps its page value).
    const QByteArray text =
        QByteArray(reply.data(), static_cast<int>(qstrnlen(reply.data(), uiCount))).trimmed();
    int iValues = 0;
    bool bBadField = false;
    int iPos = 0;
    // The register number comes from the field's position, so a bad field must still be counted.
    // With iFirst 100 and iCount 3, "1.5;abc;2" emits 100 and 102, skips 101 and returns
    // M_ERROR_INVALID_REPLY after both signals have gone out.
    while (iPos < text.size() && iValues < iCount) {
        int iEnd = text.indexOf(';', iPos);
        if (iEnd < 0)
            iEnd = text.size();
        double dValue = 0.0;
        if (scanLeadingReal(text.mid(iPos, iEnd - iPos).constData(), dValue))
            emit signal_sendDiagDatas(iHost, iFirst + iValues, diagValueText(dValue, iFormat));
        else
            bBadField = true;
        ++iValues;
        iPos = iEnd + 1;
    }
    if (iValues < iCount || bBadField) {
        qCDebug(lcMeterLink).noquote()
            << targetText(false, iHost) << QStringLiteral("调试数据不完整") << iValues << iCount;
        return M_ERROR_INVALID_REPLY;
    }
    return iStatus;
}

int CTvPmUsbDrv::acquireDebugData(int iHost)
{
    if (iHost == -1)
        return M_ERROR_INVALID_CHAN;
    // Ranges may leave gaps: this set never reads 102, 103, 106, 107, 110 or 111. Format 2 gives
    // registers 116 and 117 ten decimals.
    static const SDiagSet s_set1[] = {{0, 5, 0},   {100, 2, 0}, {104, 2, 0}, {108, 2, 0},
                                      {112, 4, 0}, {116, 2, 2}, {118, 2, 0}, {120, 2, 0}};
    static const SDiagSet s_set2[] = {{0, 5, 0}, {100, 16, 0}, {116, 4, 2}, {120, 4, 0}, {200, 1, 3}};
    const SDiagSet* pSets = nullptr;
    int iSets = 0;
    switch (getPmHostType(iHost)) {
    case EPHT_R312:
    case EPHT_R314:
    case EPHT_R316:
    case EPHT_R326:
        pSets = s_set1;
        iSets = int(sizeof(s_set1) / sizeof(s_set1[0]));
        break;
    case EPHT_R313:
    case EPHT_R315:
    case EPHT_R304:
    case EPHT_R301:
    case EPHT_R317:
    case EPHT_R331:
    case EPHT_R333:
    case EPHT_R335:
    case EPHT_R303:
    case EPHT_R305:
    case EPHT_R325:
        pSets = s_set2;
        iSets = int(sizeof(s_set2) / sizeof(s_set2[0]));
        break;
    // Other host types have no register set; they count as success and nothing is sent, not even
    // the temperature query.
    default:
        return 0;
    }
    int iStatus = queryADCTemp(iHost);
    if (iStatus < 0)
        return iStatus;
    // The first failing batch ends the pass, so later ranges keep their old page values, while
    // signals already emitted stand. An incomplete reply counts as a failure here.
    for (int i = 0; i < iSets; ++i) {
        iStatus = queryDiagData(iHost, pSets[i].iFirst, pSets[i].iCount, pSets[i].iFormat);
        if (iStatus < 0)
            return iStatus;
    }
    return iStatus;
}

// The status is only logged, not returned, so a caller cannot tell a failed read from the returned
// text alone.
QString CTvPmUsbDrv::acquireSystemError(int iHost)
{
    if (iHost == -1)
        return QString();
    char szReply[SYST_ERR_REPLY_SIZE];
    std::memset(szReply, 0, sizeof(szReply));
    M_UINT32 uiCount = 0;
    const int iStatus = hostWriteRead(iHost, TvPmScpi::SYSTEM_ERROR, sizeof(szReply), szReply, &uiCount);
    if (iStatus < 0)
        qCDebug(lcMeterLink).noquote()
            << targetText(false, iHost) << QStringLiteral("错误列表读取失败：") << iStatus;
    // fromUtf8 reads up to a terminator, so one is forced; a reply filling all 512 bytes loses its
    // last byte.
    szReply[sizeof(szReply) - 1] = '\0';
    return QString::fromUtf8(szReply);
}

// The three output structures are handed on only after a real, successful read; on an error or a
// simulated exchange they keep what the caller put in them.
int CTvPmUsbDrv::acquirePmsInfo(int iHost, M_S_SENS_EEPROM_HEADER& header, SHeadBlockStruct& head,
                                tagCalFactor& calf)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    std::vector<char> reply(EEPROM_BUFFER_SIZE, '\0');
    M_UINT32 uiCount = 0;
    const int iStatus =
        hostWriteRead(iHost, TvPmScpi::SENSOR_EEPROM, EEPROM_READ_SIZE, reply.data(), &uiCount);
    if (iStatus < 0) {
        qCDebug(lcMeterLink).noquote()
            << targetText(false, iHost) << QStringLiteral("读取仪器信息失败：") << iStatus;
        return iStatus;
    }
    if (iStatus == M_SUCCESS_SIMULATED)
        return iStatus;
    // The directory, head block and table are decoded only within the bytes
    // actually received.
    const int iLength = static_cast<int>(qMin<M_UINT32>(uiCount, EEPROM_READ_SIZE));
    return AnalyseSenEepromReply(reply.data(), iLength, header, head, calf);
}
