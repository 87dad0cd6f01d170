#pragma once
// The multi-pulse table: rise and fall time, width, period, off time, duty
// cycle and droop of the first 20 pulses of the current channel's trace, and
// on instruments that offer it each pulse's power and peak power. The blocks
// come from the acquisition worker through the driver's
// signal_sendParamPulsesData while the window exists; the pulse powers are
// asked by the window itself when a block arrives.

#include "CTvPmWindow.h"
#include "TvPmTypes.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

class CTvPmUsbDrv;
class QTableWidget;

class CTvPmParamPulses : public CTvPmWindow
{
    Q_OBJECT

public:
    static constexpr int kPulseCount = 20;
    static constexpr int kBlockColumns = 7; // values per pulse in a block
    static constexpr int kColumnCount = 9;
    static constexpr int kColPulsePwr = 7;
    static constexpr int kColPeakPwr = 8;

    CTvPmParamPulses(CTvPmUsbDrv* core, QWidget* parent);
    ~CTvPmParamPulses() override;

    // Binds the window to a channel: switches the per-pulse power statistics
    // off on the previous channel and, where the instrument offers them, on for
    // the new one. The same channel again changes nothing.
    void setCurChan(M_INT32 iChan);
    M_INT32 curChan() const { return m_iCurChan; }
    bool isAdvanced() const { return m_bAdvanced; }
    void retranslateTexts();

    // The compound queries of the pulse powers and peak powers; the status of
    // the query (the lists stay empty on failure).
    M_INT32 queryPulsePowers(M_INT32 iChan, M_INT32 iUnit);
    M_INT32 queryPeakPowers(M_INT32 iChan, M_INT32 iUnit);

    QTableWidget* table() const { return m_pTable; }
    QString cellText(int iRow, int iColumn) const;
    const char* pulsePowerQuery() const { return m_szPulsePwrQuery; }
    const char* peakPowerQuery() const { return m_szPeakPwrQuery; }

    // Text of block value c (0-6) of a pulse; iTraceUnit 0 dBm, 1 W.
    static QString blockValueText(int iColumn, double dValue, int iTraceUnit);
    // Text of a pulse power in the trace unit; a dBm value not above
    // dNoPulseDbm means no pulse and shows "--".
    static QString powerText(double dValue, int iTraceUnit, double dNoPulseDbm);

public slots:
    void slot_getParamPulsesData(M_INT32 iChan, QVariant varData);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Every column wide enough for its whole header (in either language),
    // the window wide enough for every column.
    void fitColumns();
    int queryPowers(M_INT32 iChan, const char* pQuery, M_INT32 iUnit, double dNoPulseDbm,
                    QStringList& listTexts);
    static void buildPowerQuery(char* pOut, int iPos, const char* pStat);

    QTableWidget* m_pTable;
    CTvPmUsbDrv* m_pCore;
    QVector<double> m_vecParams;
    QStringList m_listPulsePwr;
    QStringList m_listPeakPwr;
    M_INT32 m_iCurChan;
    M_INT32 m_iCurHost;
    bool m_bAdvanced;
    char m_szPulsePwrQuery[1024];
    char m_szPeakPwrQuery[1024];
    // The read failure is being reported: blocks that arrive meanwhile (the
    // message box runs an event loop) are dropped, so one failure gives one box.
    bool m_bFailing;
};
