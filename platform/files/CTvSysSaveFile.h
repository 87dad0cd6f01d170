#pragma once
// Writing a file the program or the simulator keeps (a state, a table, an
// export) so that a full disk or a file-size limit reads as a failure and the
// earlier file stays whole. QSaveFile alone is not enough: its buffered writes
// of up to 16 KiB reach the disk only in commit(), which then renames an
// empty or cut file over the good one and still reports success.

#include <QByteArray>
#include <QString>

class CTvSysSaveFile
{
public:
    enum ELinks
    {
        ESL_FOLLOW_EXISTING = 0, // a link to an existing file: its target is replaced; a dangling one is refused
        ESL_NO_LINK              // a link at the path is refused: the file is written only in the folder named
    };

    // Replaces strPath by data as a whole: written beside it, checked, then
    // renamed over it. Only a regular file is replaced (a FIFO, a device or a
    // folder is refused). false with pError set to the reason (without the
    // path) when anything failed; the earlier file is then untouched.
    static bool replace(const QString& strPath, const QByteArray& data, QString* pError = nullptr,
                        ELinks eLinks = ESL_FOLLOW_EXISTING);
    // Writes a file of a name not taken yet (by a file or a link, dangling or
    // not). false with pError set to the reason when the name is taken or the
    // write failed; a cut file is removed again.
    static bool create(const QString& strPath, const QByteArray& data, QString* pError = nullptr);
    // Whether strPath names anything at all, a dangling link included: a free
    // name for create() is one for which this is false.
    static bool isTaken(const QString& strPath);
};
