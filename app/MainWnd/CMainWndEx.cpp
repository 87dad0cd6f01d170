#include "CMainWndEx.h"

CMainWndEx::CMainWndEx(QWidget* parent) : CMainWndBase(parent) {}
