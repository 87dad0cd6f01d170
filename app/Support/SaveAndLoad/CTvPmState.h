#pragma once
// The state panel of the save/recall window: a scrolling column of ten rows,
// one per slot. It turns a row's report into a signal carrying the row's
// position, which is the slot index.

#include <QFrame>
#include <QList>
#include <QString>

class CTvPmSubState;

class CTvPmState : public QFrame
{
    Q_OBJECT
public:
    static constexpr int ROW_COUNT = 10;

    explicit CTvPmState(QWidget* parent = nullptr);

    // Shows a slot's name and used mark in row iIndex; other indices change nothing.
    void setStateInfo(int iIndex, const QString& strName, bool bUsed);

    // Row iIndex, null outside 0 to 9.
    CTvPmSubState* subState(int iIndex) const { return m_listSubStates.value(iIndex, nullptr); }

signals:
    // Declared for a rename; the panel offers no rename control.
    void signal_renameState(int iIndex, QString strName);
    void signal_saveState(int iIndex);
    void signal_recallState(int iIndex);
    void signal_clearState(int iIndex);

public slots:
    void slot_subStateChanged(int iType);

private:
    QList<CTvPmSubState*> m_listSubStates;
};
