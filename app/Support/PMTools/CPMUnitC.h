#pragma once
// Unit converter of the tools window: a power in watts to dBm and back, a
// percentage to dB and back. Enter in either field converts its text into the
// other field.

#include "TvPmTypes.h"

#include <QGroupBox>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;

class CPMUnitC : public QGroupBox
{
    Q_OBJECT

public:
    // Unit families of an entry.
    enum EFamily
    {
        EF_INVALID = -1,
        EF_POWER = 0,   // W with a prefix
        EF_DBM = 1,     // dBm
        EF_PERCENT = 2, // % with a prefix
        EF_DB = 3       // dB
    };

    explicit CPMUnitC(QWidget* parent = nullptr);

    // Family of a unit text (case-insensitive; upper-case P, M, Y, Z pick the
    // large prefix), with the prefix index 0 (Y) to 16 (y), 8 the plain unit.
    static int getUnitIndex(const QString& strUnit, M_UINT32& uiPrefix);
    // Digits, "." and "-" wherever they stand form the number, everything else
    // the unit; more than one "." or "-" is invalid.
    static int splitInput(const QString& strText, M_REAL64& dNumber, M_UINT32& uiPrefix);
    // The entry's value in W, dBm, % or dB; the family, or -1.
    static int parseInput(const QString& strText, M_REAL64& dValue);
    // Mantissa and prefix index of a value; -1 when no prefix from 1e-24 up to
    // below 1e27 fits.
    static int toEngineering(M_REAL64 dValue, M_REAL64& dMantissa, M_INT32& iPrefix);
    // The converted text; strInput receives the entry written out again.
    static QString convertValue(M_REAL64 dValue, M_INT32 iFamily, QString& strInput);
    // Converts one entry; an empty text after the invalid-input box.
    QString convertText(QString& strText);

    QLineEdit* leftField() const { return m_pEditLeft; }
    QLineEdit* rightField() const { return m_pEditRight; }
    QLabel* prompt() const { return m_pLblTip; }

public slots:
    void PowerUnitConvertSlot();

protected:
    void changeEvent(QEvent* event) override;

private:
    enum EPrompt
    {
        EP_START,
        EP_RESULT,
        EP_INVALID
    };
    void showPrompt();

    QGridLayout* m_pLayout;
    QLabel* m_pLblTip;
    QLineEdit* m_pEditLeft;
    QLabel* m_pLblArrow;
    QLineEdit* m_pEditRight;
    EPrompt m_ePrompt = EP_START;
    QString m_strTyped; // the entry as typed, for the result prompt
};
