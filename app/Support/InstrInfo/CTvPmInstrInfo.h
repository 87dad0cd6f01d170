#pragma once
// The instrument report: one column per connected instrument with its maker,
// model, serial number, version, place of origin, attenuation, frequency and
// power ranges and overload count. Everything is read and the table built in
// the constructor, so the window is either complete or reports the failure
// and closes itself. What the sensor EEPROM and the capability table give is
// read once per device name and program run (the core's report cache); the
// overload count is read at every opening.

#include "CTvPmWindow.h"
#include "TvPmReportTypes.h"

#include <QString>
#include <QStringList>

class CTvPmCore;
class CTvPmFreezeTable;
class QStandardItemModel;

class CTvPmInstrInfo : public CTvPmWindow
{
    Q_OBJECT

public:
    CTvPmInstrInfo(CTvPmCore* core, QWidget* parent);
    ~CTvPmInstrInfo() override;

    // Fills the report lines, the device letters and the report cache; 0 or a
    // positive status on success, negative on failure (M_ERROR_REPORT_INCOMPLETE
    // when the lines do not match the devices of the instrument list).
    M_INT32 queryPmInfos();
    // The instrument's overload count; 0 for host type 1 (nothing is asked) and
    // when the query fails.
    M_INT32 queryOverloadCount(M_INT32 iHost);
    // A new record from the host table, the sensor EEPROM and the capability
    // table; the status of the EEPROM read (0 when none is read).
    M_INT32 fillDeviceReport(M_INT32 iHost, SDeviceReport& rep);
    void buildReportTable();

    // The report failed: the window never shows (it deletes itself).
    void setVisible(bool bVisible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CTvPmFreezeTable* table() const { return m_pTable; }
    // Cell texts of the table, for callers that copy the report.
    QString cellText(int iRow, int iColumn) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateTexts();
    QStringList rowTitles() const;
    // Device columns stretch while each gets 220 pixels, else keep 220 and scroll.
    void fitDeviceColumns();
    // The record's line with every "@" inside a text masked, so that a device
    // text never adds a column part; unmaskCell restores it in a cell.
    static QString maskedReportText(SDeviceReport rep);
    static QString unmaskCell(QString strCell);

    CTvPmFreezeTable* m_pTable;
    CTvPmCore* m_pCore;
    M_INT32 m_iDevCount;
    QStringList m_listRowTitles;
    QStringList m_listReports;
    QString m_strDevLetters;
    QStandardItemModel* m_pModel;
    bool m_bFailed;
};
