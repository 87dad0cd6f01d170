/*
 * Lays a grid of six captions and values over the inherited pages and copies the chosen value
 * texts into it. The position codes are the shared state: captions, values and the saved file all
 * follow from them. They are loaded before the grid is built, and setSelectPos replaces them,
 * renews the captions and saves. On a refresh the base class formats the channel's sets into its
 * own cells, and the pad then looks up its six by code.
 */
#include "CTvPmParamsPad.h"

#include "CTvSysSaveFile.h"

#include "CCustomMsgBox.h"
#include "TvPmParamCodes.h"
#include "TvPmStatus.h"
#include "VtDisplayLog.h"

#include <QDebug>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QtEndian>

#include <algorithm>

// The low bits hold a single set bit whose number is the pulse row: 0x11000 has bit 12 set, the
// rise time.
const M_UINT32 CTvPmParamsPad::kDefaultPos[kPositions] = {0x10001u, 0x10004u, 0x10020u,
                                                          0x10100u, 0x11000u, 0x14000u};
const char* const CTvPmParamsPad::kPosFile = "./psPos.dat";

namespace {
constexpr int kPosBytes = CTvPmParamsPad::kPositions * 4;
} // namespace

CTvPmParamsPad::CTvPmParamsPad(CTvPmCore* pCore, QWidget* parent) : CTvPmParams(pCore, parent)
{
    // Has to precede the captions and value items, which are made from the loaded codes.
    readSelectPosFromFile();
    m_pQTblPad = new QTableWidget(3, 4, this);
    m_pQTblPad->setObjectName(QStringLiteral("m_pQTblPad"));
    m_pQTblPad->setShowGrid(false);
    m_pQTblPad->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pQTblPad->setAlternatingRowColors(true);
    m_pQTblPad->horizontalHeader()->hide();
    m_pQTblPad->verticalHeader()->hide();
    m_pQTblPad->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pQTblPad->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setCaptions();
    for (int i = 0; i < kPositions; ++i) {
        // A position without a known page shows a blank value; the others show the placeholder
        // until the first refresh.
        const bool bKnownPage = paramCodePage(m_auiSelectPos[i]) >= 0;
        // These items are kept for the life of the grid, and later calls change just their text.
        m_apValueItems[i] = new QTableWidgetItem(bKnownPage ? QStringLiteral("--") : QString());
        m_pQTblPad->setItem(padRow(i), padColumn(i) + 1, m_apValueItems[i]);
    }
    QFont oFont = font();
    oFont.setPointSize(oFont.pointSize() + 4);
    setFont(oFont);
    m_pQTblPad->setFont(oFont);
    setMinimumSize(800, 250);
    // The pad covers the table's pages, which stay as the source of its values.
    m_pQTblPad->raise();
}

CTvPmParamsPad::~CTvPmParamsPad() = default;

void CTvPmParamsPad::resizeEvent(QResizeEvent* event)
{
    CTvPmParams::resizeEvent(event);
    // The grid takes the whole widget, covering the page buttons as well as the pages.
    m_pQTblPad->setGeometry(rect());
}

M_INT32 CTvPmParamsPad::readSelectPosFromFile()
{
    qCDebug(lcVtDisplay) << "SaveConfigData com in"
             << "SelectPos";
    QFile file(QString::fromLatin1(kPosFile));
    // The defaults are used and saved at once, yet the error code is still returned so that the
    // caller can tell they did not come from the file.
    if (!file.open(QIODevice::ReadOnly)) {
        std::copy(kDefaultPos, kDefaultPos + kPositions, m_auiSelectPos);
        writeSelectPosToFile();
        return M_ERROR_POS_FILE;
    }
    // Reads at most 24 bytes; anything beyond the sixth code is ignored.
    const QByteArray data = file.read(kPosBytes);
    file.close();
    // Whole words only; a position the file does not cover keeps its default,
    // so a cut-off file still gives six parameters.
    const int iWords = data.size() / 4;
    // A file of 10 bytes holds two whole words: positions 0 and 1 come from it, positions 2 to 5
    // from the defaults.
    for (int i = 0; i < kPositions; ++i)
        m_auiSelectPos[i] =
            i < iWords ? qFromLittleEndian<quint32>(data.constData() + 4 * i) : kDefaultPos[i];
    if (iWords < kPositions) {
        writeSelectPosToFile();
        return M_ERROR_POS_FILE;
    }
    return 0;
}

M_INT32 CTvPmParamsPad::writeSelectPosToFile()
{
    qCDebug(lcVtDisplay) << "SaveConfigData com out"
             << "SelectPos";
    char bytes[kPosBytes];
    // The byte order is fixed explicitly, so the file reads the same on a machine of either order.
    for (int i = 0; i < kPositions; ++i)
        qToLittleEndian<quint32>(m_auiSelectPos[i], bytes + 4 * i);
    // Written beside the old file and renamed over it: a failed write leaves
    // the previous choice whole.
    return CTvSysSaveFile::replace(QString::fromLatin1(kPosFile), QByteArray(bytes, kPosBytes)) ? 0
                                                                                                 : M_ERROR_POS_FILE;
}

void CTvPmParamsPad::setSelectPos(const QList<int>& listSelection)
{
    // Positions past the end of the list become 0, the code for an empty one.
    for (int i = 0; i < kPositions; ++i)
        m_auiSelectPos[i] = i < listSelection.size() ? static_cast<M_UINT32>(listSelection.at(i)) : 0u;
    // The captions follow the positions also when saving fails: the values of
    // the next refresh come from the new positions.
    setCaptions();
    if (writeSelectPosToFile() != 0)
        CCustomMsgBox::showCritical(this, font(), tr("错误"), tr("配置失败！"), tr("确定"), QString());
}

QString CTvPmParamsPad::captionOf(M_UINT32 uiCode) const
{
    // An emptied position has no page and gets the placeholder, while a known page with an index
    // outside its rows gets an empty caption.
    const int iPage = paramCodePage(uiCode);
    if (iPage < 0)
        return QStringLiteral("--");
    const int iIndex = paramCodeIndex(uiCode);
    if (iIndex < 0 || iIndex >= kParamPageRows[iPage])
        return QString();
    switch (iPage) {
    case EPG_PULSE:
        return m_listPulseCaps.at(iIndex);
    case EPG_GATE:
        // Index 6 gives gate 6 / 4 + 1 = 2 and type 6 % 4 = 2, the same caption the gate page
        // shows in that row.
        return tr("门%1%2:").arg(iIndex / 4 + 1).arg(m_listGateTypes.at(iIndex % 4));
    case EPG_MARK:
        return m_listMarkCaps.at(iIndex);
    default:
        return m_listCCDFCaps.at(iIndex);
    }
}

void CTvPmParamsPad::setCaptions()
{
    // setItem deletes the caption item that was there; the value items in the neighbouring columns
    // are not touched.
    for (int i = 0; i < kPositions; ++i)
        m_pQTblPad->setItem(padRow(i), padColumn(i), new QTableWidgetItem(captionOf(m_auiSelectPos[i])));
}

void CTvPmParamsPad::refreshForChan(M_INT32 iChan)
{
    // The base must run first, because the texts copied below are the ones it has just written. If
    // it returns early, the pad repeats the cells as they stand.
    CTvPmParams::refreshForChan(iChan);
    for (int i = 0; i < kPositions; ++i) {
        // An emptied position has no cell and is shown blank, even if it held a figure before the
        // choice changed.
        const int iCell = paramCodeCell(m_auiSelectPos[i]);
        m_apValueItems[i]->setText(iCell < 0 ? QString() : valueText(iCell));
    }
    m_pQTblPad->viewport()->update();
}

void CTvPmParamsPad::retranslateTexts()
{
    // The base rebuilds the caption lists that captionOf reads, so it has to go first.
    CTvPmParams::retranslateTexts();
    // The base's changeEvent runs this while the base is still being built.
    if (m_pQTblPad)
        setCaptions();
}

QString CTvPmParamsPad::padCaption(int iPos) const
{
    // A position outside 0 to 5 gives an empty string, as it does in padValue.
    const QTableWidgetItem* pItem =
        iPos >= 0 && iPos < kPositions ? m_pQTblPad->item(padRow(iPos), padColumn(iPos)) : nullptr;
    return pItem ? pItem->text() : QString();
}

QString CTvPmParamsPad::padValue(int iPos) const
{
    return iPos >= 0 && iPos < kPositions ? m_apValueItems[iPos]->text() : QString();
}
