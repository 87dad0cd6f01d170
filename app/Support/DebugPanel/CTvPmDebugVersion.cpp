/*
 * Builds six captioned read-only fields in one row and fills them by querying the instrument from
 * the constructor. Captions, fields and queries share one index, so an entry added or moved in one
 * list must be added or moved in the others. A language change rewrites the title and captions but
 * leaves the values as they were read.
 */
#include "CTvPmDebugVersion.h"

#include "CTvPmCore.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

namespace {
// Query of each field, in caption order; fields 2 to 5 exist on host types 15
// and 16 only.
const char* const kQueries[] = {"DIAG:SETT? 1300", "DIAG:SETT? 1400", "DIAG:SETT? 1401",
                                "DIAG:SETT? 1402", "DIAG:SETT? 1403", "DIAG:SETT? 1404"};
} // namespace

CTvPmDebugVersion::CTvPmDebugVersion(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    setTitle(tr("版本信息"));
    // Must come before the loop, which creates one field per caption.
    fillCaptions();
    auto* pLayout = new QGridLayout(this);
    for (int i = 0; i < m_listTexts.size(); ++i) {
        auto* pCaption = new QLabel(m_listTexts.at(i), this);
        auto* pField = new QLineEdit(this);
        pField->setReadOnly(true);
        m_listCaptions << pCaption;
        m_listFields << pField;
        pLayout->addWidget(pCaption, 0, 2 * i);
        pLayout->addWidget(pField, 0, 2 * i + 1);
    }

    // Other host types get only the first two queries; their last four fields are still shown but
    // stay empty.
    const int iQueries = (m_iHostType == EPHT_R325 || m_iHostType == EPHT_R326) ? 6 : 2;
    for (int i = 0; i < iQueries; ++i) {
        char szReply[128];
        // Cleared on every pass so that no characters of the previous reply remain behind a
        // shorter one.
        std::memset(szReply, 0, sizeof(szReply));
        // A failed query leaves its field empty; the next one is still sent.
        if (m_pCore->queryPmCmd(m_iHost, kQueries[i], szReply) >= 0)
            m_listFields.at(i)->setText(QString::fromLatin1(szReply));
    }
}

void CTvPmDebugVersion::fillCaptions()
{
    m_listTexts = QStringList{tr("命令树:"),           tr("解析库:"),
                              QStringLiteral("FPGA:"), QStringLiteral("VXI11:"),
                              QStringLiteral("mDNS:"), QStringLiteral("Hislip:")};
}

void CTvPmDebugVersion::retranslateTexts()
{
    setTitle(tr("版本信息"));
    fillCaptions();
    for (int i = 0; i < m_listCaptions.size(); ++i)
        m_listCaptions.at(i)->setText(m_listTexts.at(i));
}
