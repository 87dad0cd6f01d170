#pragma once
// Settings store of the driver: a copy of every instrument setting per host and
// channel, and the legal range of the numeric settings per channel. Root of
// the driver's data side (CTvPmData derives from it).

#include "CTvPmStoreGuard.h"
#include "MeterLink_global.h"
#include "TvPmDrvTypes.h"
#include "TvPmSettsTypes.h"
#include "TvPmTypes.h"

#include <QMap>

class METERLINK_EXPORT CTvPmSettsValue
{
public:
    CTvPmSettsValue();
    // Not virtual: the store is never deleted through a pointer to itself.
    ~CTvPmSettsValue();

    // Channel id of the host's first channel, -1 when it has none.
    virtual int getPmFirstChan(int iHost) = 0;
    // Sends a query to one channel ("%d" = its position) and reads the text
    // reply into pReply (at least 512 bytes); negative status on failure.
    virtual int chanDoQuery(int iChan, char* pQuery, char* pReply) = 0;

    // --- Settings ----------------------------------------------------------
    // The channel argument that names the host's first channel: the items that
    // belong to the instrument as a whole are kept there.
    static const int HOST_FIRST_CHAN = -2;
    // Address of an item's field, null when it cannot be resolved. iChan is a
    // channel id of the host or HOST_FIRST_CHAN for its first channel; iSub is the
    // measurement (31-46) or the gate (48-52), 0-3, ignored by other items.
    // The address is valid only until the maps next change.
    void* getSettsValue(ESettsItemID eItem, int iHost, int iChan, int iSub);
    // Value of an int item, 0 when absent or when the item is a real one.
    int getSettsValue_INT(ESettsItemID eItem, int iHost, int iChan, int iSub);
    // Value of a real item (an int item is read exactly as a real), 0.0 when absent.
    double getSettsValue_REAL(ESettsItemID eItem, int iHost, int iChan, int iSub);
    // Writes one item. 0, M_ERROR_NO_ENTRY (host without record) or
    // M_ERROR_NULL_POINTER (item not resolved). The int form stores into a real
    // item exactly; the real form refuses an int item (M_ERROR_NULL_POINTER).
    int setSettsValue(ESettsItemID eItem, int iValue, int iHost, int iChan, int iSub);
    int setSettsValue(ESettsItemID eItem, double dValue, int iHost, int iChan, int iSub);
    // Address of the first field of a group, null when it cannot be resolved.
    void* getSubSetts(ESettsStructID eId, int iHost, int iChan);
    bool hasChanInSetts(int iHost, int iChan) const;
    // Copy of the host's record, a default record when it has none.
    SPowermeterSettings getWholeSetts(int iHost) const;
    // Replaces the host's record (creating it); M_ERROR_INVALID_HOST for -1.
    int setWholeSetts(int iHost, SPowermeterSettings setts);
    // Empties the settings and the range map.
    void initialize();

    // --- Ranges ------------------------------------------------------------
    // Reads one range with the query followed by " MIN", " DEF", " MAX".
    int querySettsRange(int iChan, char* pQuery, SRange<int>& range);
    int querySettsRange(int iChan, char* pQuery, SRange<double>& range);
    // Range queries of one group for a channel of the given type.
    int queryGenRange(int iChan, EPmChanType eType);
    int queryTrigRange(int iChan, EPmChanType eType);
    int queryMeasRange(int iChan, EPmChanType eType);
    int queryExtRange(int iChan, EPmChanType eType);
    // Address of the item's SRange in the channel's record (over int for items
    // 5 and 17, over double otherwise), null when absent or without range.
    void* getSettsRange(int iChan, ESettsItemID eItem);
    // Copy of the channel's range record, a default one when it has none.
    SSettingsRange getWholeSettsRange(int iChan) const;
    // Whether a user value may be sent: it differs from the stored value and
    // lies within the channel's range, both bounds inclusive.
    bool checkSettsValueIsValid(ESettsItemID eItem, int iValue, int iHost, int iChan, int iSub);
    bool checkSettsValueIsValid(ESettsItemID eItem, double dValue, int iHost, int iChan, int iSub);

    // --- Helpers for the driver ----------------------------------------------
    // Type of an item's field: true for 64-bit reals, false for 32-bit ints.
    static bool isRealItem(ESettsItemID eItem);
    // Item scopes.
    static bool isMeasItem(ESettsItemID eItem); // 31-46, sub = measurement
    static bool isGateItem(ESettsItemID eItem); // 48-52, sub = gate
    static bool isHostItem(ESettsItemID eItem); // 30 and 70
    // Items whose range is over int (5 and 17).
    static bool isIntRangeItem(ESettsItemID eItem);

    // Replaces the host's record by a default one (empty channel map).
    void resetHostSetts(int iHost);
    // Sets the channel's record to the defaults, creating the host's record
    // first when it is missing.
    void resetChanSetts(int iHost, int iChan);
    // The channel's record; with bInsert a missing host or channel record is
    // created with defaults first, without it null is returned for one.
    SSensorSettings* chanSettsRecord(int iHost, int iChan, bool bInsert);
    // Copy of the channel's record, the default record when it has none.
    SSensorSettings chanSettsCopy(int iHost, int iChan) const;
    // The channel's range record; with bInsert a missing one is created.
    SSettingsRange* chanRangeRecord(int iChan, bool bInsert);

    // The program reads the settings map directly.
    QMap<int, SPowermeterSettings> m_mapSetts; // host id -> settings
    // The mutex under which the settings and the results change while the
    // worker may read them (the program's data mutex; none in a driver of
    // its own): setSettsValue and the result resets assert it in Debug builds.
    CTvPmStoreGuard m_oStoreGuard;

protected:
    QMap<int, SSettingsRange> m_mapRange; // channel id -> ranges

private:
    // The host's settings with iChan resolved (-2: the host's first channel);
    // null when the host, or a named channel, has no record, or the item or
    // its sub-index is out of range. Changes nothing in the maps.
    const SPowermeterSettings* hostSettsForChan(ESettsItemID eItem, int iHost, int& iChan, int iSub);
    // The address of an item's field for reading only.
    const void* settsValueToRead(ESettsItemID eItem, int iHost, int iChan, int iSub);
};
