#pragma once
// Numeric entry field for touch operation: shows a value with its engineering unit,
// keeps the value in base units (Hz, s, dBm, W, dB, %), and opens the on-screen
// keypad when it takes the focus. The range only informs the user; it is not
// enforced here.

#include "TvPmTypes.h"

#include <QLineEdit>

class CVirtualDigitKeyBoard;

class CDigitalInput : public QLineEdit
{
public:
    CDigitalInput(M_INT32 iKind, QWidget* parent = nullptr);

    double value() const { return m_dValue; }
    int intValue() const;
    M_INT32 kind() const { return m_iKind; }
    M_INT32 decimals() const { return m_iDecimals; }
    QString rangeHint() const { return m_strRange; }
    CVirtualDigitKeyBoard* keyBoard() const { return m_pKeyBoard; }

    void setValue(M_REAL64 dValue, M_INT32 iUnitIndex);
    void setValueDecimals(M_REAL64 dValue, M_INT32 iUnitIndex, M_INT32 iDecimals);
    void setValueAsKind(M_REAL64 dValue, M_INT32 iUnitIndex, M_INT32 iKind);
    void switchKind(M_INT32 iKind);
    void setRange(M_REAL64 dMin, M_REAL64 dMax);
    void setRange(SRange<double> range) { setRange(range.min, range.max); }
    void setRange(SRange<int> range) { setRange(double(range.min), double(range.max)); }

    // Takes a text as the keypad returns it ("2.4GHz"): 0 and the field shows and keeps
    // the value; otherwise a status, and text and value stay as they were.
    int applyKeypadInput(const QString& strInput);
    // Parses without changing the field: status 0 with the value in base units and
    // the text the field would show.
    int parseInput(const QString& strInput, double& dValue, QString& strFormatted) const;

    // Caption of a prefix index in a row, counted from the base unit of the field's
    // own kind; empty outside the table.
    QString unitCaption(int iIndex, int iRow) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString limitText(double dLimit) const;

    CVirtualDigitKeyBoard* m_pKeyBoard;
    M_INT32 m_iKind;
    double m_dValue;
    M_INT32 m_iDecimals;
    double m_dMin;
    double m_dMax;
    QString m_strRange;
};
