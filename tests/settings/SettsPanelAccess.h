#pragma once
// Reaching a panel's widgets the way a user sees them (rows in their order)
// and comparing the commands an instrument received with what a test
// expects, numbers compared as numbers.

#include "CTvPmDBLSpin.h"
#include "CTvPmLabel.h"
#include "CTvPmRadioBtn.h"

#include "TvPmDrvTypes.h"

#include <QPushButton>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace SettsPanelAccess {

// The n-th direct child of the kind, in creation (row) order.
template <class T> T* nth(QWidget* pPanel, int n)
{
    const QList<T*> list = pPanel->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
    return n >= 0 && n < list.size() ? list.at(n) : nullptr;
}
inline CTvPmRadioBtn* buttons(QWidget* pPanel, int n)
{
    return nth<CTvPmRadioBtn>(pPanel, n);
}
inline CTvPmDBLSpin* field(QWidget* pPanel, int n)
{
    return nth<CTvPmDBLSpin>(pPanel, n);
}
inline CTvPmLabel* caption(QWidget* pPanel, int n)
{
    return nth<CTvPmLabel>(pPanel, n);
}

// A user's click on button iId of a row.
inline void click(CTvPmRadioBtn* pRow, int iId)
{
    pRow->button(iId)->click();
}

// "STEM" or "STEM value": the value compared as a number (relative 1e-9).
inline bool sameCommand(const QString& strGot, const QString& strWant)
{
    const QStringList got = strGot.split(' ');
    const QStringList want = strWant.split(' ');
    if (got.size() != want.size() || got.first() != want.first())
        return false;
    if (got.size() == 1)
        return true;
    bool bOk1 = false;
    bool bOk2 = false;
    const double d1 = got.last().toDouble(&bOk1);
    const double d2 = want.last().toDouble(&bOk2);
    if (!bOk1 || !bOk2)
        return got.last() == want.last();
    return std::fabs(d1 - d2) <= 1e-9 * std::max(std::fabs(d1), std::fabs(d2));
}
inline bool sameCommands(const QStringList& listGot, const QStringList& listWant)
{
    if (listGot.size() != listWant.size())
        return false;
    for (int i = 0; i < listGot.size(); ++i)
        if (!sameCommand(listGot.at(i), listWant.at(i)))
            return false;
    return true;
}
// Relative comparison for stored and shown values (units fields carry
// rounding from their unit scaling).
inline bool near(double d1, double d2)
{
    return std::fabs(d1 - d2) <= 1e-9 * std::max({std::fabs(d1), std::fabs(d2), 1e-30});
}

// A settings-item argument as a signal spy holds it (the enum is registered
// by name only).
inline int itemArg(const QVariant& v)
{
    return *static_cast<const M_E_SETTS_ITEM_ID*>(v.constData());
}

} // namespace SettsPanelAccess
