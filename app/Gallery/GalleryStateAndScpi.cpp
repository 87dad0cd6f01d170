/*
 * Builds the save and recall window, a single state row, the error list and the command recorder,
 * each filled with sample content. All but the state row use galleryCore(), whose first call moves
 * the working folder to a temporary one and then makes the core. The move holds for the whole
 * process, so relative paths used afterwards by other windows resolve there too.
 */
#include "Gallery.h"

#include "CTvPmCore.h"
#include "CTvPmErrorList.h"
#include "CTvPmMonitor.h"
#include "CTvPmSaveRecall.h"
#include "CTvPmState.h"
#include "CTvPmSubState.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
// The windows read and write their files ("./state_list.dat", "./running.log",
// exports) in the working folder: the gallery gives them a scratch one, and one
// core object without instruments.
CTvPmCore& galleryCore()
{
    // Statics are destroyed in reverse order, so the core goes before the folder, which is removed
    // with its contents.
    static QTemporaryDir s_oDir;
    // Being static, this moves the folder only once. If no temporary folder could be made, the
    // working folder stays as it was.
    static bool s_bMoved = s_oDir.isValid() && QDir::setCurrent(s_oDir.path());
    Q_UNUSED(s_bMoved);
    static CTvPmCore s_oCore;
    return s_oCore;
}
} // namespace

void addStateAndScpiEntries(QList<GalleryEntry>& entries)
{
    entries.append({"SaveRecall", []() -> QWidget* {
                        // The argument is evaluated first, so the working folder has already
                        // changed when the dialog's constructor runs.
                        auto* dlg = new CTvPmSaveRecall(&galleryCore(), nullptr);
                        dlg->statePanel()->setStateInfo(1, galleryText("脉冲测量", "Pulse set-up"), true);
                        dlg->statePanel()->setStateInfo(4, galleryText("校准后", "After calibration"), true);
                        return dlg;
                    }});
    entries.append({"StateRow", []() -> QWidget* {
                        auto* row = new CTvPmSubState;
                        row->setName(galleryText("频率扫描", "Frequency sweep"));
                        row->setUsed(true);
                        row->resize(520, 90);
                        return row;
                    }});
    entries.append({"ErrorList", []() -> QWidget* {
                        CTvPmCore& core = galleryCore();
                        // The key must equal the name given to showErrors(). Inserting replaces
                        // the old list, so opening the entry again does not pile up errors.
                        core.m_mapDevErrors.insert("R314Q-ZKPR014001",
                                                   {"-113,\"Undefined header\"", "-222,\"Data out of range\"",
                                                    "-350,\"Queue overflow\""});
                        auto* w = new CTvPmErrorList(&core, nullptr);
                        w->showErrors("R314Q-ZKPR014001");
                        return w;
                    }});
    entries.append({"ScpiRecorder", []() -> QWidget* {
                        auto* w = new CTvPmMonitor(&galleryCore(), nullptr);
                        for (const char* cmd : {"SENS:FREQ 2000000000", "SENS:AVER:COUN 16",
                                                "CAL:ZERO:AUTO ONCE", "TRIG:SEQ:LEV -20"})
                            w->slot_appendNewCommands(QString::fromLatin1(cmd));
                        return w;
                    }});
}
