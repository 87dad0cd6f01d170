/*
 * Gives a window its shared outer look: a named frame filling it, with the title bar as the first
 * entry of the returned layout.
 */
#include "CTvPmFrame.h"

#include "CTvPmTitleBar.h"

#include <QFrame>
#include <QVBoxLayout>

QVBoxLayout* CTvPmFrame::build(QWidget* pOwner, const QString& strName, const QMargins& margins,
                               CTvPmTitleBar*& pTitleBar)
{
    auto* pOuter = new QVBoxLayout(pOwner);
    pOuter->setContentsMargins(0, 0, 0, 0);
    auto* pFrame = new QFrame(pOwner);
    // For strName CTvPmDialog this gives CTvPmDialog_frame, the name that dialog's style sheet
    // selects.
    pFrame->setObjectName(strName + QStringLiteral("_frame"));
    pOuter->addWidget(pFrame);

    auto* pLayout = new QVBoxLayout(pFrame);
    pLayout->setContentsMargins(margins);
    pTitleBar = new CTvPmTitleBar(pOwner);
    pTitleBar->setButtonHints(Qt::WindowCloseButtonHint);
    pLayout->addWidget(pTitleBar);

    pOwner->setAttribute(Qt::WA_TranslucentBackground);
    pOwner->setObjectName(strName);
    return pLayout;
}
