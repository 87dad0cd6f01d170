#pragma once
// Diagnostic data export: records one value per sampling channel A to D from
// the free-run sampling ADC page, as they stand or right after a fresh
// zeroing; turns the records into offsets from the first one; and writes them
// to a workbook in a folder named after the instrument.

#include "CTvPmDebugItems.h"

#include <QList>
#include <QString>

class CPMExcel;
class QLabel;
class QPushButton;
class QSpinBox;

class CTvPmDebugDiagOut : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugDiagOut(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    // One record from the sampling ADC page (channels A to D).
    void appendChannelAdc(double a, double b, double c, double d);
    int recordCount() const { return m_listA.size(); }
    QList<double> series(int iChannel) const;
    bool isRunning() const { return m_bRunning; }

    // Folder of the exports of an instrument: "DiagData_" and its display
    // name, every character but letters, digits, ".", "_" and "-" made "_",
    // under the working folder.
    static QString exportFolder(const QString& strDevName);
    // A file name in strFolder from the time of day that no file holds yet:
    // "data_<hour><minute><millisecond>.xlsx", or with "_2", "_3", ... added.
    static QString freeExportFile(const QString& strFolder, const QTime& oTime);
    // The file of the last successful export; empty before one.
    QString lastExportFile() const { return m_strLastExport; }

    QSpinBox* countBox() const { return m_pSpinCount; }
    QPushButton* recordButton() const { return m_pBtnRecord; }
    QPushButton* recordAfterZeroButton() const { return m_pBtnRecordZero; }
    QPushButton* clearButton() const { return m_pBtnClear; }
    QPushButton* calculateButton() const { return m_pBtnCalc; }
    QPushButton* exportButton() const { return m_pBtnExport; }

signals:
    void signal_zeroStartOrEnd(int iFlag);
    void signal_acquireChannelAdc(bool afterZero);

public slots:
    void slot_saveDiagData();
    void slot_saveDataAfterZero();
    void slot_clearDataList();
    void slot_calculateDiagData();
    void slot_exportDataToFile();

private:
    // Asks the page set for one record; says so when none arrived.
    void acquireRecord(bool bAfterZero);

    QLabel* m_pLblCount;
    QSpinBox* m_pSpinCount;
    QPushButton* m_pBtnRecord;
    QPushButton* m_pBtnRecordZero;
    QPushButton* m_pBtnClear;
    QPushButton* m_pBtnCalc;
    QPushButton* m_pBtnExport;
    QList<double> m_listA;
    QList<double> m_listB;
    QList<double> m_listC;
    QList<double> m_listD;
    CPMExcel* m_pExcel;
    bool m_bRunning = false; // guards the page's zeroing against a second start
    QString m_strLastExport;
};
