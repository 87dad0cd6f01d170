#pragma once

#include <QByteArray>
#include <QtGlobal>

// The grid a legacy .xls declares, read before the file is handed to FreeXL:
// FreeXL allocates a slot for every cell of each worksheet's declared
// dimensions when it opens the file, so a file of a few kilobytes can ask for
// gigabytes. This walks the compound file (header, FAT, directory, mini
// stream) to the workbook stream and adds up rows x columns of its DIMENSIONS
// records. Every offset and chain is checked against the file.
class CXlsGrid
{
public:
    // The declared cell slots of all sheets of the file's bytes; -1 when the
    // compound file or its workbook stream cannot be followed.
    static qint64 declaredCells(const QByteArray& oFile);
};
