#pragma once
// Pieces the support-window tests share: scenarios written as JSON from one
// line per instrument, and the instrument list's device table as the main
// window fills it.

#include "CTvPmCore.h"
#include "CTvPmTitleBar.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

// A deterministic scenario of the given instrument objects (JSON texts).
inline QByteArray supportScenario(const QStringList& listInstruments)
{
    return QByteArray("{\"seed\": 7, \"instruments\": [") + listInstruments.join(QLatin1Char(',')).toUtf8() +
           QByteArray("]}");
}

// One row per connected instrument, in host order, as the navigation list
// numbers them.
inline void fillDeviceTable(CTvPmCore& core)
{
    core.m_hashDevNumToHost.clear();
    int iRow = 0;
    for (int iHost : core.m_mapPmInfo.keys())
        if (core.checkPmIsConn(iHost))
            core.m_hashDevNumToHost.insert(iRow++, iHost);
}

// The caption of a framed window or dialog.
inline QString captionOf(const QWidget& w)
{
    const auto* pBar = w.findChild<CTvPmTitleBar*>();
    return pBar != nullptr ? pBar->title() : QString();
}
