#pragma once
// Integer spin box that ignores the mouse wheel until it has keyboard focus.

#include <QSpinBox>

class CTvPmSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CTvPmSpinBox(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
