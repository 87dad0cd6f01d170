/*
 * Converts between a linear value with a metric prefix and its logarithmic level, in both
 * directions. Enter in a field runs PowerUnitConvertSlot, which passes the text through
 * convertText: parseInput splits it and scales it to the plain unit, then convertValue writes both
 * the tidied entry and its counterpart. The static steps touch no widget and can be used alone.
 * The tip label is always rebuilt from m_ePrompt and m_strTyped, so a language change can show it
 * again in the new language.
 */
#include "CPMUnitC.h"

#include "TvPmValueFunc.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <cmath>

namespace {
constexpr int kPrefixCount = 17;
// Index 8 is the factor 1: the tables start at 1e24 and drop by 1000 per entry, so index 7 is 1e3
// and index 9 is 1e-3.
constexpr int kPlainPrefix = 8;
// The order is part of the arithmetic: parseInput divides by 1000 once per index and toEngineering
// counts down the same way, so both tables must keep the same sequence.
const char* const kPowerUnits[kPrefixCount] = {"YW", "ZW", "EW", "PW", "TW", "GW", "MW", "kW", "W",
                                               "mW", "uW", "nW", "pW", "fW", "aW", "zW", "yW"};
const char* const kPercentUnits[kPrefixCount] = {"Y%", "Z%", "E%", "P%", "T%", "G%", "M%", "k%", "%",
                                                 "m%", "u%", "n%", "p%", "f%", "a%", "z%", "y%"};

// Engineering text of a value with three decimals, the prefixed unit of the
// family; a value no prefix fits is written in exponent form with the plain
// unit, one too large for a double as infinity.
QString engineeringText(double dValue, const char* const* ppUnits)
{
    // A large level can overflow: 4000dBm needs 10 to the power 400, which becomes infinity and is
    // written as "∞W".
    if (std::isinf(dValue))
        return (dValue < 0 ? QStringLiteral("-∞") : QStringLiteral("∞")) +
               QLatin1String(ppUnits[kPlainPrefix]);
    double dMantissa = 0.0;
    int iPrefix = 0;
    if (CPMUnitC::toEngineering(dValue, dMantissa, iPrefix) == 0)
        return QString::number(dMantissa, 'f', 3) + QLatin1String(ppUnits[iPrefix]);
    // For example 1e30 W lies above the last prefix range and is written as "1.000e+30W".
    return QString::number(dValue, 'e', 3) + QLatin1String(ppUnits[kPlainPrefix]);
}

// A level with three decimals; the level of nothing is minus infinity.
QString levelText(double dLevel, const char* pszUnit)
{
    if (std::isinf(dLevel) && dLevel < 0)
        return QStringLiteral("-∞") + QLatin1String(pszUnit);
    return QString::number(dLevel, 'f', 3) + QLatin1String(pszUnit);
}

bool startsWithLargePrefix(const QString& strUnit)
{
    // at(0) needs a non-empty text; getUnitIndex has returned for an empty one before it gets
    // here.
    const QChar c = strUnit.at(0);
    return c == QLatin1Char('P') || c == QLatin1Char('M') || c == QLatin1Char('Y') || c == QLatin1Char('Z');
}
} // namespace

CPMUnitC::CPMUnitC(QWidget* parent) : QGroupBox(parent)
{
    m_pLayout = new QGridLayout(this);
    m_pLblTip = new QLabel(this);
    m_pEditLeft = new QLineEdit(this);
    m_pLblArrow = new QLabel(QStringLiteral("<==>"), this);
    m_pLblArrow->setAlignment(Qt::AlignCenter);
    m_pEditRight = new QLineEdit(this);
    m_pLayout->addWidget(m_pLblTip, 0, 0, 1, 5);
    m_pLayout->addWidget(m_pEditLeft, 1, 0, 1, 2);
    m_pLayout->addWidget(m_pLblArrow, 1, 2, 1, 1);
    m_pLayout->addWidget(m_pEditRight, 1, 3, 1, 2);
    setTitle(tr("单位换算"));
    showPrompt();
    setMinimumSize(600, 100);

    connect(m_pEditLeft, &QLineEdit::returnPressed, this, &CPMUnitC::PowerUnitConvertSlot);
    connect(m_pEditRight, &QLineEdit::returnPressed, this, &CPMUnitC::PowerUnitConvertSlot);
}

// Compares the whole unit text with each table entry, ignoring case, so "dBm" cannot be taken for
// "dB". For "mw" the loop matches "MW" at 6, goes on and ends with "mW" at 9; for "Mw" it stops at
// 6. uiPrefix is left as it was when nothing matches.
int CPMUnitC::getUnitIndex(const QString& strUnit, M_UINT32& uiPrefix)
{
    if (strUnit.isEmpty())
        return EF_INVALID;
    int iFamily = EF_INVALID;
    for (int iFam = EF_POWER; iFam <= EF_DB; ++iFam) {
        const bool bPrefixed = iFam == EF_POWER || iFam == EF_PERCENT;
        const int iCount = bPrefixed ? kPrefixCount : 1;
        for (int i = 0; i < iCount; ++i) {
            const char* pszUnit = iFam == EF_POWER     ? kPowerUnits[i]
                                  : iFam == EF_PERCENT ? kPercentUnits[i]
                                  : iFam == EF_DBM     ? "dBm"
                                                       : "dB";
            if (strUnit.compare(QLatin1String(pszUnit), Qt::CaseInsensitive) != 0)
                continue;
            uiPrefix = static_cast<M_UINT32>(i);
            iFamily = iFam;
            // "MW" is mega, "mW" milli: an upper-case P, M, Y or Z keeps the
            // first (large) match, anything else lets a later one replace it.
            if (bPrefixed && startsWithLargePrefix(strUnit))
                break;
        }
    }
    return iFamily;
}

// Sorts characters by kind, not by position. "-5.2dBm" gives "-5.2" and "dBm"; a space counts as
// part of the unit, so "5 W" yields the unit " W", which matches nothing and is invalid.
int CPMUnitC::splitInput(const QString& strText, M_REAL64& dNumber, M_UINT32& uiPrefix)
{
    QString strNumber;
    QString strUnit;
    for (const QChar c : strText) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
            c == QLatin1Char('-'))
            strNumber += c;
        else
            strUnit += c;
    }
    if (strNumber.count(QLatin1Char('-')) > 1 || strNumber.count(QLatin1Char('.')) > 1)
        return EF_INVALID;
    const int iFamily = getUnitIndex(strUnit, uiPrefix);
    if (iFamily == EF_INVALID)
        return EF_INVALID;
    bool bOk = false;
    const double dRead = strNumber.toDouble(&bOk);
    // Too many digits for a double is no number to convert.
    if (bOk && !std::isfinite(dRead))
        return EF_INVALID;
    // A unit typed without a number reads as zero, so "W" means 0 W.
    dNumber = bOk ? dRead : 0.0;
    return iFamily;
}

int CPMUnitC::parseInput(const QString& strText, M_REAL64& dValue)
{
    M_REAL64 dNumber = 0.0;
    M_UINT32 uiPrefix = 0;
    const int iFamily = splitInput(strText, dNumber, uiPrefix);
    switch (iFamily) {
    case EF_POWER:
    case EF_PERCENT:
        dValue = dNumber;
        if (uiPrefix < kPrefixCount) {
            // Starts from the largest prefix and steps down to the one typed: "5mW" has index 9,
            // so 5e24 is divided by 1000 nine times and gives 0.005 W.
            dValue *= 1e24;
            for (M_UINT32 i = 0; i < uiPrefix; ++i)
                dValue /= 1000.0;
        }
        break;
    case EF_DBM:
    case EF_DB:
        dValue = dNumber;
        break;
    default:
        dValue = 0.0;
        break;
    }
    return iFamily;
}

int CPMUnitC::toEngineering(M_REAL64 dValue, M_REAL64& dMantissa, M_INT32& iPrefix)
{
    const double dMag = std::fabs(dValue);
    // Zero lies in none of the ranges below, so it gets a fixed index; 0 W is written as
    // "0.000uW".
    if (JudgeFloatIsEqualOrNot(dMag, 0.0)) {
        dMantissa = dValue;
        iPrefix = 10;
        return 0;
    }
    double dLower = 1e24;
    double dUpper = 1e27;
    for (int i = 0; i < kPrefixCount; ++i) {
        // Each range includes its lower end and excludes its upper one, which keeps the mantissa's
        // magnitude from 1 to below 1000. 1500 is first accepted at index 7, between 1e3 and 1e6,
        // as 1.5.
        if (JudgeFloatIsEqualOrLarge(dMag, dLower) && dMag < dUpper) {
            dMantissa = dValue < 0 ? -(dMag / dLower) : dMag / dLower;
            iPrefix = i;
            return 0;
        }
        dLower /= 1000.0;
        dUpper /= 1000.0;
    }
    return -1;
}

// Works on values already in the plain unit. The factor 1000 turns watts into milliwatts, so 2 W
// becomes "33.010dBm" and 20 dBm becomes "100.000mW"; the factor 100 turns percent into a ratio,
// so 50 % becomes "-3.010dB". The sign is dropped before the logarithm, and a zero reaches
// levelText as minus infinity.
QString CPMUnitC::convertValue(M_REAL64 dValue, M_INT32 iFamily, QString& strInput)
{
    switch (iFamily) {
    case EF_POWER:
        strInput = engineeringText(dValue, kPowerUnits);
        return levelText(10.0 * std::log10(std::fabs(dValue) * 1000.0), "dBm");
    case EF_DBM:
        strInput = QString::number(dValue, 'f', 3) + QStringLiteral("dBm");
        return engineeringText(std::pow(10.0, dValue / 10.0) / 1000.0, kPowerUnits);
    case EF_PERCENT:
        strInput = engineeringText(dValue, kPercentUnits);
        return levelText(10.0 * std::log10(std::fabs(dValue) / 100.0), "dB");
    case EF_DB:
        strInput = QString::number(dValue, 'f', 3) + QStringLiteral("dB");
        return engineeringText(std::pow(10.0, dValue / 10.0) * 100.0, kPercentUnits);
    default:
        return QString();
    }
}

QString CPMUnitC::convertText(QString& strText)
{
    M_REAL64 dValue = 0.0;
    const int iFamily = parseInput(strText, dValue);
    if (iFamily == EF_INVALID) {
        QMessageBox::critical(this, tr("错误"), tr("输入不合法！"), QMessageBox::Ok);
        return QString();
    }
    // strText is overwritten with the tidied entry on success and keeps the typed text when the
    // entry is invalid.
    return convertValue(dValue, iFamily, strText);
}

void CPMUnitC::PowerUnitConvertSlot()
{
    // Both fields share this slot, so the sender tells which one was typed in; a direct call has
    // no sender and does nothing.
    auto* pSource = qobject_cast<QLineEdit*>(sender());
    if (pSource == nullptr)
        return;
    QLineEdit* pTarget = pSource == m_pEditLeft ? m_pEditRight : m_pEditLeft;
    // Kept apart because convertText rewrites its argument, while the prompt shows the entry as
    // typed.
    const QString strTyped = pSource->text();
    QString strInput = strTyped;
    const QString strConverted = convertText(strInput);
    // Both fields are emptied first, so an invalid entry leaves no old result beside it.
    m_pEditLeft->clear();
    m_pEditRight->clear();
    if (!strConverted.isEmpty()) {
        pSource->setText(strInput);
        pTarget->setText(strConverted);
        m_strTyped = strTyped;
        m_ePrompt = EP_RESULT;
    } else {
        m_ePrompt = EP_INVALID;
    }
    showPrompt();
}

void CPMUnitC::showPrompt()
{
    switch (m_ePrompt) {
    case EP_START:
        m_pLblTip->setText(tr("请输入功率值，按回车键确认!"));
        break;
    case EP_RESULT:
        m_pLblTip->setText(tr("变换前的输入功率值为%1").arg(m_strTyped));
        break;
    case EP_INVALID:
        m_pLblTip->setText(tr("输入不合法！"));
        break;
    }
}

void CPMUnitC::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setTitle(tr("单位换算"));
        showPrompt();
    }
}
