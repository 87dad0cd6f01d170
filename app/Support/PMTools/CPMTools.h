#pragma once
// The tools window of the service area: the unit converter above the probe
// temperature tool. It deletes itself when closed.

#include <QWidget>

class CPMCorr383;
class CPMUnitC;
class QGridLayout;

class CPMTools : public QWidget
{
    Q_OBJECT

public:
    explicit CPMTools(QWidget* parent = nullptr);

    CPMUnitC* unitConverter() const { return m_pUnitC; }
    CPMCorr383* probeTool() const { return m_pCorr383; }

private:
    QGridLayout* m_pLayout;
    CPMUnitC* m_pUnitC;
    CPMCorr383* m_pCorr383;
};
