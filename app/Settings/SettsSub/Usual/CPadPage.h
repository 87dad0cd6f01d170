#pragma once
// Common ground of the touch-layout pages: the core object, the channel a
// page shows (with its host and type), the page's copy of that channel's
// stored record, and the small helpers every page uses to show a value
// without running its own slot. A page sends nothing itself: it hands each
// user change to a settings panel's external setter, keeps what the panel
// accepted and shows its copy again when the panel refuses.

#include "TvPmDrvTypes.h"
#include "TvPmSettsTypes.h"
#include "TvPmTypes.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QWidget>

#include <functional>

class CDigitalInput;
class CTvPmCore;
class QButtonGroup;
class QEvent;
class QRadioButton;

class CPadPage : public QWidget
{
    Q_OBJECT

public:
    CPadPage(CTvPmCore* pCore, QWidget* parent = nullptr);

    M_INT32 chan() const { return m_iChan; }
    M_INT32 host() const { return m_iHost; }
    M_INT32 chanType() const { return m_iChanType; }

    // Every text again in the current language (also on a language change).
    virtual void retranslateUi() = 0;

    // Channel types with trace functions (the user-rights flag included).
    static bool isTraceType(M_INT32 iChanType);
    // A setter's result: 0 and the positive success codes are accepted.
    static bool accepted(M_INT32 iStatus) { return iStatus >= 0; }
    // An item of channel iChan in the store, on the instrument that holds the
    // channel now (0 when absent or without a core): for the host that relays
    // changes of any channel to the pages.
    static M_INT32 storedChanInt(CTvPmCore* pCore, M_INT32 iChan, ESettsItemID eItem);
    static M_REAL64 storedChanReal(CTvPmCore* pCore, M_INT32 iChan, ESettsItemID eItem);

protected:
    // Channel, its type and its host (from the instrument table).
    void bindChan(M_INT32 iChan, M_INT32 iChanType);
    // A change reported for iChan concerns the page (never without a channel).
    bool isPageChan(M_INT32 iChan) const { return iChan != -1 && iChan == m_iChan; }
    // The channel's stored record; false (record untouched) when the store
    // holds none for the page's host and channel.
    bool readChanRecord(SSensorSettings& sRecord) const;
    // The channel's range record (a default one when it has none).
    SSettingsRange chanRanges() const;
    // An item of the page's channel in the store (0 when absent).
    M_INT32 storedInt(ESettsItemID eItem, M_INT32 iSub = 0) const;
    M_REAL64 storedReal(ESettsItemID eItem, M_INT32 iSub = 0) const;

    // Hands a user's value to a panel's external setter for the page's
    // channel: the copy takes the value when the panel accepts it; otherwise
    // (also without the panel) fnShow shows the copy again. True when accepted.
    template <class TObj, class TPanel, class TArg, class TValue>
    bool handOver(TObj* pPanel, M_INT32 (TPanel::*pfnSet)(M_INT32, TArg), TValue value, TValue& copy,
                  const std::function<void()>& fnShow)
    {
        return settle(pPanel && accepted((pPanel->*pfnSet)(m_iChan, value)), value, copy, fnShow);
    }
    // The same for setters with a second argument before the value (the
    // measurement, or the trace unit).
    template <class TObj, class TPanel, class TArg, class TValue>
    bool handOver(TObj* pPanel, M_INT32 (TPanel::*pfnSet)(M_INT32, M_INT32, TArg), M_INT32 iSecond,
                  TValue value, TValue& copy, const std::function<void()>& fnShow)
    {
        return settle(pPanel && accepted((pPanel->*pfnSet)(m_iChan, iSecond, value)), value, copy, fnShow);
    }
    // Runs fnSet while pWidget's signals are held back, so that showing a
    // value never reaches a setter.
    template <class F> static void quietly(QObject* pWidget, F fnSet)
    {
        const QSignalBlocker blocker(pWidget);
        fnSet();
    }
    // A value with an SI prefix (time, frequency, power): mantissa and prefix
    // index as the driver splits them; a value beyond the prefixes stays in
    // the base unit (prefix 0).
    static void splitValue(M_REAL64 dValue, double& dMantissa, int& iPrefix);
    // The value so split in a field; iDecimals < 0 keeps the field's own.
    static void showSplit(CDigitalInput* pField, M_REAL64 dValue, M_INT32 iDecimals = -1);
    // A widget in a grid cell of one row, named after its member.
    template <class T>
    static T* place(QGridLayout* pGrid, const char* pszName, int iRow, int iCol, int iColSpan)
    {
        auto* pWidget = new T;
        pWidget->setObjectName(QLatin1String(pszName));
        pGrid->addWidget(pWidget, iRow, iCol, 1, iColSpan);
        return pWidget;
    }
    // A label in a grid cell (text set by retranslateUi).
    static QLabel* addLabel(QGridLayout* pGrid, const char* pszName, int iRow, int iCol, int iColSpan)
    {
        return place<QLabel>(pGrid, pszName, iRow, iCol, iColSpan);
    }
    // A radio button in a grid cell, button iId of a group.
    static QRadioButton* addRadio(QGridLayout* pGrid, QButtonGroup* pGroup, const char* pszName, int iId,
                                  int iRow, int iCol, int iColSpan);
    // A numeric field of a kind in a grid cell.
    static CDigitalInput* addField(QGridLayout* pGrid, const char* pszName, M_INT32 iKind, int iRow, int iCol,
                                   int iColSpan);

    void changeEvent(QEvent* event) override;

private:
    template <class TValue>
    static bool settle(bool bAccepted, TValue value, TValue& copy, const std::function<void()>& fnShow)
    {
        if (bAccepted)
            copy = value;
        else if (fnShow)
            fnShow();
        return bAccepted;
    }

protected:
    CTvPmCore* m_pCore; // not owned
    M_INT32 m_iHost;
    M_INT32 m_iChan;
    M_INT32 m_iChanType;
};
