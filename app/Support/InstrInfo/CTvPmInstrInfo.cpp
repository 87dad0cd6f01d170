/*
 * Builds a report table with titles in column 0 and one column per connected device. The
 * constructor counts the devices, queryPmInfos turns each into a text line split by "@", and
 * buildReportTable cuts the lines into cells. Report lines and device letters are collected in the
 * same order, which ties each letter to its column. Records live in the core's cache under the
 * device name, so a later window reuses them. Resize events on the table's viewport refit the
 * columns, and a language change rewrites only the translated cells.
 */
#include "CTvPmInstrInfo.h"

#include "CTvPmCore.h"
#include "CTvPmFreezeTable.h"
#include "CTvPmMsgBox.h"
#include "TvPmSensorSpec.h"
#include "VtInstrInfoLog.h"

#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// Must equal the number of entries in rowTitles, because retranslateTexts reads a title for each
// of these rows. The vendor and place rows below are positions in that same list.
constexpr int kRowCount = 11;
constexpr int kRowVendor = 0;
constexpr int kRowPlace = 4;
constexpr int kTitleWidth = 160;
constexpr int kMinDeviceWidth = 220;
// Every other row a shade lighter, still under white text.
const char* const kTableStyle = "QTableView{alternate-background-color: #003264;}";
// Stands for an "@" inside a device text while the line is split at "@"
// (a private-use character that no instrument text carries).
const QChar kMaskedAt(0xE040);
} // namespace

CTvPmInstrInfo::CTvPmInstrInfo(CTvPmCore* core, QWidget* parent)
    : CTvPmWindow(parent), m_pTable(nullptr), m_pCore(core), m_iDevCount(0), m_pModel(nullptr),
      m_bFailed(false)
{
    m_listReports.clear();
    m_strDevLetters.clear();
    m_listRowTitles.clear();
    // The expected number of devices, taken before the query so that queryPmInfos can compare its
    // lines with it.
    m_iDevCount = m_pCore != nullptr ? m_pCore->connectedInstrumentCount(1) : 0;

    const M_INT32 iStatus = m_pCore != nullptr ? queryPmInfos() : M_ERROR_INVALID_HOST;
    if (iStatus >= 0) {
        buildReportTable();
        return;
    }
    qCDebug(lcVtInstrInfo) << "report failed" << Qt::hex << iStatus;
    // Set before the constructor returns, so that a show() by the caller has no effect. close()
    // deletes the window later, from the event loop, so the caller's pointer is still valid right
    // after construction.
    m_bFailed = true;
    CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("获取设备信息报告失败！"),
                             QDialogButtonBox::NoButton);
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

CTvPmInstrInfo::~CTvPmInstrInfo() = default;

M_INT32 CTvPmInstrInfo::queryPmInfos()
{
    M_INT32 iStatus = 0;
    const QList<int> hosts = m_pCore->m_mapPmInfo.keys();
    for (int iHost : hosts) {
        if (!m_pCore->checkPmIsConn(iHost))
            continue;
        const STvPmInfo info = m_pCore->m_mapPmInfo.value(iHost);
        const QString strName = info.strName;
        // Device number 0 gives "A", 2 gives "C".
        const QChar cLetter(QLatin1Char('A').unicode() + m_pCore->devNumOfHost(iHost));
        qCDebug(lcVtInstrInfo) << "expected" << m_iDevCount << "device" << strName << "cached"
                               << m_pCore->m_mapDevReports.keys();

        auto it = m_pCore->m_mapDevReports.find(strName);
        if (it != m_pCore->m_mapDevReports.end()) {
            // A cached record keeps its ranges and attenuation, but the letter follows the current
            // device number, which may differ from the one at the first fill.
            it->bUpdate = true;
            it->cDevLetter = cLetter;
            // Fixed texts, not read from the instrument: in the current language.
            it->strVendor = tr("Tarvek");
            it->strPlace = tr("中国");
        } else {
            SDeviceReport rep;
            rep.cDevLetter = cLetter;
            // After a failed fill the iterator stays at end(): the device gets no line and nothing
            // is cached, so the next opening reads it again.
            iStatus = fillDeviceReport(iHost, rep);
            if (iStatus < 0)
                qCDebug(lcVtInstrInfo) << "获取设备头错误!" << Qt::hex << iStatus;
            else
                it = m_pCore->m_mapDevReports.insert(strName, rep);
        }
        if (it != m_pCore->m_mapDevReports.end() && it->bUpdate) {
            it->iOverloadCount = queryOverloadCount(iHost);
            m_listReports.append(maskedReportText(*it));
            // Letter i belongs to table column i + 1, as column 0 holds the titles.
            m_strDevLetters.append(it->cDevLetter);
            it->bUpdate = false;
        }
    }
    if (iStatus < 0)
        return iStatus;
    // A later successful fill overwrites an earlier failure in iStatus, so the count is compared
    // as well: 3 expected devices with 2 lines still fail the report.
    return m_listReports.size() != m_iDevCount ? M_ERROR_REPORT_INCOMPLETE : iStatus;
}

M_INT32 CTvPmInstrInfo::queryOverloadCount(M_INT32 iHost)
{
    if (m_pCore->getPmHostType(iHost) == EPHT_R31X)
        return 0;
    int iCount = 0;
    // The status is not passed on, so a failed overload query does not stop the report.
    m_pCore->queryPmCmd(iHost, "DIAG:SETT? 1600", iCount);
    return iCount;
}

M_INT32 CTvPmInstrInfo::fillDeviceReport(M_INT32 iHost, SDeviceReport& rep)
{
    const STvPmInfo info = m_pCore->m_mapPmInfo.value(iHost);
    rep.strVendor = tr("Tarvek");
    rep.strModel = info.strModel;
    rep.strSerialNo = info.strSerialNo;
    rep.strVersion = info.strVersion;

    M_INT32 iStatus = 0;
    M_S_SENS_EEPROM_HEADER header{};
    SHeadBlockStruct head{};
    tagCalFactor calf{};
    // The test depends on the order of the host type enumerators: a type placed between these two
    // is read as having an EEPROM.
    const bool bHasEeprom = info.iHostType >= EPHT_R312 && info.iHostType <= EPHT_R326;
    if (bHasEeprom) {
        iStatus = m_pCore->acquirePmsInfo(iHost, header, head, calf);
        if (iStatus >= 0)
            rep.iAtten = header.iAtten;
    }
    rep.strPlace = tr("中国");

    SSensorSpec spec;
    // The capability table comes first; EEPROM ranges serve only for models it does not list.
    // After a failed EEPROM read the record is still filled, but the negative status makes
    // queryPmInfos drop it.
    if (findSensorSpec(rep.strModel, spec)) {
        rep.dFreqMin = spec.dFreqMin;
        rep.dFreqMax = spec.dFreqMax;
        rep.dPeakPwrMin = spec.dPeakMin;
        rep.dPeakPwrMax = spec.dPeakMax;
        rep.dAvgPwrMin = spec.dAvgMin;
        rep.dAvgPwrMax = spec.dAvgMax;
        rep.dCwPwrMin = spec.dCwMin;
        rep.dCwPwrMax = spec.dCwMax;
    } else if (bHasEeprom) {
        rep.dFreqMin = calf.uiFreqMin * 1000.0;
        rep.dFreqMax = calf.uiFreqMax * 1000.0;
        // Dividing by 100.0 keeps the fraction: a stored 2050 becomes 20.5, where integer division
        // would give 20.
        rep.dPeakPwrMin = header.iPeakPwrMin / 100.0;
        rep.dPeakPwrMax = header.iPeakPwrMax / 100.0;
        rep.dAvgPwrMin = header.iAvgPwrMin / 100.0;
        rep.dAvgPwrMax = header.iAvgPwrMax / 100.0;
        // The continuous-wave range is taken over from the average power range.
        rep.dCwPwrMin = rep.dAvgPwrMin;
        rep.dCwPwrMax = rep.dAvgPwrMax;
    } else {
        // Neither the EEPROM nor the table knows the ranges: they read "--",
        // never as a made-up 0 Hz or 0 dBm.
        rep.dFreqMin = rep.dFreqMax = M_NO_VALUE;
        rep.dPeakPwrMin = rep.dPeakPwrMax = M_NO_VALUE;
        rep.dAvgPwrMin = rep.dAvgPwrMax = M_NO_VALUE;
        rep.dCwPwrMin = rep.dCwPwrMax = M_NO_VALUE;
    }
    return iStatus;
}

// Works on a copy, so the cached record keeps its real "@" characters. Unmasked, a serial number
// "12@7" would fill rows 2 and 3, push the version into row 4 and drop the overload count past the
// last row.
QString CTvPmInstrInfo::maskedReportText(SDeviceReport rep)
{
    for (QString* pText : {&rep.strVendor, &rep.strModel, &rep.strSerialNo, &rep.strVersion, &rep.strPlace})
        pText->replace(QLatin1Char('@'), kMaskedAt);
    return CGlobal::deviceReportText(rep);
}

QString CTvPmInstrInfo::unmaskCell(QString strCell)
{
    return strCell.replace(kMaskedAt, QLatin1Char('@'));
}

// The order is the row order of the table and must match the order of the parts in a report line.
QStringList CTvPmInstrInfo::rowTitles() const
{
    return {tr("厂商"),         tr("型号"),           tr("编号"),     tr("版本号"),
            tr("产地"),         tr("衰减"),           tr("频率范围"), tr("峰值功率范围"),
            tr("平均功率范围"), tr("连续波功率范围"), tr("过载次数")};
}

void CTvPmInstrInfo::buildReportTable()
{
    setTitle(tr("设备报告"));
    setTitleIcon(QStringLiteral(":/image/images/icon/sensor_info.png"));

    m_listRowTitles = rowTitles();
    // With the titles in front, the index in the list equals the table column. The method is meant
    // to run once per window, since each call inserts another titles line.
    m_listReports.insert(0, m_listRowTitles.join(QLatin1Char('@')));

    m_pModel = new QStandardItemModel(kRowCount, m_iDevCount + 1, this);
    for (int iCol = 0; iCol <= m_iDevCount && iCol < m_listReports.size(); ++iCol) {
        // Empty parts are kept, as a missing text would otherwise move all later values up one
        // row.
        const QStringList parts = m_listReports.at(iCol).split(QLatin1Char('@'), Qt::KeepEmptyParts);
        for (int iRow = 0; iRow < kRowCount && iRow < parts.size(); ++iRow)
            m_pModel->setItem(iRow, iCol, new QStandardItem(unmaskCell(parts.at(iRow))));
    }

    m_pTable = new CTvPmFreezeTable(m_pModel, m_pQWgtContent);
    m_pTable->setShowGrid(true);
    m_pTable->setAlternatingRowColors(true);
    m_pTable->setStyleSheet(QLatin1String(kTableStyle));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The titles column is 160 wide; the device columns share the rest but
    // stay 220 wide at least, with a scroll bar when they cannot (the header's
    // own minimum would apply to the titles column too).
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->setMinimumSectionSize(kTitleWidth);
    // This call sets the mode of all sections, so the fixed mode of column 0 has to follow it.
    pHeader->setSectionResizeMode(QHeaderView::Stretch);
    pHeader->setSectionResizeMode(0, QHeaderView::Fixed);
    m_pTable->setColumnWidth(0, kTitleWidth);
    m_pTable->viewport()->installEventFilter(this);
    m_pTable->setFrozen(-1, 0);
    m_pTable->hideVerticalHeaders();
    retranslateTexts();

    auto* pLayout = new QVBoxLayout(m_pQWgtContent);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTable);

    // One device gives a minimum width of 430 and two give 680; three would need 930 and are held
    // at 800.
    setMinimumSize(qMin(250 * m_iDevCount + 180, 800), 445);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
}

void CTvPmInstrInfo::retranslateTexts()
{
    // A failed report has no model, yet the window can receive a language change before it is
    // deleted.
    if (m_pModel == nullptr)
        return;
    setTitle(tr("设备报告"));
    m_listRowTitles = rowTitles();
    m_pModel->setHorizontalHeaderItem(0, new QStandardItem(tr("设备")));
    for (int iCol = 1; iCol < m_pModel->columnCount(); ++iCol) {
        m_pModel->setHorizontalHeaderItem(iCol,
                                          new QStandardItem(tr("设备%1").arg(m_strDevLetters.at(iCol - 1))));
        // Vendor and place are the only translated texts in a device column. The cached records
        // are left alone here; queryPmInfos renews them at the next opening.
        for (int iRow : {kRowVendor, kRowPlace})
            if (QStandardItem* pItem = m_pModel->item(iRow, iCol))
                pItem->setText(iRow == kRowVendor ? tr("Tarvek") : tr("中国"));
    }
    for (int iRow = 0; iRow < kRowCount; ++iRow)
        if (QStandardItem* pItem = m_pModel->item(iRow, 0))
            pItem->setText(m_listRowTitles.at(iRow));
}

// A failed report, a position outside the table and an unfilled cell all give an empty string.
QString CTvPmInstrInfo::cellText(int iRow, int iColumn) const
{
    if (m_pModel == nullptr)
        return QString();
    const QStandardItem* pItem = m_pModel->item(iRow, iColumn);
    return pItem != nullptr ? pItem->text() : QString();
}

// show() ends up here, so this one check stops it; hiding still passes through.
void CTvPmInstrInfo::setVisible(bool bVisible)
{
    if (bVisible && m_bFailed)
        return;
    CTvPmWindow::setVisible(bVisible);
}

void CTvPmInstrInfo::fitDeviceColumns()
{
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    const int iDevices = m_pModel->columnCount() - 1;
    // Two devices need 160 + 2 * 220 = 600 pixels: at 600 they stretch, at 599 each is set to 220
    // and the table scrolls.
    const bool bRoom = m_pTable->viewport()->width() >= kTitleWidth + kMinDeviceWidth * iDevices;
    for (int iCol = 1; iCol <= iDevices; ++iCol) {
        // The mode must change first, because a stretched section ignores resizeSection.
        pHeader->setSectionResizeMode(iCol, bRoom ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (!bRoom)
            pHeader->resizeSection(iCol, kMinDeviceWidth);
    }
}

bool CTvPmInstrInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pTable != nullptr && watched == m_pTable->viewport() && event->type() == QEvent::Resize)
        fitDeviceColumns();
    // The resize is only observed and still reaches the viewport.
    return CTvPmWindow::eventFilter(watched, event);
}

void CTvPmInstrInfo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmWindow::changeEvent(event);
}
