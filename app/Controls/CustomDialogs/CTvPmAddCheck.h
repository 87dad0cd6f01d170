#pragma once
// Asks which sensor channels a new pulse-trace or CCDF window should show: a
// scrolling list of check boxes, one per connected channel whose sensor type
// supports the window kind. Channels already shown are disabled, and no more
// than the free window positions can be ticked.

#include "CTvPmDialog.h"

#include <QList>
#include <QMap>
#include <QStringList>

class CTvPmCore;
class QButtonGroup;
class QCheckBox;
class QVBoxLayout;

class CTvPmAddCheck : public CTvPmDialog
{
    Q_OBJECT

public:
    // kind 0: pulse trace, 1: CCDF; any other kind offers nothing.
    CTvPmAddCheck(CTvPmCore* pCore, int iKind, QWidget* parent = nullptr);

    // Disables the boxes whose caption is listed (channels already shown) and
    // sets how many channels may be chosen. Called once, before exec().
    void setUsedChans(const QStringList& listUsedChans, int iMaxCount);
    // The chosen channel ids, ascending.
    QList<int> checkedChans() const;

    // Whether a channel type is offered for a window kind (reads g_bAuthority).
    static bool isChanTypeOffered(int iKind, int iChanType);

public slots:
    // 0 without showing anything when nothing can be chosen; 1 at once when
    // the one offered channel is free; otherwise the dialog's own result.
    int exec() override;
    void slot_selectChan(int iChanIdx, bool bChanEn);

protected:
    QVBoxLayout* m_pVLayout;
    QButtonGroup* m_pBtnGroup;
    QList<QCheckBox*> m_listChkBox;
    CTvPmCore* m_pCore;
    int m_iKind;
    QList<int> m_listChan;
    QMap<int, bool> m_mapChanSel;
    int m_iUsedCount;
    int m_iMaxCount;

private:
    void fillList(QWidget* pInner);
};
