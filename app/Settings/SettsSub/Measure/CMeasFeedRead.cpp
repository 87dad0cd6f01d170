// Reading the inputs of the four measurements back from the instrument: the
// full read when a channel is loaded, the panel's share of the batched
// refresh, and the retry that nudges the trigger source when a gated input
// answers with something the panel cannot place.

#include "CMeasFeed.h"

#include "CTvPmMultiCmb.h"
#include "VtSettingsLog.h"

#include <QDebug>
#include <QThread>

namespace {

const char* const kFeedTypes[] = {"POW:AVER", "POW:PEAK", "POW:PTAV", "POW:MIN"};

// Answers of a gated input, index gate * 4 + type.
const QStringList& gatedReplies()
{
    static const QStringList s_list = [] {
        QStringList list;
        for (int g = 1; g <= 4; ++g) {
            for (const char* pszType : kFeedTypes)
                list << QStringLiteral("%1 ON SWEEP%2").arg(QLatin1String(pszType)).arg(g);
        }
        return list;
    }();
    return s_list;
}

// Answers of an input measured without gates, index type.
const QStringList& freeRunReplies()
{
    static const QStringList s_list{kFeedTypes[0], kFeedTypes[1], kFeedTypes[2], kFeedTypes[3]};
    return s_list;
}

// Answers of a directional input, index direction * 8 + type; the empty
// slots (types 5-7 of absorbed and forward) never match.
const QStringList& directionReplies()
{
    static const QStringList s_list{"POW:AVER ON ABSORBE",
                                    "POW:PEAK ON ABSORBE",
                                    "POW:PTAV ON ABSORBE",
                                    "POW:BURST ON ABSORBE",
                                    "POW:CCDF ON ABSORBE",
                                    QString(),
                                    QString(),
                                    QString(),
                                    "POW:AVER ON FORWARD",
                                    "POW:PEAK ON FORWARD",
                                    "POW:PTAV ON FORWARD",
                                    "POW:BURST ON FORWARD",
                                    "POW:CCDF ON FORWARD",
                                    QString(),
                                    QString(),
                                    QString(),
                                    "POW:AVER ON REVERSE",
                                    "POW:PEAK ON REVERSE",
                                    "POW:PTAV ON REVERSE",
                                    "POW:BURST ON REVERSE",
                                    "POW:RCO ON REVERSE",
                                    "POW:RFR ON REVERSE",
                                    "POW:RLOS ON REVERSE",
                                    "POW:SWR ON REVERSE"};
    return s_list;
}

// Index of the entry the whole reply is, ignoring case; -1 for none (an
// empty reply included).
int replyIndex(const QString& strReply, const QStringList& listTable)
{
    if (strReply.isEmpty())
        return -1;
    for (int i = 0; i < listTable.size(); ++i) {
        if (!listTable.at(i).isEmpty() && strReply.compare(listTable.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Counts the reads in progress for the time one runs.
class CReadDepth
{
public:
    explicit CReadDepth(M_INT32& iDepth) : m_iDepth(iDepth) { ++m_iDepth; }
    ~CReadDepth() { --m_iDepth; }
    CReadDepth(const CReadDepth&) = delete;
    CReadDepth& operator=(const CReadDepth&) = delete;

private:
    M_INT32& m_iDepth;
};

} // namespace

void CMeasFeed::queryAllSetts()
{
    CMeasBase::queryAllSetts();
    resetFeedOpts();
    initMeasChans();
    getFeedMeas();
}

void CMeasFeed::resetFeedOpts()
{
    for (int m = 0; m < 4; ++m)
        setMeasValue(ESI_MEAS_MATH, M_INT32(0), m);
}

void CMeasFeed::initMeasChans()
{
    if (!m_pPmDrv)
        return;
    const M_INT32 iPos = m_pPmDrv->getChannelInHost(m_pPmDrv->getPmFirstChan(m_iHost));
    // An instrument without channels has nothing to bind.
    if (iPos < 0)
        return;
    for (int m = 1; m <= 4; ++m) {
        sendHost(QStringLiteral("CALC%1:MATH \"(SENS%2)\"").arg(m).arg(iPos + 1).toLatin1());
        setMeasValue(ESI_MEAS_FEED1_CHAN, iPos, m - 1);
        setMeasValue(ESI_MEAS_FEED2_CHAN, iPos, m - 1);
    }
}

void CMeasFeed::getFeedMeas()
{
    // A directional instrument's inputs say which direction each readout
    // measures, whatever trace functions its sensor has: without them the
    // store would keep its default (absorbed) while the instrument measures
    // forward power, until a batched refresh happened to read the truth.
    const bool bDir = isDirChanType(m_iChanType);
    if (!bDir && !isTraceChanType(m_iChanType))
        return;
    CReadDepth depth(m_iFeedReadDepth);
    if (bDir)
        getFeedDirMeas();
    else if (isGatedChanType(m_iChanType))
        getFeedPAMeas();
}

void CMeasFeed::storeReadFeed(M_INT32 iMeas, M_INT32 iFeed, const QString& strReply, bool bGated, bool bDir)
{
    const SFeedItems it = feedItems(iFeed);
    int iIdx = -1;
    QString strHead = QStringLiteral("测量");
    if (bDir) {
        iIdx = replyIndex(strReply, directionReplies());
        if (iIdx >= 0) {
            setMeasValue(it.eGorD, M_INT32(iIdx / 8), iMeas);
            setMeasValue(it.eType, M_INT32(iIdx % 8), iMeas);
        }
    } else if (bGated) {
        iIdx = replyIndex(strReply, gatedReplies());
        M_INT32 iGate = -1;
        M_INT32 iType = -1;
        splitFeedPAIndex(iIdx, iGate, iType);
        if (iIdx >= 0) {
            setMeasValue(it.eGorD, iGate, iMeas);
            setMeasValue(it.eType, iType, iMeas);
        }
    } else {
        strHead = QStringLiteral("Free测量");
        iIdx = replyIndex(strReply, freeRunReplies());
        if (iIdx >= 0)
            setMeasValue(it.eType, M_INT32(iIdx), iMeas);
    }
    qCDebug(lcVtSettings).noquote() << strHead << iMeas + 1
                       << (iFeed == 1 ? QStringLiteral("输入1的门-类型: ")
                                      : QStringLiteral("输入2的门-类型: "))
                       << strReply << iIdx;
}

void CMeasFeed::getFeedPAMeas()
{
    for (int m = 0; m < 4; ++m) {
        QString strReply1;
        QString strReply2;
        // A failed query leaves its reply empty, which matches nothing.
        queryHostText(m_iHost, QStringLiteral("CALC%1:FEED1?").arg(m + 1).toLatin1().constData(), strReply1);
        queryHostText(m_iHost, QStringLiteral("CALC%1:FEED2?").arg(m + 1).toLatin1().constData(), strReply2);
        // Gated answers only while the channel measures through gates.
        const bool bGated =
            getSettsValue_INT(ESI_CHAN_DET_MODE) == 1 && getSettsValue_INT(ESI_TRIG_METHOD) != 0;
        storeReadFeed(m, 1, strReply1, bGated, false);
        storeReadFeed(m, 2, strReply2, bGated, false);
    }
}

void CMeasFeed::getFeedDirMeas()
{
    for (int m = 0; m < 4; ++m) {
        QString strReply1;
        QString strReply2;
        queryHostText(m_iHost, QStringLiteral("CALC%1:DIR:FEED1?").arg(m + 1).toLatin1().constData(),
                      strReply1);
        queryHostText(m_iHost, QStringLiteral("CALC%1:DIR:FEED2?").arg(m + 1).toLatin1().constData(),
                      strReply2);
        storeReadFeed(m, 1, strReply1, false, true);
        storeReadFeed(m, 2, strReply2, false, true);
    }
}

void CMeasFeed::splitFeedPAIndex(M_INT32 iIdx, M_INT32& iGate, M_INT32& iType)
{
    if (retryFeedMeas(iIdx) != 0)
        return;
    iGate = iIdx / 4;
    iType = iIdx % 4;
}

M_INT32 CMeasFeed::retryFeedMeas(M_INT32 iIdx)
{
    if (iIdx >= 0)
        return 0;
    // With an external trigger the instrument may not have placed the input
    // on a gate yet: a trip through the internal source settles it.
    if (getSettsValue_INT(ESI_TRIG_SOURCE) != 1)
        return -1;
    sendChan("TRIG%d:SOUR INT");
    QThread::msleep(2);
    sendChan("TRIG%d:SOUR EXT");
    ++m_iRetryCnt;
    if (m_iRetryCnt > 1) {
        m_iRetryCnt = 0;
    } else if (m_iFeedReadDepth <= 1) {
        // One new read from the outermost read only: an instrument that keeps
        // answering badly must not make the reads nest without end.
        getFeedMeas();
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Batched refresh

void CMeasFeed::appendSyncQuery(QStringList& listQueries, QList<int>& listItems)
{
    CMeasBase::appendSyncQuery(listQueries, listItems);
    listQueries << QStringLiteral("CALC%1:FEED1?").arg(m_iCurMeas + 1)
                << QStringLiteral("CALC%1:FEED2?").arg(m_iCurMeas + 1);
    listItems << ESI_MEAS_FEED1_CHAN << ESI_MEAS_FEED2_CHAN;
}

void CMeasFeed::parseSyncReply(QStringList& listReplies, QList<int>& listItems)
{
    CMeasBase::parseSyncReply(listReplies, listItems);
    for (int iPass = 0; iPass < 2 && !listReplies.isEmpty() && !listItems.isEmpty(); ++iPass) {
        const int iItem = listItems.first();
        if (iItem != ESI_MEAS_FEED1_CHAN && iItem != ESI_MEAS_FEED2_CHAN)
            return;
        const M_INT32 iFeed = iItem == ESI_MEAS_FEED1_CHAN ? 1 : 2;
        const SFeedItems it = feedItems(iFeed);
        M_INT32 iGorD = -1;
        M_INT32 iType = -1;
        parseFeedReply(listReplies.takeFirst(), iGorD, iType);
        listItems.removeFirst();
        if (iGorD != -1 && iGorD != curInt(it.eGorD)) {
            setMeasValue(it.eGorD, iGorD, m_iCurMeas);
            showColumn(feedSelector(iFeed), 1, iGorD);
            adaptTypeList(iFeed, iGorD);
        }
        if (iType != -1 && iType != curInt(it.eType)) {
            setMeasValue(it.eType, iType, m_iCurMeas);
            showColumn(feedSelector(iFeed), 2, iType);
            if (iFeed == 1)
                emit signal_measureSettsChanged(m_iHost, ESI_MEAS_FEED1_TYPE);
        }
    }
}

void CMeasFeed::parseFeedReply(const QString& strReply, M_INT32& iGorD, M_INT32& iType)
{
    if (isDirHostType(m_iHostType)) {
        const QStringList& listTable = directionReplies();
        for (int i = 0; i < listTable.size(); ++i) {
            if (!listTable.at(i).isEmpty() && strReply.contains(listTable.at(i))) {
                iGorD = i / 8;
                iType = i % 8;
                return;
            }
        }
        return;
    }
    // Words such as POW:PEAK, ON and SWEEP2, in any order; quotes may cling
    // to them. A later word overrides an earlier one.
    const QStringList listWords = strReply.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (const QString& strWord : listWords) {
        if (strWord.contains(QLatin1String("POW"))) {
            for (int t = 0; t < 4; ++t) {
                if (strWord.contains(QLatin1String(kFeedTypes[t]))) {
                    iType = t;
                    break;
                }
            }
        }
        if (strWord.contains(QLatin1String("SWEEP"))) {
            bool bOk = false;
            const int iGate = QString(strWord).remove(QLatin1String("SWEEP")).toInt(&bOk, 10);
            // Gates 1-4 only; anything else places the input nowhere.
            iGorD = (bOk && iGate >= 1 && iGate <= 4) ? iGate - 1 : -1;
        }
    }
}
