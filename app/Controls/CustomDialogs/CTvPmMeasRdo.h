#pragma once
// A row of four exclusive push buttons for measurements 1 to 4; every click,
// also on the button already checked, reports the checked id.

#include <QWidget>

class QButtonGroup;
class QPushButton;

class CTvPmMeasRdo : public QWidget
{
    Q_OBJECT

public:
    explicit CTvPmMeasRdo(QWidget* parent = nullptr);

    QButtonGroup* m_pBtnGroup;
    QPushButton* m_pQPBtnMeas[4];

signals:
    void signal_valueChanged(int value);

public slots:
    // Emits signal_valueChanged with the checked id (-1 when none).
    void slot_setValue();
};
