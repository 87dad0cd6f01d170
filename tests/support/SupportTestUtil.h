#pragma once
// Pieces the support-window tests share (the fake desktop is tests/common's
// CFakeSysServices.h): a language switch, scenarios written as JSON from
// one line per instrument, the instrument list's device table as the main
// window fills it, and the caption of a framed window (the program's message
// boxes are answered by tests/common's CModalCloser).

#include "CFakeSysServices.h"
#include "CModalCloser.h"
#include "CTvPmCore.h"
#include "CTvPmTitleBar.h"
#include "TvSysServices.h"
#include "VtResources.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Installs the program's catalogue of a language (0 Chinese, 1 English) and lets
// the language change reach every widget.
inline void switchLanguage(int iLanguage)
{
    vtInstallLanguage(iLanguage);
    QCoreApplication::processEvents();
}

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
