#pragma once
// Combo box that ignores the mouse wheel until it has keyboard focus.

#include <QComboBox>

class CTvPmComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CTvPmComboBox(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
