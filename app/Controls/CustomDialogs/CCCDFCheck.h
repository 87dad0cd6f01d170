#pragma once
// Channel choice for new CCDF windows.

#include "CTvPmAddCheck.h"

class CCCDFCheck : public CTvPmAddCheck
{
    Q_OBJECT

public:
    explicit CCCDFCheck(CTvPmCore* pCore, QWidget* parent = nullptr);
};
