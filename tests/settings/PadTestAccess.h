#pragma once
// Driving the touch-layout pages the way a user does: numeric fields through
// the keypad's text, radio buttons by a click, and reading what a field, a
// list or a label shows.

#include "CDigitalInput.h"
#include "CTvPmCore.h"
#include "SettsTestBench.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace PadTestAccess {

// pmsim peak1 as a peak power meter (host type 4): position 1 as a type 2
// channel (CHAN_A), position 2 as a type 6 channel (CHAN_B).
constexpr int CHAN_A = 0;
constexpr int CHAN_B = 1;
inline int addPeakHost(CSettsTestBench& bench)
{
    return bench.addSimHost(QStringLiteral("peak1"), EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R316}}, CHAN_A);
}
// Both channels back to the store's first values, the instrument reset, its
// command log empty.
inline void freshPeakHost(CSettsTestBench& bench, int iHost)
{
    bench.core().resetChanSetts(iHost, CHAN_A);
    bench.core().resetChanSetts(iHost, CHAN_B);
    bench.sim().execute(QStringLiteral("peak1"), "*RST");
    bench.clearLog();
}

template <class T> T* child(QWidget& oPage, const char* pszName)
{
    return oPage.findChild<T*>(QString::fromLatin1(pszName));
}

// The keypad hands the field a text ("2.4GHz"); false when the field took none.
inline bool keypad(QWidget& oPage, const char* pszField, const QString& strInput)
{
    auto* pField = child<CDigitalInput>(oPage, pszField);
    return pField && pField->applyKeypadInput(strInput) == 0;
}

inline bool clickRadio(QWidget& oPage, const char* pszName)
{
    auto* pRadio = child<QRadioButton>(oPage, pszName);
    if (!pRadio)
        return false;
    pRadio->click();
    return true;
}

// A user's entry in the page's widget of that name: a numeric field takes
// the keypad's text ("2.4GHz"), a radio button a click, a list its row, a
// check box its state (the text as a number), a push button a click.
inline bool userEnters(QWidget& oPage, const QString& strWidget, const QString& strInput)
{
    const QByteArray baName = strWidget.toLatin1();
    if (child<CDigitalInput>(oPage, baName.constData()))
        return keypad(oPage, baName.constData(), strInput);
    if (child<QRadioButton>(oPage, baName.constData()))
        return clickRadio(oPage, baName.constData());
    return userSets(oPage, strWidget, strInput.toDouble());
}

inline QString text(QWidget& oPage, const char* pszName)
{
    if (auto* pField = child<QLineEdit>(oPage, pszName))
        return pField->text();
    if (auto* pLabel = child<QLabel>(oPage, pszName))
        return pLabel->text();
    if (auto* pList = child<QComboBox>(oPage, pszName))
        return pList->currentText();
    return QStringLiteral("<missing %1>").arg(QLatin1String(pszName));
}

inline int row(QWidget& oPage, const char* pszList)
{
    auto* pList = child<QComboBox>(oPage, pszList);
    return pList ? pList->currentIndex() : -2;
}

inline QStringList rows(QWidget& oPage, const char* pszList)
{
    QStringList list;
    if (auto* pList = child<QComboBox>(oPage, pszList))
        for (int i = 0; i < pList->count(); ++i)
            list << pList->itemText(i);
    return list;
}

inline bool enabled(QWidget& oPage, const char* pszName)
{
    auto* pWidget = child<QWidget>(oPage, pszName);
    return pWidget && pWidget->isEnabled();
}

// Commands an instrument received, without its queries.
inline QStringList withoutQueries(const QStringList& list)
{
    QStringList out;
    for (const QString& s : list)
        if (!s.contains(QLatin1Char('?')))
            out << s;
    return out;
}

// Store items of a channel from "item=value" pairs that differ from the
// store by more than the last bits a unit scaling leaves (1e-9 relative);
// empty when the store holds them all.
inline QString diffStoreNear(CTvPmCore& core, int iHost, int iChan, const QString& strSpec)
{
    QStringList listDiff;
    for (const QString& strPair : strSpec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto eItem = static_cast<ESettsItemID>(strPair.section(QLatin1Char('='), 0, 0).toInt());
        const double dWant = strPair.section(QLatin1Char('='), 1).toDouble();
        const double dHeld = core.getSettsValue_REAL(eItem, iHost, iChan, 0);
        if (std::fabs(dHeld - dWant) > 1e-9 * std::max(std::fabs(dHeld), std::fabs(dWant)))
            listDiff << QStringLiteral("item %1 holds %2, not %3").arg(int(eItem)).arg(dHeld).arg(dWant);
    }
    return listDiff.join(QStringLiteral("; "));
}

} // namespace PadTestAccess
