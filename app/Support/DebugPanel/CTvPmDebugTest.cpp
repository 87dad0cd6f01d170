/*
 * Runs the zero and noise tests, which share runTest() and differ only in how they collect
 * readings. runTest() pauses the measurement cycle, switches the unit to watts if needed, and lets
 * runZeroLoops() or runNoise() fill an SRunResult. It then sets the instrument back, and spread()
 * and resultText() turn the readings into the label and the message. The two runners are free
 * functions that take the core, host and limits as arguments and never touch the page, because the
 * page can be destroyed while they handle events.
 */
#include "CTvPmDebugTest.h"

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "CTvPmProgress.h"
#include "pmtv.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <cstring>

namespace {
// Has the same " W(" separator as resultText(), so runTest() can cut the watt part from either
// text; here that leaves "--".
const char* const kNoResult = "-- W( -- dBm)";
constexpr int kWatts = 1;
constexpr int kLongTimeoutMs = 50000; // a reading right after zeroing may take long
constexpr int kNormalTimeoutMs = 2000;

// How one test run ended.
struct SRunResult
{
    QVector<double> vecReadings;
    CTvPmDebugItems::EZeroEnd eEnd = CTvPmDebugItems::EZE_DONE;
};

// One "MEAS?" reading in watts with the long time-out; false when it failed
// (a failed reading is not counted, it has no value).
bool readWatts(CTvPmCore* pCore, int iHost, double& dWatts)
{
    // The long time-out covers this one query only. The normal one is set again below on failure
    // too, so that later commands do not wait up to 50 s for a silent instrument.
    pCore->sendTimeout(iHost, kLongTimeoutMs);
    CTvPmDebugItems::waitWithEvents(5);
    double dRead = 0.0;
    const bool bOk = pCore->queryPmCmd(iHost, "MEAS?", dRead) >= 0 && std::isfinite(dRead);
    CTvPmDebugItems::waitWithEvents(5);
    pCore->sendTimeout(iHost, kNormalTimeoutMs);
    if (bOk)
        dWatts = dRead;
    return bOk;
}

// Zeroes and reads iLoops times. A failed reading is skipped and the loop goes on, while a zeroing
// that does not end with EZE_DONE stops the run at once.
SRunResult runZeroLoops(CTvPmCore* pCore, int iHost, CTvPmProgress* pProgress, int iLoops, int iLimitMs)
{
    SRunResult res;
    CTvPmDebugItems::waitWithEvents(5);
    pCore->sendPmCmd(iHost, "CAL:ZERO:TYPE EXT");
    for (int i = 1; i <= iLoops; ++i) {
        CTvPmDebugItems::waitWithEvents(5);
        pCore->sendPmCmd(iHost, "CAL:ZERO:AUTO ONCE");
        res.eEnd = CTvPmDebugItems::waitZeroDone(pCore, iHost, pProgress, iLimitMs, nullptr);
        if (res.eEnd != CTvPmDebugItems::EZE_DONE)
            return res;
        double dWatts = 0.0;
        if (readWatts(pCore, iHost, dWatts))
            res.vecReadings << dWatts;
        // The division is reached only with at least one loop, so a count of 0 is harmless. It is
        // an integer division: 20 loops advance by 5 up to 100, 60 loops advance by 1 and end at
        // 60.
        pProgress->setValue(i * (100 / iLoops));
    }
    return res;
}

SRunResult runNoise(CTvPmCore* pCore, int iHost, CTvPmProgress* pProgress, int iIntervalMs)
{
    SRunResult res;
    double dFirst = 0.0;
    const bool bFirst = readWatts(pCore, iHost, dFirst);
    pProgress->setValue(29);
    QElapsedTimer oTimer;
    oTimer.start();
    qint64 iShownSec = -1;
    while (oTimer.elapsed() < iIntervalMs) {
        // Short waits let a cancel take effect within about 50 ms, and the last one is cut to the
        // time left so that the interval is not overrun.
        CTvPmDebugItems::waitWithEvents(qMin<qint64>(50, iIntervalMs - oTimer.elapsed()));
        if (pProgress->wasCanceled()) {
            res.eEnd = CTvPmDebugItems::EZE_CANCELED;
            return res;
        }
        const qint64 iSec = oTimer.elapsed() / 1000;
        // Updates the window once per second, not on every pass. With 60000 ms, seconds 0 to 59
        // give the values 10 to 69.
        if (iSec != iShownSec && iSec < iIntervalMs / 1000) {
            iShownSec = iSec;
            pProgress->setValue(int(iSec) + 10);
        }
    }
    double dSecond = 0.0;
    const bool bSecond = readWatts(pCore, iHost, dSecond);
    pProgress->setValue(99);
    // Both readings or none: a single one would have a spread of 0 and look like a perfect result.
    if (bFirst && bSecond)
        res.vecReadings << dFirst << dSecond;
    return res;
}
} // namespace

CTvPmDebugTest::CTvPmDebugTest(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    m_pBtnZero = new QPushButton(this);
    m_pLblLoop = new QLabel(this);
    m_pLblLoop->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pSpinLoop = new QSpinBox(this);
    m_pSpinLoop->setRange(0, 99);
    m_pSpinLoop->setValue(20);
    m_pSpinLoop->setFixedWidth(50);
    m_pLblZero = new QLabel(this);
    m_pLblZeroResult = new QLabel(QLatin1String(kNoResult), this);
    m_pBtnNoise = new QPushButton(this);
    m_pLblNoise = new QLabel(this);
    m_pLblNoiseResult = new QLabel(QLatin1String(kNoResult), this);
    retranslateTexts();

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pBtnZero, 0, 0);
    pLayout->addWidget(m_pLblLoop, 0, 1);
    pLayout->addWidget(m_pSpinLoop, 0, 2);
    pLayout->addWidget(m_pLblZero, 0, 3);
    pLayout->addWidget(m_pLblZeroResult, 0, 4);
    pLayout->addWidget(m_pBtnNoise, 1, 0);
    pLayout->addWidget(m_pLblNoise, 1, 3);
    pLayout->addWidget(m_pLblNoiseResult, 1, 4);

    connect(m_pBtnZero, &QPushButton::clicked, this, &CTvPmDebugTest::slot_setZeroTest);
    connect(m_pBtnNoise, &QPushButton::clicked, this, &CTvPmDebugTest::slot_setNoiseTest);
}

void CTvPmDebugTest::retranslateTexts()
{
    setTitle(tr("零点和噪声试验"));
    m_pBtnZero->setText(tr("零点测试"));
    m_pLblLoop->setText(tr("循环次数:"));
    m_pLblZero->setText(tr("零点测试结果:"));
    m_pBtnNoise->setText(tr("噪声测试"));
    m_pLblNoise->setText(tr("噪声测试结果:"));
}

// The zero-filled buffer of a query without a reply arrives here as an empty text and gives 4, so
// it does not count as watts.
int CTvPmDebugTest::unitWordIndex(const QString& strReply)
{
    static const char* const kWords[] = {"DBM", "W", "0", "1", ""};
    const QString strWord = strReply.trimmed();
    if (strWord.size() > 8)
        return -1;
    int iIndex = -1;
    for (int i = 0; i < 5; ++i)
        if (strWord.compare(QLatin1String(kWords[i]), Qt::CaseInsensitive) == 0)
            iIndex = i;
    return iIndex;
}

// For two readings this is half their distance: 1e-6 and 3e-6 have the mean 2e-6 and the spread
// 1e-6. A single reading gives 0.
bool CTvPmDebugTest::spread(const QVector<double>& vecReadings, double& dSigma)
{
    if (vecReadings.isEmpty())
        return false;
    double dSum = 0.0;
    for (double d : vecReadings)
        dSum += d;
    const double dMean = dSum / vecReadings.size();
    double dSq = 0.0;
    for (double d : vecReadings)
        dSq += (d - dMean) * (d - dMean);
    dSigma = std::sqrt(dSq / vecReadings.size());
    return std::isfinite(dSigma);
}

// The factor 1000 turns watts into the milliwatts that dBm refers to: 1e-6 W is 0.001 mW, shown as
// "1.00000e-06 W(-30 dBm)".
QString CTvPmDebugTest::resultText(double dSigma)
{
    return QStringLiteral("%1 W(%2 dBm)")
        .arg(QString::number(dSigma, 'e', 5), QString::number(M_mW2dBm(std::fabs(dSigma) * 1000.0), 'g', 6));
}

void CTvPmDebugTest::slot_setZeroTest()
{
    runTest(ET_ZERO);
}

void CTvPmDebugTest::slot_setNoiseTest()
{
    runTest(ET_NOISE);
}

// The order matters: the cycle is paused before the first query, and the unit and continuous
// measuring are restored before the page is checked, so the instrument is set back even when the
// page is gone.
void CTvPmDebugTest::runTest(ETest eTest)
{
    if (m_bRunning)
        return;
    m_bRunning = true;
    // What the run needs after a wait is kept here: the page may go away while
    // events are handled, and the instrument must still be set back.
    CTvPmCore* const pCore = m_pCore;
    const int iHost = m_iHost;
    const int iLoops = m_pSpinLoop->value();
    const int iLimitMs = m_iZeroLimitMs;
    const int iIntervalMs = m_iNoiseIntervalMs;
    QPointer<CTvPmDebugTest> pAlive(this);
    emit signal_zeroStartOrEnd(1);

    char szUnit[128];
    std::memset(szUnit, 0, sizeof(szUnit));
    pCore->queryPmCmd(iHost, "UNIT1:POW?", szUnit);
    const bool bWatts = unitWordIndex(QString::fromLatin1(szUnit)) == kWatts;
    if (!bWatts)
        pCore->sendPmCmd(iHost, "UNIT:POW W");

    SRunResult res;
    {
        // The inner scope destroys the progress window before the instrument is set back and
        // before a message box opens.
        const std::unique_ptr<CTvPmProgress> pProgress =
            eTest == ET_ZERO ? makeRunProgress(tr("零点设置试验中"), tr("正在进行零点设置试验..."))
                             : makeRunProgress(tr("噪声测试中"), tr("正在进行噪声测试..."));
        res = eTest == ET_ZERO ? runZeroLoops(pCore, iHost, pProgress.get(), iLoops, iLimitMs)
                               : runNoise(pCore, iHost, pProgress.get(), iIntervalMs);
        pProgress->close();
    }

    if (!bWatts)
        pCore->sendPmCmd(iHost, "UNIT:POW DBM");
    pCore->sendPmCmd(iHost, "INIT:CONT:ALL ON");
    // From here on members are used again, which is allowed only while the page still exists.
    if (!pAlive)
        return;
    m_bRunning = false;
    emit signal_zeroStartOrEnd(0);

    QLabel* pResult = eTest == ET_ZERO ? m_pLblZeroResult : m_pLblNoiseResult;
    // A cancelled run leaves the earlier result on the label and shows no message.
    if (res.eEnd == EZE_CANCELED)
        return;
    if (res.eEnd != EZE_DONE) {
        pResult->setText(QLatin1String(kNoResult));
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 res.eEnd == EZE_TIMEOUT ? tr("仪器未在规定时间内完成校零，试验已中止！")
                                                         : tr("仪器无响应，试验已中止！"),
                                 QDialogButtonBox::Ok);
        return;
    }
    double dSigma = 0.0;
    // No reading (no loop, or every reading failed) gives no result: "--".
    const QString strShown = spread(res.vecReadings, dSigma) ? resultText(dSigma) : QLatin1String(kNoResult);
    pResult->setText(strShown);
    const QString strValue = strShown.section(QLatin1String(" W("), 0, 0);
    if (eTest == ET_ZERO)
        CTvPmMsgBox::showMessage(this, EMBK_INFO, tr("校零测试结果"), tr("零点测试结果：%1 W").arg(strValue),
                                 QDialogButtonBox::Ok);
    else
        CTvPmMsgBox::showMessage(this, EMBK_INFO, tr("噪声测试结果"), tr("噪声测试结果：%1 W").arg(strValue),
                                 QDialogButtonBox::Ok);
}
