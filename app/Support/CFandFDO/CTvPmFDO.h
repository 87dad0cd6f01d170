#pragma once
// The window over one offset table of an instrument: it reads the table's
// frequencies and offsets, lets the user edit them and the table's name, and on
// OK writes the name, the table and the channel's choice of correction set 2.

#include "CTvPmCorrTbl.h"
#include "TvPmFdoTable.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class CTvPmFDO : public CTvPmCorrTbl
{
    Q_OBJECT

public:
    // info: the table's entry as the list read it; tableNo 1-10.
    CTvPmFDO(CTvPmUsbDrv* core, SFdoTableInfo info, int tableNo, int host, int chan, QWidget* parent);

    QCheckBox* enableBox() const { return m_pQChkEnable; }
    QLineEdit* nameEdit() const { return m_pQEditName; }
    // The name OK will give the table.
    QByteArray newName() const { return fdoNameOfField(m_szNewName); }

public slots:
    void slot_setFDOChecked();
    void slot_renameFDO();

protected:
    M_INT32 acquireData() override;
    M_INT32 sendData() override;
    void tableChanged() override;
    void retranslateTexts() override;

private:
    // Point limit and shown decimals by the host type.
    void loadTable();
    // A "MEM:TABL<n>..." command of this table.
    QByteArray tableCmd(const char* pTail) const;
    // The table's name as the instrument gives it now (after a rename, whatever
    // became of it); empty when it cannot be read or not put into a command.
    QByteArray currentName();
    // Empties the table through the channel's correction set 2, addressed by the
    // name the table has now, and gives the channel its former choice back.
    void clearOnInstrument(const QByteArray& oldName, bool bRenameSent, const QByteArray& curName);

    QCheckBox* m_pQChkEnable;
    QLabel* m_pQLblTableName;
    QLineEdit* m_pQEditName;
    SFdoTableInfo m_stInfo;
    int m_iChan;
    int m_iEnableFlag;
    char m_szNewName[FDO_NAME_SIZE];
    int m_iTableNo;
};
