/*
 * Binds a page to one channel and gives the derived pages access to the settings store, the range
 * record and the value display. bindChan has to come first: it keeps channel, type and host, and
 * the page's own record, range and item reads work from these members. For display, splitValue
 * feeds showSplit, which writes to a field with its signals blocked, so a shown value does not
 * come back as a user change.
 */
#include "CPadPage.h"

#include "CDigitalInput.h"
#include "CTvPmCore.h"
#include "TvPmValueFunc.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

// Host and channel start at -1, which marks an unbound page: isPageChan and readChanRecord then
// return false.
CPadPage::CPadPage(CTvPmCore* pCore, QWidget* parent)
    : QWidget(parent), m_pCore(pCore), m_iHost(-1), m_iChan(-1), m_iChanType(EPCT_R314)
{
    // The pages' signals carry these names.
    qRegisterMetaType<M_INT32>("M_INT32");
    qRegisterMetaType<M_REAL64>("M_REAL64");
}

bool CPadPage::isTraceType(M_INT32 iChanType)
{
    return CTvPmUsbDrv::isTraceChanType(iChanType);
}

void CPadPage::bindChan(M_INT32 iChan, M_INT32 iChanType)
{
    m_iChan = iChan;
    m_iChanType = iChanType;
    // The host is looked up once here, so a channel that moves to another instrument needs a new
    // bindChan.
    m_iHost = m_pCore ? m_pCore->chan2host(iChan) : -1;
}

bool CPadPage::readChanRecord(SSensorSettings& sRecord) const
{
    if (!m_pCore || m_iHost == -1 || m_iChan == -1)
        return false;
    const SSensorSettings* pRecord = m_pCore->chanSettsRecord(m_iHost, m_iChan, false);
    if (!pRecord)
        return false;
    sRecord = *pRecord;
    return true;
}

SSettingsRange CPadPage::chanRanges() const
{
    return m_pCore ? m_pCore->getWholeSettsRange(m_iChan) : SSettingsRange();
}

M_INT32 CPadPage::storedInt(ESettsItemID eItem, M_INT32 iSub) const
{
    return m_pCore ? m_pCore->getSettsValue_INT(eItem, m_iHost, m_iChan, iSub) : 0;
}

M_REAL64 CPadPage::storedReal(ESettsItemID eItem, M_INT32 iSub) const
{
    return m_pCore ? m_pCore->getSettsValue_REAL(eItem, m_iHost, m_iChan, iSub) : 0.0;
}

M_INT32 CPadPage::storedChanInt(CTvPmCore* pCore, M_INT32 iChan, ESettsItemID eItem)
{
    // Looks the host up at each call instead of using m_iHost, so it also serves channels that no
    // page is bound to.
    return pCore ? pCore->getSettsValue_INT(eItem, pCore->chan2host(iChan), iChan, 0) : 0;
}

M_REAL64 CPadPage::storedChanReal(CTvPmCore* pCore, M_INT32 iChan, ESettsItemID eItem)
{
    return pCore ? pCore->getSettsValue_REAL(eItem, pCore->chan2host(iChan), iChan, 0) : 0.0;
}

void CPadPage::splitValue(M_REAL64 dValue, double& dMantissa, int& iPrefix)
{
    if (GetFixValAndUnit(dValue, dMantissa, iPrefix) != 0) {
        dMantissa = dValue;
        iPrefix = 0;
    }
}

void CPadPage::showSplit(CDigitalInput* pField, M_REAL64 dValue, M_INT32 iDecimals)
{
    double dMantissa = dValue;
    int iPrefix = 0;
    splitValue(dValue, dMantissa, iPrefix);
    quietly(pField, [&] {
        if (iDecimals < 0)
            pField->setValue(dMantissa, iPrefix);
        else
            pField->setValueDecimals(dMantissa, iPrefix, iDecimals);
    });
}

QRadioButton* CPadPage::addRadio(QGridLayout* pGrid, QButtonGroup* pGroup, const char* pszName, int iId,
                                 int iRow, int iCol, int iColSpan)
{
    auto* pRadio = place<QRadioButton>(pGrid, pszName, iRow, iCol, iColSpan);
    pGroup->addButton(pRadio, iId);
    return pRadio;
}

CDigitalInput* CPadPage::addField(QGridLayout* pGrid, const char* pszName, M_INT32 iKind, int iRow, int iCol,
                                  int iColSpan)
{
    // Created by hand because place() builds widgets without arguments, while the kind is a
    // constructor argument here.
    auto* pField = new CDigitalInput(iKind);
    pField->setObjectName(QLatin1String(pszName));
    pGrid->addWidget(pField, iRow, iCol, 1, iColSpan);
    return pField;
}

void CPadPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}
