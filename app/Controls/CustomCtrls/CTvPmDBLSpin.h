#pragma once
// Real-number entry of the settings panels: a mantissa spin box beside a list of
// engineering units (largest first). The value goes in and out in the base unit.
// Wheel turns over an unfocused inner box are swallowed so that scrolling a panel
// never changes a setting.

#include "TvPmTypes.h"

#include <QFrame>
#include <QStringList>

class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;

class CTvPmDBLSpin : public QFrame
{
    Q_OBJECT
public:
    explicit CTvPmDBLSpin(QWidget* parent = nullptr);

    // The value in the base unit, as shown (without the unit scaling's
    // rounding noise).
    M_REAL64 value() const;
    void setValue(M_REAL64 dVal);
    void addUnit(const QString& strUnit);
    void addUnits(const QStringList& lstUnits);
    void clearUnits();
    void setRange(M_REAL64 dMin, M_REAL64 dMax);
    void setReadOnly(bool bReadOnly);

    // The owning panel sets the decimals on the spin box and writes the base-unit
    // position after filling the unit list.
    QHBoxLayout* m_pLayout;
    QDoubleSpinBox* m_pQDSpin;
    QComboBox* m_pQCmbUnit;
    M_INT32 m_iUnitOffset;
    // Older panels call the base-unit position by this name.
    M_INT32& m_iBaseUnit = m_iUnitOffset;

signals:
    void signal_valueChanged(M_REAL64 dVal);

public slots:
    void slot_setValue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectInner();
    void disconnectInner();
};
