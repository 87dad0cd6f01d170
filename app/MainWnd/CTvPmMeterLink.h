#pragma once
// The modal choice of instruments by display name: in connect mode which of
// the instruments a search found are to be connected, in disconnect mode which
// connected ones are to go. One check row per name and a select-all box; OK
// hands the names of the checked and of the unchecked rows back. The dialog
// talks to no instrument.
//
// While exec() runs, the main window may change the rows (a USB instrument
// plugged in or pulled out): addDevice() and removeDevice() keep the counters,
// the select-all box and OK in step with them. To end the dialog from such a
// handler call reject() or close(); deleteLater() ends it too, and the
// deletion then waits until exec() has returned to its caller, who still reads
// the name lists. Never delete it with `delete` while exec() runs.

#include "CTvPmDialog.h"
#include "TvPmTypes.h"

#include <QStringList>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

class CTvPmMeterLink : public CTvPmDialog
{
    Q_OBJECT

public:
    enum EMode
    {
        EM_CONNECT = 0,
        EM_DISCONNECT = 1
    };

    // Connect mode.
    explicit CTvPmMeterLink(QWidget* parent = nullptr);
    // Mode 0 connects; any other mode disconnects.
    CTvPmMeterLink(int iMode, QWidget* parent);

    // Appends a row with the name, checked or not. Before exec() or while it runs.
    void addDevice(const QString& strName, bool bChecked);
    // Removes every row of that name; returns how many went.
    int removeDevice(const QString& strName);
    bool hasDevice(const QString& strName) const;
    // The names of the rows, in row order.
    QStringList deviceNames() const;
    int deviceCount() const { return m_iDevLen; }
    int checkedCount() const { return m_iCheckCnt; }
    int mode() const { return m_iMode; }
    // Whether exec() is running.
    bool isRunning() const { return m_bInExec; }

    // Filled by OK, in row order; read by the caller after exec() returned 1.
    QStringList m_strlstChecked;
    QStringList m_strlstUnchecked;

public slots:
    void slot_setItemState(QTreeWidgetItem* pIt);
    void slot_checkAll(M_INT32 iState);
    void slot_okeyClicked() override;
    // Brings the select-all box and OK in line with the rows, then runs the
    // dialog: 1 after OK, 0 after Cancel, the caption's close or reject().
    int exec() override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateCheckAllState();
    void connectCheckAll(bool bOn);
    void retranslateTexts();

    QTreeWidget* m_pTree;
    QCheckBox* m_pQChkAll;
    int m_iDevLen;
    int m_iCheckCnt;
    int m_iMode;
    bool m_bInExec;
    bool m_bDeleteAfterExec;
};
