#pragma once
// Pieces of the graph tests: mouse events at plot
// coordinates. Results go into the core's data store with storeChanArray of
// DisplayTestSupport.h; message boxes and popup menus are closed by
// tests/common's CModalCloser; workbooks are read and written independently by
// its TvOpenpyxl.

#include "CFakeSysServices.h"
#include "CModalCloser.h"
#include "CTvPmCore.h"
#include "DisplayTestSupport.h"
#include "TvOpenpyxl.h"
#include "TvSysServices.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

inline void sendMouse(QWidget* pTarget, QEvent::Type eType, const QPointF& oPos, Qt::MouseButton eButton,
                      Qt::MouseButtons eButtons)
{
    QMouseEvent oEvent(eType, oPos, pTarget->mapToGlobal(oPos.toPoint()), eButton, eButtons, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &oEvent);
}
