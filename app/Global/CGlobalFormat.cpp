// Value texts of CGlobal: powers, times, frequencies and report lines.
#include "CGlobal.h"

#include "TvPmValueFunc.h"
#include "pmtv.h"

#include <QRegularExpression>

#include <cmath>

namespace {
// The test is one-sided: only values above the limit count as missing, and the limit itself is
// still shown.
bool isNoValue(double dValue)
{
    return dValue > M_NO_VALUE_LIMIT;
}

using FmtFunc = int (*)(char*, unsigned int&, double, const char*, int, int*);

// Has func write the value with its unit, then lets setTextDigits bring the number to iDigits
// digits. The 3 given to func and the 3 given to setTextDigits must agree, because the latter
// finds the end of the decimals by it.
QString resolutionText(FmtFunc func, double dValue, const char* pUnit, int iDigits)
{
    char buf[256] = {0};
    unsigned int uiLen = sizeof(buf) - 1; // capacity without the terminator
    if (func(buf, uiLen, dValue, pUnit, 3, nullptr) < 0)
        return QStringLiteral("--");
    const QString strText = QString::fromLatin1(buf);
    if (strText.isEmpty() || strText.contains(QLatin1Char('X')))
        return QStringLiteral("--");
    return CGlobal::setTextDigits(strText, iDigits, 3);
}
} // namespace

// The decimals are fixed, not significant digits: -12.34 with one decimal gives "-12.3dBm".
QString CGlobal::dBmText(double dValue, int iDecimals)
{
    if (isNoValue(dValue))
        return QStringLiteral("--");
    return QString::number(dValue, 'f', iDecimals) + QStringLiteral("dBm");
}

QString CGlobal::dBText(double dValue, int iDecimals)
{
    if (isNoValue(dValue))
        return QStringLiteral("--");
    return QString::number(dValue, 'f', iDecimals) + QStringLiteral("dB");
}

// A text that is already wide enough is returned whole, never cut. "7" at width 3 filled with '0'
// gives "007", or "700" with bAtEnd.
QString CGlobal::padText(const QString& strText, int iWidth, QChar cFill, bool bAtEnd)
{
    if (strText.size() >= iWidth)
        return strText;
    const QString strFill(iWidth - strText.size(), cFill);
    return bAtEnd ? strText + strFill : strFill + strText;
}

// iDigits is the wanted number of digits before and after the point together, and iDecimals the
// number of decimals the text has now. Digits are cut, not rounded, and a unit behind them is
// kept: "12.345ms" with 4 and 3 gives "12.34ms".
QString CGlobal::setTextDigits(const QString& strText, int iDigits, int iDecimals)
{
    if (strText == QLatin1String("--"))
        return strText;
    const int p = strText.indexOf(QLatin1Char('.'));
    if (p < 0 || iDecimals < 0 || p + iDecimals >= strText.size())
        return strText; // not a number text with the stated decimals
    int a = iDigits;
    // A sign moves the point one place to the right without being a digit, so the count grows by
    // one: "-1.234" with 3 digits becomes "-1.23".
    if (strText.startsWith(QLatin1Char('+')) || strText.startsWith(QLatin1Char('-')))
        ++a;
    // The number of decimals to keep. It can be zero or negative, as for "123.456Hz" with 2
    // digits, which becomes "123Hz": integer digits are not cut.
    const int e = a - p;
    QString strOut = strText;
    if (e <= 0) {
        // More integer digits than wanted: no decimals, and no lone point.
        strOut.remove(p, 1 + iDecimals);
    } else if (e <= iDecimals) {
        strOut.remove(p + 1 + e, iDecimals - e);
    } else {
        // Zeros go between the last decimal and the unit: "1.234W" with 6 digits has e = 5 and
        // becomes "1.23400W".
        strOut.insert(p + 1 + iDecimals, QString(e - iDecimals, QLatin1Char('0')));
    }
    return strOut;
}

QString CGlobal::timeTextByResolution(double dValue, int iDigits)
{
    return resolutionText(&M_TimeToString, dValue, "s", iDigits);
}

QString CGlobal::freqTextByResolution(double dValue, int iDigits)
{
    return resolutionText(&M_LinearDecimalToString, dValue, "Hz", iDigits);
}

QString CGlobal::percentTextByResolution(double dValue, int iDigits)
{
    return resolutionText(&M_LinearDecimalToString, dValue, "%", iDigits);
}

QString CGlobal::wattTextByResolution(double dValue, int iDigits)
{
    return resolutionText(&M_LinearDecimalToString, dValue, "W", iDigits);
}

namespace {
// A unit family from its largest unit down; entry 0 stands at exponent step
// iTopExp of GetFixValAndUnit (0: the base unit, 1: milli, -1: kilo, ...).
struct SUnitLadder
{
    // Both arrays need iCount entries in the same order, since ladderText uses one index for
    // either of them.
    const char* const* ppUnits;
    const char* const* ppPrefixes;
    // Step minus iTopExp is the array index. With -3 for gigawatts, step 0 lands on index 3, "W",
    // and nine entries end at step 5, "fW".
    int iTopExp;
    int iCount;
};

// dValue in the unit of step iStep, multiplied or divided by whole powers of 1000.
double atStep(double dValue, int iStep)
{
    // Both branches raise 1000 to a non-negative power, because negative powers have no exact
    // binary form. Step 1 turns 0.005 into 5, and step -1 turns 5000 into 5.
    return iStep >= 0 ? dValue * std::pow(1000.0, iStep) : dValue / std::pow(1000.0, -iStep);
}

// Scale then suffix: the mantissa (dMant at step iExp, from GetFixValAndUnit)
// written by number() and followed by its unit or prefix. A value beyond
// either end of the family is written in that end's unit, rather than as a
// false zero or a mantissa the family has no unit for.
template <class FNumber>
QString ladderText(double dValue, double dMant, int iExp, const SUnitLadder& l, bool bPrefixOnly,
                   FNumber number)
{
    const int iLast = l.iTopExp + l.iCount - 1;
    if (iExp < l.iTopExp || iExp > iLast) {
        iExp = qBound(l.iTopExp, iExp, iLast);
        // The mantissa received belongs to the old step, so it is computed again from the value. A
        // power of 2e-18 W at step 6 is moved to step 5 and becomes 0.002 with the unit "fW".
        dMant = atStep(dValue, iExp);
    }
    const int i = iExp - l.iTopExp;
    return number(dMant) + QLatin1String(bPrefixOnly ? l.ppPrefixes[i] : l.ppUnits[i]);
}
} // namespace

// iPrecision counts significant digits: 0.0125 W with 3 gives "12.5mW", or "12.5m" with
// bPrefixOnly.
QString CGlobal::wattText(double dValue, int iPrecision, bool bPrefixOnly)
{
    static const char* const kUnits[] = {"GW", "MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"};
    static const char* const kPrefixes[] = {"G", "M", "k", "", "m", "u", "n", "p", "f"};
    static const SUnitLadder kLadder{kUnits, kPrefixes, -3, 9};
    double dMant = 0.0;
    int iExp = 0;
    // Values above the gigawatt range end here, before ladderText would write them in gigawatts.
    // Values below the femtowatt range go on and are written in femtowatts.
    if (isNoValue(dValue) || GetFixValAndUnit(dValue, dMant, iExp) != 0 || iExp < kLadder.iTopExp)
        return QStringLiteral("--");
    return ladderText(dValue, dMant, iExp, kLadder, bPrefixOnly,
                      [iPrecision](double d) { return QStringLiteral("%1").arg(d, 0, 'g', iPrecision); });
}

QString CGlobal::timeText(double dValue, int iPrecision, bool bPrefixOnly)
{
    static const char* const kUnits[] = {"s", "ms", "us", "ns", "ps"};
    static const char* const kPrefixes[] = {"", "m", "u", "n", "p"};
    static const SUnitLadder kLadder{kUnits, kPrefixes, 0, 5};
    double dMant = 0.0;
    int iExp = 0;
    // Only the refused and missing values stop here; times shorter than a picosecond are later
    // written as a fraction of one.
    if (isNoValue(dValue) || GetFixValAndUnit(dValue, dMant, iExp) != 0)
        return QStringLiteral("--");
    // A thousand seconds and more: whole seconds.
    if (iExp < kLadder.iTopExp)
        return QStringLiteral("%1").arg(dValue, 0, 'f', 0) + QStringLiteral("s");
    return ladderText(dValue, dMant, iExp, kLadder, bPrefixOnly,
                      [iPrecision](double d) { return QStringLiteral("%1").arg(d, 0, 'g', iPrecision); });
}

QString CGlobal::freqText(double dValue, int iDecimals, bool bPrefixOnly)
{
    static const char* const kUnits[] = {"THz", "GHz", "MHz", "kHz", "Hz"};
    static const char* const kPrefixes[] = {"T", "G", "M", "k", ""};
    static const SUnitLadder kLadder{kUnits, kPrefixes, -4, 5};
    if (isNoValue(dValue))
        return QStringLiteral("--");
    // Zero has no step of its own and is named before the value is scaled. The missing-value test
    // has to come first, since it decides whether there is a number at all.
    if (JudgeFloatIsEqualOrNot(qAbs(dValue), 0.0))
        return QStringLiteral("DC");
    double dMant = 0.0;
    int iExp = 0;
    // A step of 1 means thousandths: 0.5 Hz arrives as 500 at step 1, and is then written from
    // dValue as "0.5Hz" with one decimal.
    if (GetFixValAndUnit(dValue, dMant, iExp) != 0)
        return QStringLiteral("--");
    // Below one hertz: fractions of a hertz down to a millihertz, then nothing.
    if (iExp == 1)
        return QString::number(dValue, 'f', iDecimals) + QStringLiteral("Hz");
    if (iExp > 1)
        return QStringLiteral("--");
    // Only the upper end can still be exceeded here: 2e15 Hz at step -5 is moved to step -4 and
    // gives "2000.0THz" with one decimal.
    return ladderText(dValue, dMant, iExp, kLadder, bPrefixOnly,
                      [iDecimals](double d) { return QString::number(d, 'f', iDecimals); });
}

// The result is the kind that measValueText switches on. The order of the tests matters, as
// iFeedType can settle the kind before iRelState is looked at: iDirHost 1 with iFeedType 4 gives 3
// whether iRelState is 1 or not.
int CGlobal::measValueKind(int iDirHost, int iRelState, int iMath, int iFeedGate, int iFeedType)
{
    const bool bRel = iRelState == 1;
    // Here iFeedGate plays no part, and the result is a power or a ratio only.
    if (iDirHost == 0)
        return (bRel || iFeedType == 2 || iMath == 2) ? 1 : 0;
    // Any other iDirHost gives a power, whatever the remaining arguments say.
    if (iDirHost != 1)
        return 0;
    // Types 5 and 6 are ratios only in this branch, and types without a case are unitless. Outside
    // it, type 5 with iRelState 0 reaches the last line and gives 0.
    if (iFeedGate == 2) { // reverse direction
        switch (iFeedType) {
        case 0:
        case 1:
        case 3:
            return bRel ? 1 : 0;
        case 2:
        case 5:
        case 6:
            return 1;
        case 4:
            return 3;
        default:
            return 2;
        }
    }
    if (iFeedType == 2)
        return 1;
    if (iFeedType == 4)
        return 3;
    return bRel ? 1 : 0;
}

bool CGlobal::measValueText(int iKind, double dValue, int iUnit, int iResolution, QString& strValue,
                            QString& strUnit)
{
    // Filled with zeros so that both are valid empty strings when no formatter runs.
    char szValue[256] = {0};
    char szUnit[256] = {0};
    // Stays negative for a kind without a case, which makes the function return false.
    int iResult = -1;
    switch (iKind) {
    case 0:
        iResult = M_ShowPowerByResolution(szValue, sizeof szValue, szUnit, sizeof szUnit, dValue, iUnit,
                                          iResolution);
        break;
    case 1:
        iResult = M_ShowRatioByResolution(szValue, sizeof szValue, szUnit, sizeof szUnit, dValue, iUnit,
                                          iResolution, 0);
        break;
    case 2:
        iResult =
            M_ShowUnitlessByResolution(szValue, sizeof szValue, szUnit, sizeof szUnit, dValue, iResolution);
        break;
    case 3:
        iResult =
            M_ShowPercentByResolution(szValue, sizeof szValue, szUnit, sizeof szUnit, dValue, iResolution);
        break;
    default:
        break;
    }
    strValue = QString::fromLatin1(szValue);
    strUnit = QString::fromLatin1(szUnit);
    return iResult >= 0;
}

// Each key is searched as a case-insensitive pattern, and the match is replaced by the key as
// spelled in the list: with the key "Peak", a "PEAK" in the text comes out as a coloured "Peak".
QString CGlobal::htmlColorText(const QString& strText, const QStringList& listKeys, const QString& strSize,
                               const QString& strColor, bool bBold)
{
    if (strText.isEmpty())
        return strText;
    const QString strOpen = QStringLiteral("<font style= 'color:") + strColor +
                            QStringLiteral("; font-size:") + strSize +
                            (bBold ? QStringLiteral("; font-weight:bold;'>") : QStringLiteral(";'>"));
    QString strOut = strText;
    for (const QString& strKey : listKeys) {
        if (strKey.isEmpty())
            continue;
        const QRegularExpression re(strKey, QRegularExpression::CaseInsensitiveOption);
        // A key that is not a valid pattern is passed over, and the other keys still apply.
        if (!re.isValid())
            continue;
        strOut.replace(re, strOpen + strKey + QStringLiteral("</font>"));
    }
    // Done last, so the keys are compared with the text's own line breaks rather than with tags.
    strOut.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return strOut;
}

// Only "color:#" followed directly by six hex digits is replaced; "color:red" stays. The number
// sign is part of the match, so strColor has to bring its own.
QString CGlobal::replaceColor(const QString& strText, const QString& strColor)
{
    if (strText.isEmpty())
        return strText;
    QString strOut = strText;
    strOut.replace(QRegularExpression(QStringLiteral("color:#[a-fA-F0-9]{6}")),
                   QStringLiteral("color:") + strColor);
    return strOut;
}

namespace {
// Builds six fields parted by '@': attenuation, frequency, peak, average and CW ranges, and the
// overload count. The integer division drops the rest, so an iAtten of 3050 gives "30dB". A
// missing limit shows as "--" and the field keeps its place.
QString rangeTail(int iAtten, double dFreqMin, double dFreqMax, double dPeakMin, double dPeakMax,
                  double dAvgMin, double dAvgMax, double dCwMin, double dCwMax, int iOverload)
{
    const QString sep = QStringLiteral("@");
    const QString tilde = QStringLiteral("~");
    return QStringLiteral("%1dB").arg(iAtten / 100) + sep + CGlobal::freqText(dFreqMin, 1, false) + tilde +
           CGlobal::freqText(dFreqMax, 1, false) + sep + CGlobal::dBmText(dPeakMin, 0) + tilde +
           CGlobal::dBmText(dPeakMax, 0) + sep + CGlobal::dBmText(dAvgMin, 0) + tilde +
           CGlobal::dBmText(dAvgMax, 0) + sep + CGlobal::dBmText(dCwMin, 0) + tilde +
           CGlobal::dBmText(dCwMax, 0) + sep + QString::number(iOverload);
}
// The report line of an instrument's record: the given head fields, then its ranges.
QString infoReportText(const SPmReportInfo& info, const QStringList& head)
{
    // A record not marked as new yields an empty text. The flag is only read, so clearing it is
    // left to the caller.
    if (!info.bNew)
        return QString();
    return head.join(QLatin1Char('@')) + QLatin1Char('@') +
           rangeTail(info.iAtten, info.dFreqMin, info.dFreqMax, info.dPeakMin, info.dPeakMax, info.dAvgMin,
                     info.dAvgMax, info.dCwMin, info.dCwMax, info.iOverloadCount);
}
} // namespace

QString CGlobal::deviceReportText(const SPmReportInfo& info)
{
    return infoReportText(info, {info.strInfo1, info.strInfo2, info.strInfo3, info.strInfo4, info.strInfo5});
}

QString CGlobal::deviceReportTextLong(const SPmReportInfo& info)
{
    // Two more head fields than the short form, so the range fields start at position 8 instead of
    // 6 when a reader splits the line at '@'.
    return infoReportText(info, {info.strInfo1, info.strInfo2, info.strInfo3, info.strInfo4, info.strInfo5,
                                 info.strInfo6, info.strInfo7});
}

QString CGlobal::deviceReportText(const SDeviceReport& rep)
{
    // The counterpart of bNew for this record type: without it the result is empty, not a line of
    // empty fields.
    if (!rep.bUpdate)
        return QString();
    const QStringList head{rep.strVendor, rep.strModel, rep.strSerialNo, rep.strVersion, rep.strPlace};
    return head.join(QLatin1Char('@')) + QLatin1Char('@') +
           rangeTail(rep.iAtten, rep.dFreqMin, rep.dFreqMax, rep.dPeakPwrMin, rep.dPeakPwrMax, rep.dAvgPwrMin,
                     rep.dAvgPwrMax, rep.dCwPwrMin, rep.dCwPwrMax, rep.iOverloadCount);
}
