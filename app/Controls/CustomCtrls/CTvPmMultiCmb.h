#pragma once
// Row of combo boxes addressed by position, created on demand by addItem. Wheel
// turns over an unfocused combo box are swallowed.

#include "TvPmTypes.h"

#include <QFrame>
#include <QList>

class QComboBox;
class QHBoxLayout;

class CTvPmMultiCmb : public QFrame
{
    Q_OBJECT
public:
    explicit CTvPmMultiCmb(QWidget* parent = nullptr);

    void addItem(int n, const QString& strCaption);
    int currentIndex(int n) const;
    void setCurrentIndex(int n, int index);
    void clear(int n);
    void setItemText(int n, int index, const QString& strCaption);
    void setItemEnabled(int n, bool bEnabled);
    int count(int n) const;
    QComboBox* comboBox(int n) const;

    // The owner sets the combo boxes' stretch factors on this layout.
    QHBoxLayout* m_pLayout;

signals:
    void signal_valueChanged(M_INT32 iIdx, M_INT32 iVal);

public slots:
    void slot_setValue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isValid(int n) const { return n >= 0 && n < m_lstCmb.size(); }

    QList<QComboBox*> m_lstCmb;
};
