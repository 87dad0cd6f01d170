#pragma once
// What the two page sets share: their two-column layout, rebinding and
// retranslation of a list of pages.

#include <QList>

class CTvPmDebugItems;
class QWidget;

namespace TvPmDebugPageSet {
// Lays the pages out in two columns of stretch 1 on pSet.
void layColumns(QWidget* pSet, const QList<CTvPmDebugItems*>& listLeft,
                const QList<CTvPmDebugItems*>& listRight);
// Binds every page, in order, to host.
void bindAll(const QList<CTvPmDebugItems*>& listPages, int iHost);
// Re-sets every page's texts, in order.
void retranslateAll(const QList<CTvPmDebugItems*>& listPages);
} // namespace TvPmDebugPageSet
