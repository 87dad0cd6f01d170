#include "CDigitalInput.h"

#include "CVirtualDigitKeyBoard.h"
#include "TvPmStatus.h"
#include "TvPmValueFunc.h"
#include "VtControlsLog.h"
#include "pmtv.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
// The value truncated toward zero, as text. Through a double, not a cast to an integer
// type: a value beyond 64 bits (the no-value marker 9.91e37) must not wrap around.
QString integerText(double dValue)
{
    if (!std::isfinite(dValue))
        return QStringLiteral("0");
    return QString::number(std::trunc(dValue) + 0.0, 'f', 0);
}
} // namespace

CDigitalInput::CDigitalInput(M_INT32 iKind, QWidget* parent)
    : QLineEdit(parent), m_pKeyBoard(nullptr), m_iKind(iKind), m_dValue(0.0), m_iDecimals(3), m_dMin(0.0),
      m_dMax(0.0)
{
    setAlignment(Qt::AlignRight);
    setMinimumWidth(150);
    setMaximumWidth(200);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

int CDigitalInput::intValue() const
{
    if (!std::isfinite(m_dValue) || std::fabs(m_dValue) >= 2147483648.0)
        return m_dValue < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<int>(m_dValue);
}

QString CDigitalInput::unitCaption(int iIndex, int iRow) const
{
    return CVirtualDigitKeyBoard::unitText(iRow, iIndex + CVirtualDigitKeyBoard::baseUnitColumn(m_iKind));
}

void CDigitalInput::setValue(M_REAL64 dValue, M_INT32 iUnitIndex)
{
    if (m_iKind == 1) {
        m_dValue = dValue;
        setText(integerText(dValue));
    } else if (m_iKind >= 2 && m_iKind <= 10) {
        setText(QString::number(dValue, 'f', m_iDecimals) + unitCaption(iUnitIndex, m_iKind - 2));
    }
}

void CDigitalInput::setValueDecimals(M_REAL64 dValue, M_INT32 iUnitIndex, M_INT32 iDecimals)
{
    if (m_iKind == 1) {
        setValue(dValue, iUnitIndex);
        m_iDecimals = 0;
    } else if (m_iKind >= 2 && m_iKind <= 10) {
        const int dec = qBound(0, iDecimals, 15);
        setText(QString::number(dValue, 'f', dec) + unitCaption(iUnitIndex, m_iKind - 2));
        m_iDecimals = dec;
    }
}

void CDigitalInput::setValueAsKind(M_REAL64 dValue, M_INT32 iUnitIndex, M_INT32 iKind)
{
    if (m_iKind >= 5 && m_iKind <= 10 && iKind >= 2 && iKind <= 10) {
        // The caption the index has in the given kind (counted from that kind's base
        // unit), so that a W value shows "mW" on a dBm field.
        const QString unit = CVirtualDigitKeyBoard::unitText(
            iKind - 2, iUnitIndex + CVirtualDigitKeyBoard::baseUnitColumn(iKind));
        setText(QString::number(dValue, 'f', m_iDecimals) + unit);
    } else {
        setValue(dValue, iUnitIndex);
    }
}

void CDigitalInput::switchKind(M_INT32 iKind)
{
    if (m_iKind < 5 || m_iKind > 10 || iKind < 5 || iKind > 10 || std::abs(iKind - m_iKind) != 1)
        return;
    // Only within a pair (5/6 dBm-W, 7/8 dB-%, 9/10 per division): a step across
    // pairs (W to dB) has no meaning and would turn the value into nonsense.
    if (std::min(iKind, m_iKind) % 2 == 0)
        return;
    if (iKind == m_iKind + 1) {
        if (m_iKind == 7)
            m_dValue = 100.0 * std::pow(10.0, m_dValue / 10.0);
        else
            m_dValue = M_dBm2mW(m_dValue) / 1000.0;
        m_iKind = iKind;
        double dMantissa = m_dValue;
        int k = 0;
        if (GetFixValAndUnit(m_dValue, dMantissa, k) != 0) {
            dMantissa = m_dValue;
            k = 0;
        }
        setValue(dMantissa, k);
    } else {
        if (m_iKind == 8) {
            const double ratio = std::fabs(m_dValue / 100.0);
            // No logarithm of zero: the same floor as the power conversions.
            m_dValue = ratio > 0 ? 10.0 * std::log10(ratio) : -999.0;
        } else {
            m_dValue = M_mW2dBm(std::fabs(m_dValue * 1000.0));
        }
        m_iKind = iKind;
        setValue(m_dValue, 0);
    }
}

QString CDigitalInput::limitText(double dLimit) const
{
    switch (m_iKind) {
    case 1:
        return integerText(dLimit);
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 10: {
        double dMantissa = dLimit;
        int k = 0;
        if (GetFixValAndUnit(dLimit, dMantissa, k) != 0) {
            dMantissa = dLimit;
            k = 0;
        }
        return QString::number(dMantissa, 'f', m_iDecimals) + unitCaption(k, m_iKind - 2);
    }
    case 5:
    case 7:
    case 9:
        return QString::number(dLimit, 'f', m_iDecimals) + CVirtualDigitKeyBoard::unitText(m_iKind - 2, 0);
    default:
        return QString();
    }
}

void CDigitalInput::setRange(M_REAL64 dMin, M_REAL64 dMax)
{
    m_dMin = dMin;
    m_dMax = dMax;
    m_strRange = limitText(dMin) + "~\n" + limitText(dMax);
}

int CDigitalInput::parseInput(const QString& strInput, double& dValue, QString& strFormatted) const
{
    QString strNumber;
    QString strUnit;
    int iPoints = 0;
    int iMinus = 0;
    for (const QChar ch : strInput) {
        if (ch >= '0' && ch <= '9') {
            strNumber += ch;
        } else if (ch == '.' || ch == ',') {
            // A comma is taken as the decimal mark it is in many locales.
            strNumber += '.';
            ++iPoints;
        } else if (ch == '-') {
            strNumber += ch;
            ++iMinus;
        } else {
            strUnit += ch;
        }
    }
    if (iMinus > 1 || iPoints > 1)
        return M_ERROR_INDEX_RANGE;
    // A minus sign only counts in front of the number.
    if (iMinus == 1 && !strNumber.startsWith('-'))
        return M_ERROR_INDEX_RANGE;

    double v = strNumber.toDouble();
    if (!std::isfinite(v))
        return M_ERROR_OUT_OF_RANGE;

    const int row = (m_iKind >= 2 && m_iKind <= 10) ? m_iKind - 2 : -1;
    const int k = CVirtualDigitKeyBoard::unitIndex(strUnit, row);
    // A unit that is none of the kind's own would silently rescale the number.
    if (!strUnit.isEmpty() && k < 0)
        return M_ERROR_NO_ENTRY;

    double dNew = v;
    bool bScaled = true;
    switch (m_iKind) {
    case 2:
        dNew = GetRealValue(v, k - 4);
        break;
    case 3:
    case 4:
        dNew = GetRealValue(v, k);
        break;
    case 6:
    case 8:
    case 10:
        dNew = GetRealValue(v, k - 6);
        break;
    default:
        bScaled = false;
        break;
    }
    if (!std::isfinite(dNew))
        return M_ERROR_OUT_OF_RANGE;

    if (bScaled && v > 1000) {
        double dMantissa = 0;
        int idx = 0;
        if (GetFixValAndUnit(dNew, dMantissa, idx) == 0) {
            const QString unit = unitCaption(idx, m_iKind - 2);
            // Keep the typed form when the value lies beyond the named units.
            if (!unit.isEmpty()) {
                v = dMantissa;
                strUnit = unit;
            }
        }
    }
    dValue = dNew;
    strFormatted = QString::number(v, 'f', m_iDecimals) + strUnit;
    return 0;
}

int CDigitalInput::applyKeypadInput(const QString& strInput)
{
    double dValue = 0;
    QString strFormatted;
    const int iStatus = parseInput(strInput, dValue, strFormatted);
    if (iStatus != 0) {
        qCDebug(lcVtControls) << __FILE__ << __LINE__ << Q_FUNC_INFO << "refused input" << strInput
                              << QString::number(uint(iStatus), 16);
        // A second point or minus sign is ignored without a word; a unit or number
        // the field cannot take is named next to the field.
        if (isVisible() && uint(iStatus) != uint(M_ERROR_INDEX_RANGE))
            QToolTip::showText(mapToGlobal(rect().bottomLeft()),
                               QCoreApplication::translate("CDigitalInput", "输入无效：%1").arg(strInput),
                               this);
        return iStatus;
    }
    m_dValue = dValue;
    setText(strFormatted);
    return 0;
}

void CDigitalInput::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_pKeyBoard) {
        clearFocus();
        return;
    }
    // Focus handed back by the window system (the window or a popup becoming active
    // again, also right after the keypad closed) is no request for a keypad; without
    // the focus, the next touch on the field opens it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        clearFocus();
        return;
    }

    QPointer<CDigitalInput> self(this);
    m_pKeyBoard = new CVirtualDigitKeyBoard(m_iKind, this);
    m_pKeyBoard->setInputText(text());
    m_pKeyBoard->setRangeHint(m_strRange);
    QObject::connect(m_pKeyBoard, &CVirtualDigitKeyBoard::SendNewInputToCustomLin, this,
                     [this](const QString& s) { applyKeypadInput(s); });
    QObject::connect(m_pKeyBoard, &QObject::destroyed, this, [this]() { m_pKeyBoard = nullptr; });
    m_pKeyBoard->exec();
    if (self)
        clearFocus();
}

void CDigitalInput::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
}
