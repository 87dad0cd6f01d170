#pragma once
// The panels' push button: the program's gradient look.

#include <QPushButton>

class CTvPmPushBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CTvPmPushBtn(QWidget* parent = nullptr);
    explicit CTvPmPushBtn(const QString& strText, QWidget* parent = nullptr);

private:
    void applyStyle();
};
