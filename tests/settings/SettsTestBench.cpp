/*
 * Carries the panel tests: it changes widgets by name, builds a core with simulated, scripted or
 * sessionless hosts, and compares what the store and the instruments then hold. A test calls
 * start() first, adds hosts, changes the store or a panel, and afterwards checks the store with
 * diffStore() and the command lists with sameCommands(). The script class is separate from the
 * bench: once installed on a server, it picks the answer for each text the server hands it. Store
 * specs are read by one parser, for writing and checking alike.
 */
#include "SettsTestBench.h"

#include "CTvPmDBLSpin.h"
#include "CTvPmRadioBtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

bool userSets(QWidget& oPanel, const QString& strName, double dValue)
{
    QWidget* pWidget = oPanel.findChild<QWidget*>(strName);
    // Indexes, ids and check states arrive as doubles, so they are rounded to the nearest integer,
    // not cut: 1.9999999 selects row 2. A missing widget leaves the pointer null, every cast below
    // then fails, and the result is false.
    const int iValue = int(std::lround(dValue));
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        pCombo->setCurrentIndex(iValue);
    else if (auto* pRadio = qobject_cast<CTvPmRadioBtn*>(pWidget))
        pRadio->button(iValue)->click(); // a click reaches the panel also on the chosen button
    else if (auto* pField = qobject_cast<CTvPmDBLSpin*>(pWidget))
        pField->setValue(dValue);
    else if (auto* pSpin = qobject_cast<QSpinBox*>(pWidget))
        pSpin->setValue(iValue);
    else if (auto* pCheck = qobject_cast<QCheckBox*>(pWidget))
        pCheck->setChecked(iValue != 0);
    else if (auto* pButton = qobject_cast<QPushButton*>(pWidget))
        pButton->click();
    else
        return false;
    return true;
}

#include <cmath>

CSettsTestBench::~CSettsTestBench()
{
    // The core's sessions go before the bench's and the instruments.
    m_pCore.reset();
}

// Has to return true before any other call that uses the core, because m_pCore stays null until
// then.
bool CSettsTestBench::start(const QByteArray& baScenario)
{
    if (!m_oSim.start(baScenario))
        return false;
    m_pCore = std::make_unique<CTvPmCore>();
    return true;
}

int CSettsTestBench::addSimHost(const QString& strName, int iHostType,
                                const QList<QPair<int, int>>& listChans, int iFirstChan)
{
    const int iHost = m_oBench.addHost(*m_pCore, m_oSim.instr(strName), iHostType, listChans, iFirstChan);
    if (iHost < 0)
        return -1;
    // Positions count from 1 and channel ids from iFirstChan: with iFirstChan 0, position 2 is
    // channel 1.
    for (const auto& c : listChans)
        m_pCore->queryChanSettsRange(iFirstChan + c.first - 1);
    // Drops what the setup above sent, so that a test's command list starts with its own commands.
    // This empties the log of the whole simulator, not just this instrument's.
    m_oSim.sim().clearCommandLog();
    return iHost;
}

int CSettsTestBench::addScriptedHost(const CScriptedScpiServer& server, int iHostType,
                                     const QList<QPair<int, int>>& listChans, int iFirstChan)
{
    return m_oBench.addHost(*m_pCore, server.resource(), iHostType, listChans, iFirstChan);
}

int CSettsTestBench::addDeadHost(int iHostType, const QList<QPair<int, int>>& listChans, int iFirstChan)
{
    // A session number no resource manager handed out.
    const int iHost = CDrvTestBench::addOfflineHost(*m_pCore, iHostType, listChans, iFirstChan, 0x7FFF0001u);
    // No instrument can answer a range query here, so the ranges are set up in the core alone.
    for (const auto& c : listChans)
        m_pCore->chanRangeRecord(iFirstChan + c.first - 1, true);
    return iHost;
}

void CPanelScript::queue(const QByteArray& baQuery, const QList<QByteArray>& listAnswers)
{
    // Replaces a list queued earlier for the same query, including answers not yet given.
    std::lock_guard<std::mutex> lock(m_oQueueMutex);
    m_mapQueues.insert(baQuery, listAnswers);
}

void CPanelScript::clear()
{
    // Must become null, not merely empty: answer() takes any non-null batch text as set, even with
    // bAnswerAll false. baDefault and bAnswerAll keep their values.
    baBatch = QByteArray();
    mapReplies.clear();
    std::lock_guard<std::mutex> lock(m_oQueueMutex);
    m_mapQueues.clear();
}

void CPanelScript::install(CScriptedScpiServer& server)
{
    server.setHandler([this](const QByteArray& cmd) { return answer(cmd); });
}

CScriptedScpiServer::SReply CPanelScript::answer(const QByteArray& cmd)
{
    using R = CScriptedScpiServer::SReply;
    const auto it = mapReplies.constFind(cmd);
    // Text starting with ':' is settled in this block, so answers queued for such a text are never
    // used.
    if (cmd.startsWith(':')) {
        if (it != mapReplies.constEnd())
            return R::line(it.value());
        return bAnswerAll || !baBatch.isNull() ? R::line(baBatch) : R::none();
    }
    if (!cmd.endsWith('?'))
        return R::none();
    {
        std::lock_guard<std::mutex> lock(m_oQueueMutex);
        auto itQueue = m_mapQueues.find(cmd);
        // The last answer is read without being removed: a queue of "1", "2" gives 1, 2, 2 and so
        // on. An empty queue falls through to the fixed entry.
        if (itQueue != m_mapQueues.end() && !itQueue->isEmpty())
            return R::line(itQueue->size() > 1 ? itQueue->takeFirst() : itQueue->first());
    }
    if (it != mapReplies.constEnd())
        return R::line(it.value());
    return bAnswerAll ? R::line(baDefault) : R::none();
}

QList<QPair<int, double>> CSettsTestBench::parseSpec(const QString& strSpec)
{
    QList<QPair<int, double>> list;
    for (const QString& strPair : strSpec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int iEq = strPair.indexOf(QLatin1Char('='));
        list << qMakePair(strPair.left(iEq).toInt(), strPair.mid(iEq + 1).toDouble());
    }
    return list;
}

void CSettsTestBench::setStore(int iHost, int iChan, const QString& strSpec)
{
    // As the program writes the store: under the data mutex, when there is one.
    QMutexLocker lock(m_pCore->dataMutex());
    for (const auto& p : parseSpec(strSpec)) {
        const auto eItem = static_cast<ESettsItemID>(p.first);
        // The argument's type selects the real or the integer setter, so integer items are rounded
        // and passed as int.
        if (CTvPmSettsValue::isRealItem(eItem))
            m_pCore->setSettsValue(eItem, p.second, iHost, iChan, 0);
        else
            m_pCore->setSettsValue(eItem, int(std::lround(p.second)), iHost, iChan, 0);
    }
}

QString CSettsTestBench::diffStore(int iHost, int iChan, const QString& strSpec)
{
    QStringList listDiff;
    for (const auto& p : parseSpec(strSpec)) {
        const double dHeld = m_pCore->getSettsValue_REAL(static_cast<ESettsItemID>(p.first), iHost, iChan, 0);
        // Compares exactly, so a value that differs only in its last bits is listed too.
        if (dHeld != p.second)
            listDiff << QStringLiteral("item %1 holds %2, not %3").arg(p.first).arg(dHeld).arg(p.second);
    }
    return listDiff.join(QStringLiteral("; "));
}

namespace {
bool sameNumber(double a, double b)
{
    // The equality test also covers equal infinities, whose difference is not a number. The
    // tolerance scales with the larger value, so zero matches only zero.
    return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}
} // namespace

bool CSettsTestBench::sameNumbers(const QList<double>& listA, const QList<double>& listB)
{
    if (listA.size() != listB.size())
        return false;
    for (int i = 0; i < listA.size(); ++i) {
        if (!sameNumber(listA.at(i), listB.at(i)))
            return false;
    }
    return true;
}

bool CSettsTestBench::sameCommands(const QStringList& listA, const QStringList& listB)
{
    if (listA.size() != listB.size())
        return false;
    for (int i = 0; i < listA.size(); ++i) {
        const QString& a = listA.at(i);
        const QString& b = listB.at(i);
        if (a == b)
            continue;
        // The text splits at its last blank: "FREQ 2e9" equals "FREQ 2000000000", since the stems
        // match and the numbers agree. Without a blank, only identical text passes.
        const int ia = a.lastIndexOf(QLatin1Char(' '));
        const int ib = b.lastIndexOf(QLatin1Char(' '));
        bool bOkA = false;
        bool bOkB = false;
        const double da = a.mid(ia + 1).toDouble(&bOkA);
        const double db = b.mid(ib + 1).toDouble(&bOkB);
        if (ia < 0 || a.left(ia) != b.left(ib) || !bOkA || !bOkB || !sameNumber(da, db))
            return false;
    }
    return true;
}

QStringList CSettsTestBench::containing(const QStringList& list, const QString& strPart)
{
    QStringList out;
    for (const QString& s : list) {
        if (s.contains(strPart))
            out << s;
    }
    return out;
}

void CSettsTestBench::resetMeasSetts(int iHost, int iPos)
{
    // Works on a local record and writes it back whole, so settings outside measSetts keep their
    // values.
    SPowermeterSettings setts = m_pCore->getWholeSetts(iHost);
    setts.measSetts = SMeasureSettings();
    if (iPos == -1)
        iPos = m_pCore->getChannelInHost(m_pCore->getHostFirstChan(iHost));
    for (SMeasureItem& m : setts.measSetts.measItems)
        m.iMeasFeed1Chan = m.iMeasFeed2Chan = iPos;
    m_pCore->setWholeSetts(iHost, setts);
}
