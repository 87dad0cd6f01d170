#pragma once
// The window behind the correction tables of an instrument: one table of points
// (frequency in Hz, offset in linear percent), kept sorted by frequency without
// two points at one shown frequency. The user adds, edits, deletes and clears
// points and imports or exports them as CSV or spreadsheet files; a subclass reads
// the table from the instrument and writes it back (OK writes and closes, Cancel
// only closes). Application-modal; deletes itself when closed.

#include "CTvPmWindow.h"
#include "TvPmTypes.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class CPMExcel;
class CTvPmUsbDrv;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class CTvPmCorrTbl : public CTvPmWindow
{
    Q_OBJECT

public:
    CTvPmCorrTbl(CTvPmUsbDrv* core, int host, QWidget* parent);
    ~CTvPmCorrTbl() override;

    // Reads the table from the instrument and shows it; the subclass
    // constructors run it.
    void refreshFromInstrument();

    // Cell texts: a frequency in GHz with the given decimals and no trailing
    // zeros (one kept after the point), an offset in dB with three decimals.
    static QString freqText(double freqHz, int decimals);
    static QString gainText(double gainPercent);
    // Sorts both lists by ascending frequency, as far as the shorter reaches;
    // equal frequencies keep their order.
    static void bubbleSortReal(QList<double>& freq, QList<double>& gain);
    // A status as the windows show it ("0xE0000120").
    static QString statusText(M_INT32 iStatus);
    // Decimals of the GHz values for an instrument's host type: 9 (1 Hz) for the
    // types 8, 9, 12 and 13, whose tables step in hertz, else 6 (1 kHz).
    static int decimalsForHostType(int iHostType);

    const QList<double>& frequencies() const { return m_listFreq; }
    const QList<double>& gains() const { return m_listGain; }
    int maxPoints() const { return m_iMaxPoints; }
    int decimals() const { return m_iDecimals; }
    // The last read from the instrument failed (the table was not loaded).
    bool readFailed() const { return m_bReadFailed; }
    QTableWidget* table() const { return m_pQTable; }

public slots:
    void slot_addTableItem();
    void slot_deleteTableItem();
    void slot_editTableItem();
    void slot_clearTableItems();
    void slot_sendDataToDevice();
    void slot_readFromFile();
    void slot_saveToFile();
    void slot_itemDClicked(M_INT32 iRow, M_INT32 iColumn);

protected:
    // Reads the table from the instrument into the lists and counts; a negative
    // result is a failure status.
    virtual M_INT32 acquireData() = 0;
    // Writes the table to the instrument.
    virtual M_INT32 sendData() = 0;
    // Told after points were added, deleted, cleared, edited or imported.
    virtual void tableChanged() = 0;

    void changeEvent(QEvent* event) override;
    // Refused while OK writes: the write waits in event loops of its own, and a
    // window deleted there would be used again when the wait ends. OK closes
    // the window right after the write anyway.
    void closeEvent(QCloseEvent* event) override;
    virtual void retranslateTexts();

    // Where frequency f (Hz) keeps the list ascending; -1 when a held frequency
    // lies within one unit of the last shown decimal of it.
    int findInsertPos(double freqHz) const;
    void updateButtons();
    void fillTable();
    void insertPoint(const QString& freqText, const QString& gainText, int& inserted, int& parsed);
    QString chooseFile(bool spreadsheet, bool open);
    template <class T> void loadFileDataToTable(const T& rows);
    // The steps of a load, for rows that arrive one by one: the table is
    // emptied, each row inserts its point (false once the table is full),
    // then the counts, the duplicate warning and the rows follow.
    struct SLoadCount
    {
        int inserted = 0;
        int parsed = 0;
    };
    void beginLoad();
    bool loadRow(const QStringList& fields, SLoadCount& count);
    void endLoad(const SLoadCount& count);
    QTableWidgetItem* makeFreqItem(double freqHz) const;
    QTableWidgetItem* makeGainItem(double gainPercent) const;
    double freqAt(int row) const;
    double gainAt(int row) const;
    bool rowHasCell(int row) const;

    QPushButton* m_pQPbtnAdd;
    QPushButton* m_pQPbtnDelete;
    QPushButton* m_pQPbtnEdit;
    QPushButton* m_pQPbtnClear;
    QPushButton* m_pQPbtnOk;
    QPushButton* m_pQPbtnCancel;
    QPushButton* m_pQPbtnImport;
    QPushButton* m_pQPbtnExport;
    QTableWidget* m_pQTable;
    CPMExcel* m_pExcel;
    QGridLayout* m_pQGridLayout;
    CTvPmUsbDrv* m_pCore;
    int m_iFreqCount;
    int m_iGainCount;
    QList<double> m_listFreq;
    QList<double> m_listGain;
    int m_iHost;
    int m_iMaxPoints;
    int m_iDecimals;

private:
    static QStringList fieldsOf(const QString& line);
    static QStringList fieldsOf(const QVariant& row);
    void showReadState();

    // Below the table: why the table is empty after a failed read.
    QLabel* m_pQLblState;
    bool m_bReadFailed;
    M_INT32 m_iReadStatus;
    // OK is writing the table to the instrument.
    bool m_bWriting;
};
