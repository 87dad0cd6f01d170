#pragma once
// Pieces of the graph tests: a fake desktop, results put into the core's data
// store by hand and mouse events at plot coordinates. Message boxes and popup
// menus are closed by tests/common's CModalCloser; workbooks are read and
// written independently by its TvOpenpyxl.

#include "CModalCloser.h"
#include "CTvPmCore.h"
#include "TvOpenpyxl.h"
#include "TvSysServices.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

// Records what the program asks the desktop to open, in place of a file browser.
class CFakeDesktop : public ITvSysDesktop
{
public:
    CFakeDesktop() { TvSys::setDesktop(this); }
    ~CFakeDesktop() override { TvSys::setDesktop(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        m_listUrls << url;
        return true;
    }
    QList<QUrl> m_listUrls;
};

// Stores a trace (or CCDF curve) of a channel as an acquisition would.
inline void storeChanArray(CTvPmCore& core, int iHost, int iChan, int eKind, const QVector<double>& vecValues)
{
    CTvPmChanData* pData = core.chanDataRecord(iHost, iChan);
    QVERIFY(pData != nullptr);
    double* p = pData->growArray(eKind, vecValues.size());
    std::copy(vecValues.cbegin(), vecValues.cend(), p);
}

inline void sendMouse(QWidget* pTarget, QEvent::Type eType, const QPointF& oPos, Qt::MouseButton eButton,
                      Qt::MouseButtons eButtons)
{
    QMouseEvent oEvent(eType, oPos, pTarget->mapToGlobal(oPos.toPoint()), eButton, eButtons, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &oEvent);
}
