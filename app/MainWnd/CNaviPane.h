#pragma once
// The instrument list of the main window's left dock: one row per instrument,
// "设备A:<name>(连接)". A row's letter is the device letter the measurement
// windows show; the list keeps the core's device map (row -> host id, -1 for
// a row whose instrument is gone) so that the rest of the program can
// translate between the two. A lost instrument keeps its row, marked
// disconnected, until it comes back or the list is rebuilt.

#include "TvPmTypes.h"

#include <QStringList>
#include <QWidget>

class CTvPmCore;
class QTableWidget;

class CNaviPane : public QWidget
{
    Q_OBJECT

public:
    CNaviPane(CTvPmCore* pCore, QWidget* parent);

    // Lists every connected instrument anew, in ascending host order.
    void rebuildPmList();
    // Puts instruments found again back into their old rows (matched by
    // name); closes those without a row when bCloseUnlisted.
    void reconnectPms(bool bCloseUnlisted);
    // Re-labels the instrument's row; a disconnected one loses its mapping.
    void updatePmState(int iHost);
    // Re-labels every row (after a language change).
    void refreshPmStates();
    // After a search renumbered the instruments: each row that holds an
    // instrument is mapped to the valid instrument of its name; rows whose
    // instrument was not found again become lost. Returns their names.
    QStringList rebindRowsByName();
    // The lowest valid host id of the instrument table with that display
    // name, -1 when none.
    static int validHostNamed(CTvPmCore* pCore, const QString& strName);
    // A row shows this name and holds an instrument.
    bool hasPm(const QString& strName) const;
    // Names of the rows whose instrument is lost, in the order they went.
    QStringList lostNames() const { return m_listLost; }
    // Row mapped to the host, -1 when none.
    int pmRowOf(int iHost) const;
    // Selects a row; -1 clears the selection.
    void selectPmRow(int iRow);

    int currentRow() const { return m_iCurRow; }
    int rowCount() const;
    QString rowText(int iRow) const;

signals:
    void signal_currentPmChanged(M_INT32 iDev);

public slots:
    void slot_chooseCurrentPm(M_INT32 iRow, M_INT32 iColumn);

private:
    QString rowLabel(int iRow, const QString& strName, bool bConnected) const;
    void setRowText(int iRow, const QString& strText);

    QTableWidget* m_pTable;
    CTvPmCore* m_pCore;
    int m_iCurRow;
    QStringList m_listNames;
    QStringList m_listLost;
};
