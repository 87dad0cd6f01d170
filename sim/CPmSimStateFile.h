#pragma once
// The saved states ("*SAV" registers) of one simulated instrument in a file of
// its run folder, so that they outlive a restart of the simulator as they
// outlive a power cycle of an instrument. JSON: {"format": "pmsim-states",
// "version": 1, "registers": {"<n>": {"<setting key>": number or text}}}.
// Written atomically: the file holds the old states or the new ones, never a
// cut one.

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>

class CPmSimStateFile
{
public:
    using Registers = QMap<int, QHash<QString, QVariant>>;

    // Largest file read: a full set of registers takes a few hundred
    // kilobytes; anything larger is not a state file of ours.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    // Register numbers kept (every instrument's range lies within).
    static constexpr int kMaxRegister = 10;

    // The file of the instrument named strName in strDir; the name is
    // percent-encoded, so no name leaves the folder.
    static QString pathFor(const QString& strDir, const QString& strName);

    // A missing file gives no registers and true. false with pError set for
    // a file that cannot be read or is not a state file; out is then empty.
    static bool read(const QString& strPath, Registers& out, QString* pError);
    static bool write(const QString& strPath, const Registers& registers, QString* pError);
};
