#pragma once
// The modal list of a channel's offset tables: number, name, point count and
// whether the table is the channel's active correction set 2. A tick switches a
// table on (and every other one off) or correction off; "编辑" opens the table's
// window, after which the list is read from the instrument again.

#include "CTvPmDialog.h"
#include "TvPmFdoTable.h"
#include "TvPmTypes.h"

#include <QPointer>

class CTvPmFDO;
class CTvPmUsbDrv;
class QTableWidget;

class CTvPmFDOs : public CTvPmDialog
{
    Q_OBJECT

public:
    static constexpr int MAX_TABLES = 10;

    CTvPmFDOs(CTvPmUsbDrv* core, int host, int chan, QWidget* parent);
    ~CTvPmFDOs() override;

    // Reads every table's name, counts and state from the instrument and shows them.
    void readTableList();

    int tableCount() const { return m_iTableCount; }
    const SFdoTableInfo& tableInfo(int index) const { return m_aTables[index]; }
    CTvPmFDO* tableWindow() const { return m_pFdoWnd; }
    QTableWidget* list() const { return m_pQTable; }

public slots:
    void slot_reappear();
    void slot_rowDoubleClicked(M_INT32 iRow, M_INT32 iColumn);
    void slot_setFDOEnabled(M_INT32 iRow, M_INT32 iColumn);
    void slot_okeyClicked() override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslateTexts();
    void showStateCell(int row);
    // Correction set 2 of the channel off, on the instrument and in the store.
    void switchCorrectionOff();

    QTableWidget* m_pQTable;
    CTvPmUsbDrv* m_pCore;
    QPointer<CTvPmFDO> m_pFdoWnd;
    int m_iHost;
    int m_iChan;
    int m_iCurRow;
    int m_iTableCount;
    SFdoTableInfo m_aTables[MAX_TABLES];
};
