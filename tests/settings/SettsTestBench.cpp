#include "SettsTestBench.h"

#include "CTvPmDBLSpin.h"
#include "CTvPmRadioBtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

bool userSets(QWidget& oPanel, const QString& strName, double dValue)
{
    QWidget* pWidget = oPanel.findChild<QWidget*>(strName);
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

CSettsTestBench::~CSettsTestBench()
{
    // The core's sessions go before the bench's and the instruments.
    m_pCore.reset();
}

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
    for (const auto& c : listChans)
        m_pCore->queryChanSettsRange(iFirstChan + c.first - 1);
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
    for (const auto& c : listChans)
        m_pCore->chanRangeRecord(iFirstChan + c.first - 1, true);
    return iHost;
}

void answerCompoundQueries(CScriptedScpiServer& server, const QByteArray* pReply)
{
    server.setHandler([pReply](const QByteArray& cmd) {
        return cmd.startsWith(':') ? CScriptedScpiServer::SReply::line(*pReply)
                                   : CScriptedScpiServer::SReply::none();
    });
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
    for (const auto& p : parseSpec(strSpec)) {
        const auto eItem = static_cast<ESettsItemID>(p.first);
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
        if (dHeld != p.second)
            listDiff << QStringLiteral("item %1 holds %2, not %3").arg(p.first).arg(dHeld).arg(p.second);
    }
    return listDiff.join(QStringLiteral("; "));
}
