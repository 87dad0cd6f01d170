#pragma once
// Parameter table of the main window's parameter dock: the pulse, gate, marker
// and statistics parameters of the current channel, one two-column page each
// (caption, value), chosen with four page buttons. It only reads: the
// acquisition worker fetches the parameter sets into the driver's result store,
// and every display step formats the current channel's sets here.

#include "TvPmParamCodes.h"
#include "TvPmTypes.h"

#include <QList>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CTvPmCore;
class CTvPmTabBtn;
class QButtonGroup;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;

class CTvPmParams : public QWidget
{
    Q_OBJECT

public:
    explicit CTvPmParams(CTvPmCore* pCore, QWidget* parent = nullptr);
    ~CTvPmParams() override;

    // Re-writes the pages the channel's type, mode and trigger method call for,
    // from the sets the result store holds for it; nothing for -1.
    virtual void refreshForChan(M_INT32 iChan);
    // Button texts and captions in the current language (values stay).
    virtual void retranslateTexts();

    // Every value cell back to "--".
    void clearAll();
    // By the channel's mode (normal) and trigger method (continuous or single):
    // which pages are live.
    void setPagesEnabled(bool bNormalMode, bool bTriggered);
    // Enables the panel for channel types with parameters, shows page iPage and
    // shows the statistics page only for CCDF-capable types.
    void showForChanType(M_INT32 iChanType, int iPage);

    // Text of value cell iCell (0-40: pulse, gate, marker, statistics rows).
    QString valueText(int iCell) const;
    // Caption of a row of a page, as shown.
    QString captionText(int iPage, int iRow) const;
    int currentPage() const;
    QTableWidget* pageTable(int iPage) const { return m_apTables[iPage]; }
    CTvPmTabBtn* pageButton(int iPage) const { return m_apButtons[iPage]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Caption lists in the current language, in row order.
    QStringList m_listPulseCaps; // 16
    QStringList m_listGateTypes; // 4
    QStringList m_listGateCaps;  // 16
    QStringList m_listMarkCaps;  // 5
    QStringList m_listCCDFCaps;  // 4

private:
    void buildCaptions();
    QTableWidget* buildPage(const QStringList& listCaps);
    void buildButtons();
    void setButtonTexts();
    void clearPage(int iPage);
    void repaintPage(int iPage);
    void setCell(int iCell, const QString& strText);
    void showPowerRows(bool bWatt);
    void showTimeRows();
    void showGateRows(bool bWatt);
    void showMarkRows(bool bWatt);
    void showCCDFRows(bool bWatt);

    CTvPmCore* m_pCore;
    // Parameter sets as the result store hands them out; refilled, never
    // reallocated, at each refresh.
    QVector<double> m_vecPulsePower; // 7
    QVector<double> m_vecPulseTime;  // 8
    QVector<double> m_vecGate;       // 16
    QVector<double> m_vecCCDF;       // 5
    QVector<double> m_vecMark;       // 10
    // The 41 value cells, page after page; owned by their tables.
    QList<QTableWidgetItem*> m_listValueItems;
    QTableWidget* m_apTables[EPG_PAGE_COUNT] = {nullptr, nullptr, nullptr, nullptr};
    CTvPmTabBtn* m_apButtons[EPG_PAGE_COUNT] = {nullptr, nullptr, nullptr, nullptr};
    QButtonGroup* m_pQBtnGroup = nullptr;
    QStackedWidget* m_pQStacked = nullptr;
    QScrollArea* m_pQScrollArea = nullptr;
};
