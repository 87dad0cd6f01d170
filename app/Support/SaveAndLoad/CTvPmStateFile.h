#pragma once
// The ten saved-state slots of the save/recall window and the two files that
// hold them: "./state_list.dat" (Qt data stream, read and written) and the
// older fixed-record "./DevCfg.dat" (read only). Users keep the state file for
// years, so it is replaced only as a whole (never left half written) and a
// file that does not read back completely is refused, never taken in part.

#include "TvPmStateRecords.h"
#include "TvPmStatus.h"

#include <QString>

#include <array>

// One slot of the save/recall window.
struct SStateTable
{
    QString strName;       // the state's name; empty ones get "State<n>"
    bool bUsed = false;    // a state was saved into the slot
    M_S_STATE_NOW stState; // the saved state
};

constexpr int STATE_TABLE_COUNT = 10;
using TStateTables = std::array<SStateTable, STATE_TABLE_COUNT>;

class CTvPmStateFile
{
public:
    // The file opened but does not hold exactly ten complete slots (short,
    // damaged or followed by unknown data), or it exists and cannot be read.
    static constexpr M_INT32 ERROR_DAMAGED = M_TVPM_STATUS(0xE0000103u);

    // Reads ten slots. 0 on success; M_ERROR_FILE_OPEN when the file does not
    // exist; ERROR_DAMAGED otherwise. Only a complete read changes aSlots.
    static M_INT32 read(const QString& strPath, TStateTables& aSlots);
    // Writes the ten slots through a temporary file that replaces the old one
    // only once everything is on disk. 0, or M_ERROR_FILE_OPEN.
    static M_INT32 write(const QString& strPath, const TStateTables& aSlots);
    // Imports the older file: the record length is a tenth of the file size
    // and only the bytes of a record's fixed part that lie inside the record
    // are read, whatever the file's size. Names, used flags and window records
    // are taken over; device maps stay empty. 0, or M_ERROR_FILE_OPEN.
    static M_INT32 readOld(const QString& strPath, TStateTables& aSlots);

    // Moves a state file that cannot be read to a free name beside it
    // ("<name>.damaged-<date>-<time>", a number added when taken), so that no
    // byte of it is lost and a new file can take its place. The new path, or
    // an empty text when it could not be moved (it then stays where it is).
    static QString setAside(const QString& strPath);

    // The stream form of the ten slots (the whole content of the state file).
    static QByteArray encode(const TStateTables& aSlots);
};
