// Gallery entries of the main window's warnings: the overload tip listing
// two instruments, as the extended main window builds it.

#include "CMainWndEx.h"
#include "CTvPmTip.h"
#include "Gallery.h"

namespace {
QWidget* makeOverloadTip()
{
    CTvPmTip* pTip = CMainWndEx::newOverloadTip(nullptr, {"R314Q-ZKPR014001", "R304D-ZKPR030401"});
    pTip->resize(420, 300);
    return pTip;
}
} // namespace

void addMainWndWarningEntries(QList<GalleryEntry>& entries)
{
    entries.append({"OverloadTip", makeOverloadTip});
}
