#pragma once
// Base of every debug page: a group box bound to one instrument (host) of the
// core object. Pages send their diagnostic settings to the bound host and take
// the values the periodic debug read emits for it; rebinding changes host and
// host type without rebuilding the page.

#include "TvPmDrvTypes.h"
#include "TvPmTypes.h"

#include <QGroupBox>
#include <QString>

class CTvPmCore;

class CTvPmDebugItems : public QGroupBox
{
    Q_OBJECT

public:
    CTvPmDebugItems(CTvPmCore* core, M_INT32 host, QWidget* parent);

    // Re-sets every translated text of the page.
    virtual void retranslateTexts() = 0;

    // Binds the page to another host (the page set's rebinding); nothing is
    // queried again.
    void bindHost(M_INT32 host);
    M_INT32 host() const { return m_iHost; }
    M_INT32 hostType() const { return m_iHostType; }

    // Host types of the peak power meters (2, 4, 6, 16); every other type
    // takes the multi-path layout of a page.
    static bool isPeakHostType(int iHostType);
    // The text when it is a finite number, else an empty text: a reading that
    // is not a number is never shown.
    static QString readingText(const QString& str);

protected:
    // A value emitted for iHost belongs to this page.
    bool isOwnHost(int iHost) const { return iHost != -1 && iHost == m_iHost; }

    CTvPmCore* m_pCore;
    M_INT32 m_iHost;
    M_INT32 m_iHostType;
};
