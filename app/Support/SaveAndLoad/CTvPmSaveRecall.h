#pragma once
// The modal save/recall window: ten named slots, each able to hold a snapshot
// of the core's current state (the measurement windows and, per connected
// instrument, its whole settings and the number under which the instrument
// stored its own state with "*SAV"). Save, recall and clear come from the
// state panel's rows; the slots live in "./state_list.dat".
//
// The main window fills the core's current state before exec() and, when
// exec() returns QDialog::Accepted, restores instruments and windows from it
// (only a recall whose instruments are all connected accepts the dialog).

#include "CTvPmStateFile.h"
#include "TvPmTypes.h"

#include <QDialog>
#include <QString>

class CTvPmCore;
class CTvPmState;
class CTvPmTitleBar;

class CTvPmSaveRecall : public QDialog
{
    Q_OBJECT
public:
    static const char* const STATE_FILE;     // "./state_list.dat"
    static const char* const OLD_STATE_FILE; // "./DevCfg.dat", read only
    // Instrument-side states of an R31x instrument (host type 1).
    static constexpr int R31X_STATE_COUNT = 5;

    CTvPmSaveRecall(CTvPmCore* core, QWidget* parent);
    ~CTvPmSaveRecall() override;

    const SStateTable& stateTable(int iIndex) const { return m_sStates.at(iIndex); }
    CTvPmState* statePanel() const { return m_pState; }
    CTvPmTitleBar* titleBar() const { return m_pTitleBar; }
    // A state file that could not be read completely is moved aside under the
    // name this gives (empty when there was none) and the window starts anew.
    QString damagedFileSetAside() const { return m_strSetAside; }
    // True while such a file could not be moved and is kept where it is:
    // changes of this opening are then not written to it.
    bool keepsDamagedFile() const { return m_bKeepFile; }

public slots:
    void slot_renamePmState(M_INT32 iIndex, QString strName);
    void slot_savePmState(M_INT32 iIndex);
    void slot_recallPmState(M_INT32 iIndex);
    void slot_clearPmState(M_INT32 iIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    M_INT32 readDataFromFile(const QString& strPath);
    M_INT32 saveDataToFile(const QString& strPath);
    M_INT32 checkDataFile();
    // Instrument-side number for a save into slot iSlot: 0 when the slot's own
    // number (index + 1) applies, 1 with iNumber set, -1 when all of the
    // instrument's states are held by other slots.
    int nextSaveNumber(int iSlot, const QString& strDevName, int iHostType, int& iNumber) const;
    // Connected host ids, ascending.
    QList<int> connectedHosts() const;
    void showDamagedFileMessage();
    void retranslateTexts();

    CTvPmTitleBar* m_pTitleBar;
    CTvPmState* m_pState;
    CTvPmCore* m_pCore;
    TStateTables m_sStates;
    QString m_strSetAside;
    bool m_bKeepFile = false;
    bool m_bDamageToTell = false;
};
