#pragma once
// Middle class of the main window chain: places the document area, the
// three docks and the top strip that keeps the frame's title visible (parameter table above the instrument
// list on the left, settings on the right) and arranges the measurement windows.

#include "CMainWndVar.h"

class CMainWndBase : public CMainWndVar
{
    Q_OBJECT

public:
    explicit CMainWndBase(QWidget* parent);

    void arrangeSubWnds() override;

private:
    void addTitleStrip();
    void placeDocks();
};
