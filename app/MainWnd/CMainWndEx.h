#pragma once
// The main window the outer frame creates: the end of the chain
// CMainWndVar -> CMainWndBase -> CMainWndEx.

#include "CMainWndBase.h"

class CMainWndEx : public CMainWndBase
{
    Q_OBJECT

public:
    explicit CMainWndEx(QWidget* parent);
};
