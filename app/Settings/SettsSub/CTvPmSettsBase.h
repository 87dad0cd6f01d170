#pragma once
// Base of every panel of the settings dock: a framed group box bound to one
// instrument channel (host, host type, channel, channel type). It reaches the
// driver's settings store for that binding and carries the one pattern that
// every panel follows for each of its settings items:
//  - a getter reads the item from the instrument into the store;
//  - a widget setter shows a value without running any applier;
//  - an applier checks a user value against the store, sends one command,
//    stores the value on success and sets the widget back from the store when
//    the value is refused or the command fails;
//  - an external setter does the same for a value from another window, only
//    for the bound channel;
//  - the batched refresh reads every item in one compound query and shows
//    only what differs from the store, without sending any setting.
// A concrete panel builds its widgets, declares its items (defineItem,
// watchWidget) and states per item its command, reply kind and follow-up.

#include "CTvPmDBLSpin.h"
#include "CTvPmRadioBtn.h"
#include "CTvPmUsbDrv.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QSpinBox>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CGlobal;
class CTvPmComboBox;
class CTvPmCore;
class CTvPmLabel;
class QLabel;
class QMutex;

class CTvPmSettsBase : public QGroupBox
{
    Q_OBJECT

public:
    CTvPmSettsBase(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);
    ~CTvPmSettsBase() override;

    // Reads every item of the panel from the instrument into the store.
    virtual void queryAllSetts() = 0;
    // Shows every item of the panel from the store; nothing is sent.
    virtual void updateAllWidgets() = 0;
    // Bind, read from the instrument, show.
    virtual void loadChanSetts(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType);
    // Bind and show.
    virtual void showChanSetts(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType);
    // Rebind the channel only and show.
    virtual void switchChan(M_INT32 iChan, M_INT32 iChanType);
    // Every text again in the current language; also runs on a language change.
    virtual void retranslateUi() = 0;
    // The batched refresh of the bound channel; panels without one keep this.
    virtual void syncSettsFromPm() {}

    M_INT32 boundHost() const { return m_iHost; }
    M_INT32 boundHostType() const { return m_iHostType; }
    M_INT32 boundChan() const { return m_iChan; }
    M_INT32 boundChanType() const { return m_iChanType; }

    // How a reply text becomes an item value.
    enum EReplyKind
    {
        ERK_KEYWORD, // index of the text in the item's keyword list, ignoring case; -1 for none
        ERK_ONOFF,   // the switch words as 0 or 1; -1 for any other text
        ERK_INT,
        ERK_REAL
    };
    // False when the reply says nothing of the kind: an empty keyword reply,
    // or a number that is no number. A word outside its list is the
    // instrument's answer all the same and reads as -1, which the widgets
    // show as "nothing chosen".
    static bool parseReply(const QString& strReply, EReplyKind eKind, const QStringList& listKeywords,
                           M_REAL64& dValue);
    // Reply words of units and switches: a word's place in its list, modulo
    // 2, is the value. "DBM", "W", "0", "1" and the empty reply: 0 for dBm,
    // 1 for W.
    static const QStringList& unitWords();
    // "0", "1", "OFF", "ON" and the empty reply: 0 off, 1 on.
    static const QStringList& switchWords();
    // Index modulo 2 of the word the reply is (ignoring case and surrounding
    // blanks); -1 when it is none of them.
    static M_INT32 wordValue(const QString& strReply, const QStringList& listWords);

    // Channel-type groups the panels' rules use.
    static bool isTraceChanType(M_INT32 iChanType) { return CTvPmUsbDrv::isTraceChanType(iChanType); }
    // Types that measure the average only (3, 8, 9, 14, 15).
    static bool isAvgOnlyChanType(M_INT32 iChanType);
    // Types that measure bursts (7, 15, 16): no inner zeroing, a CCDF
    // threshold, the burst panel.
    static bool isBurstChanType(M_INT32 iChanType);
    // Types 5, 7, 10 and 13 while the user-rights flag is clear: their trace
    // functions are locked.
    static bool isLockedChanType(M_INT32 iChanType);

    // One compound reply is read into a buffer of this size; a reply that
    // fills it would arrive cut and is not used.
    static constexpr int BATCH_REPLY_SIZE = 204800;
    // The longest the window waits for one compound reply (an instrument
    // answers its settings in a few milliseconds).
    static constexpr M_UINT32 BATCH_TIMEOUT_MS = 250;

protected:
    // --- Store of the bound host and channel (sub: measurement or gate) -------
    int setSettsValue(ESettsItemID eItem, M_INT32 iValue, M_INT32 iSub = 0);
    int setSettsValue(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub = 0);
    // A store write under the data mutex: at once when the window's thread
    // gets it within the gate's bound (or holds it), else once it is free
    // (0 returns then). The writes above go through it.
    int writeStore(const std::function<int()>& fnWrite);
    M_INT32 getSettsValue_INT(ESettsItemID eItem, M_INT32 iSub = 0);
    M_REAL64 getSettsValue_REAL(ESettsItemID eItem, M_INT32 iSub = 0);
    void getSettsValue_INT(M_INT32& iOut, ESettsItemID eItem, M_INT32 iSub = 0);
    void getSettsValue_REAL(M_REAL64& dOut, ESettsItemID eItem, M_INT32 iSub = 0);
    // Either kind of item through one type: int items are read and written
    // exactly (rounded on writing).
    M_REAL64 storedValue(ESettsItemID eItem, M_INT32 iSub = 0);
    int storeValue(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub = 0);

    // The core object behind the driver pointer (null for a bare driver).
    CTvPmCore* core() const;
    // The core's data mutex (null for a bare driver or without a main
    // window). Every store write of a panel takes it; a change whose old
    // readings must go (a reset of the results) holds it from its command to
    // the reset, so that no pass stores a reading taken before the change
    // after the reset.
    QMutex* dataMutex() const;
    bool isBoundChan(M_INT32 iChan) const { return iChan != -1 && iChan == m_iChan; }

    // --- Layout -------------------------------------------------------------------
    // Fixed size of the pattern: 300 wide, 25 + 34 per row high.
    void setRowCount(int iRows);
    static QRect captionRect(int iRow);
    static QRect fieldRect(int iRow);
    // The widgets below are the panel's children; pszName is their object
    // name (the member's name, by the program's convention).
    // A row caption (text set by retranslateUi).
    CTvPmLabel* makeCaption(int iRow, const char* pszName);
    // Captions stand in a fixed 100-pixel column: a translated caption wider
    // than its label is drawn in a smaller font (never a larger one) so that
    // it stays whole. Resets the label to its inherited font, then steps the
    // point size down until the text fits or a readable minimum is reached.
    static void fitCaptionFont(QLabel* pLabel);
    // A unit field in its row: units (the first iBaseUnit-th is the base unit),
    // the range as CTvPmDBLSpin takes it, decimals and initial value.
    CTvPmDBLSpin* makeUnitField(int iRow, const char* pszName, const QStringList& listUnits, int iBaseUnit,
                                M_REAL64 dMin, M_REAL64 dMax, int iDecimals, M_REAL64 dValue);
    // Refills a unit field's units and range; the caller holds the field quiet.
    static void setUnits(CTvPmDBLSpin* pField, const QStringList& listUnits, int iBaseUnit, M_REAL64 dMin,
                         M_REAL64 dMax, int iDecimals);
    // A row of exclusive buttons in its row (captions set by retranslateUi).
    CTvPmRadioBtn* makeButtonRow(int iRow, const char* pszName, int iButtons, int iChosen);
    // A combo box of iItems entries in its row (texts set by retranslateUi).
    CTvPmComboBox* makeCombo(int iRow, const char* pszName, int iItems);
    // A check box at a place of the row layout (text set by retranslateUi).
    QCheckBox* makeCheck(const QRect& oPlace, const char* pszName);
    // The same without an object name (the forms of the first version).
    CTvPmLabel* makeCaption(int iRow) { return makeCaption(iRow, nullptr); }
    CTvPmDBLSpin* makeUnitField(int iRow, const QStringList& listUnits, int iBaseUnit, M_REAL64 dMin,
                                M_REAL64 dMax, int iDecimals, M_REAL64 dValue)
    {
        return makeUnitField(iRow, nullptr, listUnits, iBaseUnit, dMin, dMax, iDecimals, dValue);
    }
    CTvPmRadioBtn* makeButtonRow(int iRow, int iButtons, int iChosen)
    {
        return makeButtonRow(iRow, nullptr, iButtons, iChosen);
    }
    CTvPmComboBox* makeCombo(int iRow, int iItems) { return makeCombo(iRow, nullptr, iItems); }
    QCheckBox* makeCheck(const QRect& oPlace) { return makeCheck(oPlace, nullptr); }

    // --- Widgets --------------------------------------------------------------------
    // The value an item widget holds: combo index, button id, check state
    // (0 or 1), spin box value.
    static M_REAL64 widgetValue(const QWidget* pWidget);
    // While an object of this class lives, the panel's change slot ignores the
    // change signals of its widgets, so setting them runs no applier.
    class CQuiet
    {
    public:
        explicit CQuiet(CTvPmSettsBase* pPanel) : m_pPanel(pPanel) { ++m_pPanel->m_iQuiet; }
        ~CQuiet() { --m_pPanel->m_iQuiet; }
        CQuiet(const CQuiet&) = delete;
        CQuiet& operator=(const CQuiet&) = delete;

    private:
        CTvPmSettsBase* m_pPanel;
    };
    // Sets an item widget quietly.
    void showQuietly(QWidget* pWidget, M_REAL64 dValue);

    // Declares how an item is shown (its widget setter): used to set a widget
    // back from the store and by the batched refresh.
    void defineItem(ESettsItemID eItem, std::function<void(M_REAL64)> fnShow);
    // Shows the stored value of a declared item.
    void showStoredItem(ESettsItemID eItem, M_INT32 iSub = 0);

    // Declares an editable widget, in the order in which the change slot
    // compares senders: its change signal goes to the panel's change slot,
    // and fnApply is the applier that a change of it runs.
    template <class TPanel>
    void watchWidget(QWidget* pWidget, TPanel* pPanel, void (TPanel::*pfnSlot)(),
                     std::function<M_INT32()> fnApply);
    // The same for a widget whose change signal the panel connects itself,
    // because it carries more than the change (the column of a row of combo
    // boxes): only the applier is declared, in the same order.
    void watchApplier(QWidget* pWidget, std::function<M_INT32()> fnApply)
    {
        m_vecWatched.append({pWidget, std::move(fnApply)});
    }
    // Body of a panel's change slot: sets the record mark and runs the applier
    // of the first declared widget that is the sender; when none is, clears
    // the mark again. Does nothing while the panel is quiet.
    void routeChange(QObject* pSender);
    // The same for items that live only in the program: nothing is sent, so
    // the record mark is left alone and no later command gets recorded in
    // their name.
    void routeLocalChange(QObject* pSender);

    // --- Record mark of the SCPI recorder -------------------------------------------------
    void setRecordMark();
    // Clears the mark whatever its state (the driver's own request only
    // inverts it).
    void clearRecordMark();

    // --- Commands ---------------------------------------------------------------------
    // One command to the bound channel ("%d": its position); the driver's status.
    M_INT32 sendChan(const char* pszStem);
    M_INT32 sendChan(const char* pszStem, const char* pszArg);
    M_INT32 sendChan(const char* pszStem, M_INT32 iArg);
    M_INT32 sendChan(const char* pszStem, M_REAL64 dArg);

    // The applier of the pattern for item eItem, whose widget holds dValue
    // (in store units). With bRangeCheck a value equal to the stored one or
    // outside the stored range (both ends inclusive) is refused: nothing is
    // sent and M_ERROR_OUT_OF_RANGE returns. Otherwise fnSend sends the one
    // command; on success (0 or positive) the value is stored. A refused value
    // or a failed command sets the widget back from the store.
    M_INT32 applyItem(ESettsItemID eItem, M_REAL64 dValue, bool bRangeCheck,
                      const std::function<M_INT32()>& fnSend, M_INT32 iSub = 0);
    // Range-checked number: sent with "%d" (int items) or "%lg". A real value
    // within rounding of the stored value or a range bound counts as it
    // (snapToStore), so that a scaled or computed value cannot refuse a
    // bound.
    M_INT32 applyNumber(ESettsItemID eItem, M_REAL64 dFieldValue, const char* pszStem, M_INT32 iSub = 0);
    M_REAL64 snapToStore(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub = 0);
    // Enumerated item: sends the keyword of the index (an index outside the
    // list is refused with M_ERROR_INDEX_RANGE and the widget set back).
    M_INT32 applyKeyword(ESettsItemID eItem, M_INT32 iIndex, const char* pszStem,
                         const QStringList& listKeywords);
    // Enumerated item sent as its index: an index outside 0 .. iCount - 1 is
    // refused with M_ERROR_INDEX_RANGE and the widget set back; otherwise the
    // index goes out as the command's number.
    M_INT32 applyIndex(ESettsItemID eItem, M_INT32 iIndex, M_INT32 iCount, const char* pszStem);
    // Switch: sends 1 for a non-zero value, else 0.
    M_INT32 applySwitch(ESettsItemID eItem, M_INT32 iOn, const char* pszStem);

    // External setter of the pattern: M_ERROR_NOT_CURRENT unless iChan is the
    // bound channel; otherwise shows the value (fnShow) and runs the applier.
    M_INT32 applyFromExt(M_INT32 iChan, const std::function<void()>& fnShow,
                         const std::function<M_INT32()>& fnApply);

    // --- Getters ----------------------------------------------------------------------
    // Text reply of a query to the bound channel; false when the query failed
    // or nothing was sent (simulation).
    bool queryChanText(const char* pszQuery, QString& strReply);
    // The same for a query to host iHost as a whole.
    bool queryHostText(M_INT32 iHost, const char* pszQuery, QString& strReply);
    // The plain getter: query, read the reply by its kind, store it. A failed
    // query, or a reply that says nothing of the kind (parseReply), keeps the
    // stored value. Writes one debug line with the caption. True when a value
    // was stored.
    bool queryItem(ESettsItemID eItem, const char* pszQuery, EReplyKind eKind, const char* pszCaption,
                   const QStringList& listKeywords = QStringList(), M_INT32 iSub = 0);
    // Stores a value a getter read and writes its debug line.
    void storeQueried(ESettsItemID eItem, M_REAL64 dValue, const char* pszCaption, const QString& strReply,
                      M_INT32 iSub = 0);

    // --- Batched refresh ----------------------------------------------------------------
    // One part of a compound query: the queries whose reply pieces it takes
    // (none, one, or two for an item read from two replies) and what it does
    // with exactly those pieces.
    struct SBatchEntry
    {
        QStringList listQueries;
        std::function<void(const QStringList& listPieces)> fnTake;
    };
    // The common entry: one query, its piece read by kind; a value that
    // differs from the store (of sub-index iSub) is stored and shown, and
    // fnChanged (if any) runs.
    SBatchEntry batchItem(const char* pszQuery, ESettsItemID eItem, EReplyKind eKind,
                          const QStringList& listKeywords = QStringList(),
                          std::function<void(ESettsItemID)> fnChanged = {}, M_INT32 iSub = 0);
    // A value read back: when it differs from the store (ints exactly, reals
    // beyond 1e-25) it is stored and shown quietly. True when it changed.
    bool refreshItem(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub = 0);
    // Host and channel bound and the host connected.
    bool batchBound();
    // Sends the entries' queries as one compound query (":q1;:q2;..." with
    // "%d" the channel's position) to the bound host and reads the reply
    // whole. Only a reply with exactly one piece per query is used: each entry
    // then takes its pieces in order. A failed query, a reply that would
    // arrive cut, or a wrong number of pieces changes nothing. True when the
    // entries ran. With the acquisition worker running (the main window), the
    // worker asks the instrument between passes and the next call takes the
    // reply (and hands the worker the next query), if it answers the same
    // query of the same binding and no change of the user came between; the
    // window's thread never waits for it.
    bool runBatch(const QVector<SBatchEntry>& vecEntries);

    // Places the corner decorations, then shows.
    void showEvent(QShowEvent* event) override;
    // Language change: the texts again.
    void changeEvent(QEvent* event) override;

protected:
    QLabel* m_pQLblCornerRT; // object name "m_pQLblCornerRT"
    QLabel* m_pQLblCornerLB; // object name "m_pQLblCornerLB"
    CTvPmUsbDrv* m_pPmDrv;   // the core object, not owned
    M_INT32 m_iChanType;
    M_INT32 m_iChan;
    M_INT32 m_iHostType;
    M_INT32 m_iHost;

private:
    struct SWatched
    {
        QWidget* pWidget;
        std::function<M_INT32()> fnApply;
    };
    void bindTo(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType);
    // Runs the applier of the first declared widget that is the sender; false
    // when none is.
    bool runApplierOf(QObject* pSender, M_INT32* piStatus);
    // A user's change that must not wait: the data mutex within the gate's
    // bound, held by lock for the applier. False: refused (refuseChange).
    bool enterForChange(std::unique_lock<QMutex>& lock);
    // The change was not made: the widgets show the store again and the
    // window says why.
    void refuseChange();
    // Text reply of a query to a channel (bChan) or a host; the body of
    // queryChanText and queryHostText.
    bool queryText(bool bChan, M_INT32 iTarget, const char* pszQuery, QString& strReply);
    // Connects a widget's change signal (by its kind) to a slot of the panel.
    template <class TPanel>
    static void connectChange(QWidget* pWidget, TPanel* pPanel, void (TPanel::*pfnSlot)());

    // One compound query of the batched refresh and its reply: the window's
    // thread fills in the query, the worker the reply (state tells whose turn).
    struct SBatchJob
    {
        enum EState
        {
            EBS_IDLE,
            EBS_QUEUED,
            EBS_DONE
        };
        std::atomic<int> iState{EBS_IDLE};
        QByteArray baCmd;
        M_INT32 iHost = -1;
        M_INT32 iChan = -1;
        int iUserChanges = 0;
        int iStatus = 0;
        M_UINT32 uiCount = 0;
        QByteArray baReply;
    };
    // The exchange of the compound query baCmd into pJob's reply.
    static void exchangeBatch(CTvPmUsbDrv* pDrv, SBatchJob* pJob);
    // Hands the entries their pieces of a reply; false when it does not fit.
    bool takeBatchReply(const QVector<SBatchEntry>& vecEntries, int iQueries, const SBatchJob& job);

    int m_iQuiet = 0;
    QVector<SWatched> m_vecWatched;
    QHash<int, std::function<void(M_REAL64)>> m_hashShow;
    std::shared_ptr<SBatchJob> m_pBatchJob;
};

template <class TPanel>
void CTvPmSettsBase::connectChange(QWidget* pWidget, TPanel* pPanel, void (TPanel::*pfnSlot)())
{
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        connect(pCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), pPanel, pfnSlot);
    else if (auto* pRadio = qobject_cast<CTvPmRadioBtn*>(pWidget))
        connect(pRadio, &CTvPmRadioBtn::signal_valueChanged, pPanel, pfnSlot);
    else if (auto* pUnit = qobject_cast<CTvPmDBLSpin*>(pWidget))
        connect(pUnit, &CTvPmDBLSpin::signal_valueChanged, pPanel, pfnSlot);
    else if (auto* pSpin = qobject_cast<QSpinBox*>(pWidget))
        connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), pPanel, pfnSlot);
    else if (auto* pCheck = qobject_cast<QCheckBox*>(pWidget))
        connect(pCheck, &QCheckBox::stateChanged, pPanel, pfnSlot);
    else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        connect(pButton, &QAbstractButton::clicked, pPanel, pfnSlot);
}

template <class TPanel>
void CTvPmSettsBase::watchWidget(QWidget* pWidget, TPanel* pPanel, void (TPanel::*pfnSlot)(),
                                 std::function<M_INT32()> fnApply)
{
    m_vecWatched.append({pWidget, std::move(fnApply)});
    connectChange(pWidget, pPanel, pfnSlot);
}
