#pragma once
// Segmented row of exclusive, checkable push buttons addressed by id (the order in
// which their captions were added: 0, 1, 2, ...).

#include "TvPmTypes.h"

#include <QFrame>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

class CTvPmRadioBtn : public QFrame
{
    Q_OBJECT
public:
    explicit CTvPmRadioBtn(QWidget* parent = nullptr);

    void addButton(const QString& strCaption);
    M_INT32 value() const;
    void setValue(M_INT32 iVal);
    void setButtonText(M_INT32 iId, const QString& strCaption);
    void setButtonEnabled(M_INT32 iId, bool bEnabled);
    QPushButton* button(M_INT32 iId) const;

signals:
    void signal_valueChanged(M_INT32 iVal);

public slots:
    void slot_setValue();

private:
    QHBoxLayout* m_pLayout;
    QButtonGroup* m_pBtnGroup;
    QPushButton* m_pQPBtnFirst;
    QPushButton* m_pQPBtnLast;
    M_INT32 m_iCount;
};
