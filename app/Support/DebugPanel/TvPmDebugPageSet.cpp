/*
 * Places debug pages on a container widget and forwards host and language changes to each page of
 * a list. Nothing is stored here, so the caller passes its lists to every call.
 */
#include "TvPmDebugPageSet.h"

#include "CTvPmDebugItems.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace TvPmDebugPageSet {

void layColumns(QWidget* pSet, const QList<CTvPmDebugItems*>& listLeft,
                const QList<CTvPmDebugItems*>& listRight)
{
    auto* pRow = new QHBoxLayout(pSet);
    for (const QList<CTvPmDebugItems*>* pColumn : {&listLeft, &listRight}) {
        auto* pCol = new QVBoxLayout;
        for (CTvPmDebugItems* pPage : *pColumn)
            pCol->addWidget(pPage);
        // Adding the column to the row makes its pages children of pSet.
        pRow->addLayout(pCol, 1);
    }
}

void bindAll(const QList<CTvPmDebugItems*>& listPages, int iHost)
{
    for (CTvPmDebugItems* pPage : listPages)
        pPage->bindHost(iHost);
}

void retranslateAll(const QList<CTvPmDebugItems*>& listPages)
{
    for (CTvPmDebugItems* pPage : listPages)
        pPage->retranslateTexts();
}

} // namespace TvPmDebugPageSet
