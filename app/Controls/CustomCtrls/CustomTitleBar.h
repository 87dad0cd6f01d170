#pragma once
// The title bar's historical unit name; the class lives in CTvPmTitleBar.h.
#include "CTvPmTitleBar.h"
