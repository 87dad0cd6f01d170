/*
 * Edits the LAN settings of the connected TCP/IP instruments, one instrument at a time, and sends
 * the changed ones on OK. loadRecords queries the instruments into m_listRecords and keeps a
 * second copy, m_listRead, as the state to compare with; the device combo uses the same index as
 * both lists. The fields show one record, m_iCurIndex, and their contents must be stored back
 * before another record is shown or checked. On OK the changed records are all validated first,
 * then turned into command strings and sent one by one.
 */
#include "CTvPmLanConfig.h"

#include "CItemDelegateIp.h"
#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"
#include "CTvPmUsbDrv.h"
#include "TvPmLanAddress.h"
#include "VtMainWndLog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cstring>

namespace {
// A 0 in a Qt input mask is a digit that may be left out, so short numbers fit, but the dots stay
// in the text even when nothing is entered.
const char* const kAddressMask = "000.000.000.000;";

// An address field's text as the user left it: the field of an empty
// address reads "..." through its input mask.
QString plainField(const QString& strText)
{
    QString s = strText.trimmed();
    // True when the text holds nothing but dots: "..." has 3 dots in 3 characters and is cleared,
    // while "10..." has 3 in 5 and stays.
    if (s.count(QLatin1Char('.')) == s.size())
        s.clear();
    return s;
}

// Two usable addresses are compared in canonical form. If either has none, the texts decide, so an
// empty reply equals an untouched "..." field and does not count as a change.
bool sameAddress(const QString& strA, const QString& strB)
{
    const QString a = TvPmLan::canonicalAddress(strA);
    const QString b = TvPmLan::canonicalAddress(strB);
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return plainField(strA) == plainField(strB);
}
} // namespace

CTvPmLanConfig::CTvPmLanConfig(CTvPmUsbDrv* pDrv, QWidget* parent)
    : CTvPmDialog(parent), m_pDrv(pDrv), m_iCurIndex(0)
{
    m_pAddrValidator = CItemDelegateIp::createAddressValidator(this);
    m_pHostValidator = new QRegularExpressionValidator(
        QRegularExpression(QString::fromLatin1(TvPmLan::kHostNamePattern)), this);

    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/lan.png"));

    m_pQLblDevice = new QLabel(this);
    m_pQLblHostName = new QLabel(this);
    m_pQLblMode = new QLabel(this);
    m_pQLblIp = new QLabel(this);
    m_pQLblMask = new QLabel(this);
    m_pQLblGateway = new QLabel(this);
    m_pQCmbDevice = new QComboBox(this);
    m_pQLeHostName = new QLineEdit(this);
    m_pQLeHostName->setValidator(m_pHostValidator);
    m_pQCmbMode = new QComboBox(this);
    // The two items get their texts in retranslateTexts. Their positions carry the meaning: index
    // 0 is static, index 1 is DHCP, the same numbers that go to the instrument.
    m_pQCmbMode->addItems({QString(), QString()});
    m_pQLeIp = new QLineEdit(this);
    m_pQLeMask = new QLineEdit(this);
    m_pQLeGateway = new QLineEdit(this);
    for (QLineEdit* pEdit : {m_pQLeIp, m_pQLeMask, m_pQLeGateway}) {
        pEdit->setValidator(m_pAddrValidator);
        pEdit->setInputMask(QLatin1String(kAddressMask));
    }

    const struct
    {
        QLabel* pLabel;
        QWidget* pField;
        const char* pszName;
    } rows[] = {{m_pQLblDevice, m_pQCmbDevice, "device"}, {m_pQLblHostName, m_pQLeHostName, "hostname"},
                {m_pQLblMode, m_pQCmbMode, "mode"},       {m_pQLblIp, m_pQLeIp, "ip"},
                {m_pQLblMask, m_pQLeMask, "mask"},        {m_pQLblGateway, m_pQLeGateway, "gateway"}};
    auto* pGrid = new QGridLayout(m_pQFrmMain);
    int iRow = 0;
    for (const auto& r : rows) {
        const QString strName = QString::fromLatin1(r.pszName);
        r.pLabel->setObjectName(QStringLiteral("CTvPmLanConfig_lbl_") + strName);
        r.pField->setObjectName(QStringLiteral("CTvPmLanConfig_") + strName);
        pGrid->addWidget(r.pLabel, iRow, 0, 1, 2);
        pGrid->addWidget(r.pField, iRow, 2, 1, 5);
        ++iRow;
    }
    // The checked fields with their labels, by EField; the mode is a combo.
    QLineEdit* const apEdit[] = {m_pQLeHostName, nullptr, m_pQLeIp, m_pQLeMask, m_pQLeGateway};
    // Both arrays must follow the order of EField, because refuse looks up the field and its label
    // by that value. The null edit is how it recognises the mode.
    QLabel* const apLabel[] = {m_pQLblHostName, m_pQLblMode, m_pQLblIp, m_pQLblMask, m_pQLblGateway};
    for (int i = 0; i < EF_COUNT; ++i) {
        m_apFieldEdit[i] = apEdit[i];
        m_apFieldLabel[i] = apLabel[i];
    }
    retranslateTexts();
    setFixedSize(400, 360);

    loadRecords();
    // The signals are connected only after this, so filling the combo runs no slot and the first
    // record has to be shown explicitly. With no records the call does nothing.
    showRecord(0);

    connect(m_pQCmbDevice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CTvPmLanConfig::slot_currentPmChanged);
    connect(m_pQCmbMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CTvPmLanConfig::Slot_CurrentNetModeChanged);
}

void CTvPmLanConfig::retranslateTexts()
{
    m_pTitleBar->setTitle(tr("网络配置"));
    m_pQLblDevice->setText(tr("设备选择"));
    m_pQLblHostName->setText(tr("主机名称"));
    m_pQLblMode->setText(tr("网络模式"));
    m_pQLblIp->setText(tr("IP地址"));
    m_pQLblMask->setText(tr("子网掩码"));
    m_pQLblGateway->setText(tr("默认网关"));
    m_pQCmbMode->setItemText(0, tr("静态"));
    // Changing an item's text leaves the current index alone, so a language change does not alter
    // the chosen mode.
    m_pQCmbMode->setItemText(1, tr("动态"));
}

void CTvPmLanConfig::changeEvent(QEvent* event)
{
    CTvPmDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
}

void CTvPmLanConfig::loadRecords()
{
    // Without a driver the lists stay empty, and exec then refuses to open the dialog.
    if (!m_pDrv)
        return;
    // The queries are paired by position with apField below; a new one needs its field at the same
    // index there and a higher loop limit.
    static const char* const kQueries[] = {"SYST:COMM:LAN:HOST?", "SYST:COMM:LAN:DHCP?",
                                           "SYST:COMM:LAN:ADDR?", "SYST:COMM:LAN:SMAS?",
                                           "SYST:COMM:LAN:DGAT?"};
    for (auto it = m_pDrv->m_mapPmInfo.constBegin(); it != m_pDrv->m_mapPmInfo.constEnd(); ++it) {
        if (!m_pDrv->checkPmIsConn(it.key()) || it.value().iRemoteWay != ERW_TCPIP)
            continue;
        SLanConfig rec;
        rec.iHost = it.key();
        rec.strName = it.value().strName;
        QString* const apField[] = {&rec.strHostName, &rec.strDhcp, &rec.strIpAddr, &rec.strMask,
                                    &rec.strGateway};
        for (int i = 0; i < 5; ++i) {
            char szReply[128];
            std::memset(szReply, 0, sizeof(szReply));
            // A failed query leaves the buffer zeroed: an empty text.
            m_pDrv->queryPmCmd(rec.iHost, kQueries[i], szReply);
            szReply[sizeof(szReply) - 1] = '\0';
            // Instruments answer string settings as quoted SCPI strings; the
            // fields show, and compare, the bare text.
            *apField[i] = TvPmLan::scpiUnquoted(QString::fromLatin1(szReply));
        }
        // Combo item and record are added together, also when queries failed, so a combo index is
        // a valid record index.
        m_pQCmbDevice->addItem(rec.strName);
        m_listRecords.append(rec);
    }
    m_listRead = m_listRecords;
}

void CTvPmLanConfig::showRecord(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_listRecords.size())
        return;
    const SLanConfig& rec = m_listRecords.at(iIndex);
    m_pQLeHostName->setText(rec.strHostName);
    // A reply that is neither on nor off gives a negative value; the combo then has no selection
    // and the user must choose before a changed record can be sent.
    const int iMode = TvPmLan::onOffValue(rec.strDhcp);
    m_pQCmbMode->setCurrentIndex(iMode);
    // Called directly because the combo signals only a change of index: two records with the same
    // mode, or the first record during construction, would not trigger the slot.
    applyAddressRule(iMode);
    m_pQLeIp->setText(rec.strIpAddr);
    m_pQLeMask->setText(rec.strMask);
    m_pQLeGateway->setText(rec.strGateway);
}

void CTvPmLanConfig::storeFields(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_listRecords.size())
        return;
    SLanConfig& rec = m_listRecords[iIndex];
    rec.strHostName = m_pQLeHostName->text();
    // The mode is stored as its index, whatever spelling the instrument used in its reply.
    // Comparisons therefore go through onOffValue and not through the text.
    rec.strDhcp = QString::number(m_pQCmbMode->currentIndex());
    rec.strIpAddr = m_pQLeIp->text();
    rec.strMask = m_pQLeMask->text();
    rec.strGateway = m_pQLeGateway->text();
}

void CTvPmLanConfig::applyAddressRule(int iMode)
{
    // Only DHCP greys out the addresses; with no mode chosen they stay editable.
    const bool bEnabled = iMode != 1;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pQLeIp, m_pQLeMask, m_pQLeGateway, m_pQLblIp,
                                                      m_pQLblMask, m_pQLblGateway})
        w->setEnabled(bEnabled);
}

void CTvPmLanConfig::slot_currentPmChanged()
{
    // The order matters: m_iCurIndex still names the record on screen. When going from device 0 to
    // device 2, the fields are saved to record 0 first; moving the index earlier would write them
    // over record 2.
    storeFields(m_iCurIndex);
    m_iCurIndex = m_pQCmbDevice->currentIndex();
    showRecord(m_iCurIndex);
}

void CTvPmLanConfig::Slot_CurrentNetModeChanged()
{
    applyAddressRule(m_pQCmbMode->currentIndex());
}

// Compares the edited record with the last state read or sent. A mode that is unset on both sides
// is no change, so an instrument the user did not touch does not hold up the others.
bool CTvPmLanConfig::recordChanged(int iIndex) const
{
    const SLanConfig& rec = m_listRecords.at(iIndex);
    const SLanConfig& read = m_listRead.at(iIndex);
    const int iMode = TvPmLan::onOffValue(rec.strDhcp);
    if (rec.strHostName != read.strHostName || iMode != TvPmLan::onOffValue(read.strDhcp))
        return true;
    // With DHCP the addresses are not sent, so they cannot make a change.
    return iMode == 0 &&
           (!sameAddress(rec.strIpAddr, read.strIpAddr) || !sameAddress(rec.strMask, read.strMask) ||
            !sameAddress(rec.strGateway, read.strGateway));
}

// Returns the first fault in the order of the form, or EF_NONE. With DHCP the check ends after the
// mode, since commandOf leaves the addresses out.
CTvPmLanConfig::EField CTvPmLanConfig::invalidField(const SLanConfig& rec) const
{
    if (!TvPmLan::isHostName(rec.strHostName))
        return EF_HOSTNAME;
    const int iMode = TvPmLan::onOffValue(rec.strDhcp);
    if (iMode < 0)
        return EF_MODE;
    if (iMode == 1)
        return EF_NONE;
    if (TvPmLan::canonicalAddress(rec.strIpAddr).isEmpty())
        return EF_IP;
    if (!TvPmLan::isSubnetMask(rec.strMask))
        return EF_MASK;
    if (TvPmLan::canonicalAddress(rec.strGateway).isEmpty())
        return EF_GATEWAY;
    return EF_NONE;
}

// Expects a record that passed invalidField: the mode is then 0 or 1 and the addresses have a
// canonical form. All settings travel in one message. The colon before each command returns to the
// root of the SCPI command tree, so none is read relative to the one before. With mode 1 only the
// host name and DHCP commands are built; with mode 0 the three addresses follow.
QByteArray CTvPmLanConfig::commandOf(const SLanConfig& rec) const
{
    const int iMode = TvPmLan::onOffValue(rec.strDhcp);
    // One arg() call per format, so that no value is read as a place marker.
    QString strCmd = QStringLiteral(":%1 %2;:%3 %4;")
                         .arg(QStringLiteral("SYST:COMM:LAN:HOST"), TvPmLan::scpiQuoted(rec.strHostName),
                              QStringLiteral("SYST:COMM:LAN:DHCP"), QString::number(iMode));
    if (iMode == 0) {
        strCmd += QStringLiteral(":%1 %2;:%3 %4;:%5 %6;")
                      .arg(QStringLiteral("SYST:COMM:LAN:ADDR"),
                           TvPmLan::scpiQuoted(TvPmLan::canonicalAddress(rec.strIpAddr)),
                           QStringLiteral("SYST:COMM:LAN:SMAS"),
                           TvPmLan::scpiQuoted(TvPmLan::canonicalAddress(rec.strMask)),
                           QStringLiteral("SYST:COMM:LAN:DGAT"),
                           TvPmLan::scpiQuoted(TvPmLan::canonicalAddress(rec.strGateway)));
    }
    return strCmd.toLatin1();
}

void CTvPmLanConfig::refuse(int iIndex, EField eField)
{
    // Show the record with the fault, then say what is wrong and put the
    // cursor where it can be put right.
    if (iIndex != m_iCurIndex)
        m_pQCmbDevice->setCurrentIndex(iIndex);
    // Switching the device above has already run slot_currentPmChanged, so the edit fields read
    // below hold the faulty record's values and not those shown before.
    const SLanConfig& rec = m_listRecords.at(iIndex);
    QLineEdit* pEdit = m_apFieldEdit[eField];
    const QString strText =
        pEdit ? tr("设备%1的%2无效：“%3”")
                    .arg(rec.strName, m_apFieldLabel[eField]->text(), plainField(pEdit->text()))
              : tr("请为设备%1选择网络模式").arg(rec.strName);
    qCWarning(lcVtMainWnd) << "LAN settings not sent:" << strText;
    CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("网络配置"), strText, QDialogButtonBox::Ok);
    QWidget* pField = pEdit ? static_cast<QWidget*>(pEdit) : m_pQCmbMode;
    // The focus is set after the message box has closed, since the box takes it while open.
    pField->setFocus();
    if (pEdit)
        pEdit->selectAll();
}

void CTvPmLanConfig::slot_okeyClicked()
{
    // The record on screen is otherwise stored only when the device changes, so its last edits
    // would be missed.
    storeFields(m_iCurIndex);
    // Every changed record is checked before anything is sent, so that a
    // fault never leaves the instruments half set up.
    QList<int> listChanged;
    for (int i = 0; i < m_listRecords.size(); ++i) {
        // Unchanged records are not validated: an odd value the instrument itself reported does
        // not block OK unless that record is edited.
        if (!recordChanged(i))
            continue;
        const EField eField = invalidField(m_listRecords.at(i));
        if (eField != EF_NONE) {
            refuse(i, eField);
            return;
        }
        listChanged.append(i);
    }
    QStringList listFailed;
    for (const int i : qAsConst(listChanged)) {
        const SLanConfig& rec = m_listRecords.at(i);
        const QByteArray baCmd = commandOf(rec);
        // A failed send does not stop the loop; the remaining instruments still get their
        // settings.
        const int iStatus = m_pDrv->sendPmCmd(rec.iHost, baCmd.constData());
        if (M_StatusOk(iStatus)) {
            // Sent: a second OK after a failure elsewhere does not repeat it.
            m_listRead[i] = rec;
        } else {
            qCWarning(lcVtMainWnd) << "LAN settings of" << rec.strName << "not sent, status" << iStatus;
            listFailed.append(rec.strName);
        }
    }
    // The dialog stays open for another try. If A was sent and B failed, A now equals its copy in
    // m_listRead and the next OK sends B alone.
    if (!listFailed.isEmpty()) {
        CTvPmMsgBox::showMessage(
            this, EMBK_ERROR, tr("网络配置"),
            tr("以下设备的网络配置发送失败：\n%1").arg(listFailed.join(QLatin1Char('\n'))),
            QDialogButtonBox::Ok);
        return;
    }
    // Also reached when nothing was changed, in which case nothing was sent.
    accept();
}

int CTvPmLanConfig::exec()
{
    // With no instrument to configure, the dialog is not shown and the caller gets the same result
    // as for a cancel.
    if (m_listRecords.isEmpty())
        return QDialog::Rejected;
    return CTvPmDialog::exec();
}
