/*
 * Stacks the rows in a scroll area and translates between a slot index and the row that shows it.
 * Names and used marks go in by position; an action number comes back from a row and leaves as a
 * save, recall or clear signal. The panel reads and writes no file itself: the work is left to the
 * receivers of those signals.
 */
#include "CTvPmState.h"

#include "CTvPmSubState.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const char* const kPanelStyle =
    "QFrame#CTvPmState{    background-color: #002341;    border-image: "
    "url(:/image/images/widget/msg/text_border.png) 10 10 10 10 repeat;    border-width: 10px;}";
} // namespace

CTvPmState::CTvPmState(QWidget* parent) : QFrame(parent)
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameStyle(0);
    scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < ROW_COUNT; ++i) {
        auto* row = new CTvPmSubState(this);
        m_listSubStates.append(row);
        rows->addWidget(row);
        connect(row, &CTvPmSubState::signal_subStateChanged, this, &CTvPmState::slot_subStateChanged);
    }
    scroll->setWidget(inner);
    // The rows stand on the panel's own background.
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which turns the widget's automatic background fill on.
    inner->setAutoFillBackground(false);

    setMinimumSize(600, 450);
    setObjectName("CTvPmState");
    setStyleSheet(QLatin1String(kPanelStyle));
}

void CTvPmState::setStateInfo(int iIndex, const QString& strName, bool bUsed)
{
    if (iIndex < 0 || iIndex >= m_listSubStates.size())
        return;
    m_listSubStates.at(iIndex)->setName(strName);
    m_listSubStates.at(iIndex)->setUsed(bUsed);
}

void CTvPmState::slot_subStateChanged(int iType)
{
    // The sender's place in the list is the slot index: Save in the third row gives
    // signal_saveState(2). When no row is the sender, the lookup gives -1 and nothing is emitted.
    const int iIndex = m_listSubStates.indexOf(qobject_cast<CTvPmSubState*>(sender()));
    if (iIndex < 0)
        return;
    switch (iType) {
    case 1:
        emit signal_saveState(iIndex);
        break;
    case 2:
        emit signal_recallState(iIndex);
        break;
    case 3:
        emit signal_clearState(iIndex);
        break;
    default:
        break;
    }
}
