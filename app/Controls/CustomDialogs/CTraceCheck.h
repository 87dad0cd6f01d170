#pragma once
// Channel choice for new pulse-trace windows.

#include "CTvPmAddCheck.h"

class CTraceCheck : public CTvPmAddCheck
{
    Q_OBJECT

public:
    explicit CTraceCheck(CTvPmCore* pCore, QWidget* parent = nullptr);
};
