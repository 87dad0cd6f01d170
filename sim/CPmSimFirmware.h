#pragma once
// The firmware store of a simulated instrument: reassembles the slices of a
// "DIAG:DOWN:FM" download, checks the whole package when the last byte has
// arrived and only then replaces the installed image. A download that breaks
// off, arrives out of order or does not pass the check leaves the previous
// firmware in place. Not thread-safe; the instrument's lock covers it.

#include <QByteArray>

class CPmSimFirmware
{
public:
    enum EState
    {
        EPFS_IDLE = 0,      // no download since start
        EPFS_RECEIVING = 1, // slices of a package are arriving
        EPFS_INSTALLED = 2, // the last download passed the check and was installed
        EPFS_REFUSED = 3,   // the last download arrived whole but failed the check
        EPFS_BROKEN = 4,    // the last download was out of order or too long
    };

    // Largest package accepted (the number after "#h" of a first slice).
    static constexpr quint32 MAX_PACKAGE = 64u << 20;

    // One slice: uiNumber is the number after "#h" (the package size for the
    // first slice, the position code shifted left by 29 otherwise). A slice
    // out of order or beyond the announced size breaks the download; the
    // state tells, the error queue does not (no reply follows a slice).
    void receive(quint32 uiNumber, const QByteArray& data);

    int state() const { return m_iState; }
    const QByteArray& installed() const { return m_oInstalled; }
    qint64 received() const { return m_oPending.size(); }
    qint64 expected() const { return m_iExpected; }

    // Whether the package passes the format check in one of the header forms
    // its device field allows.
    static bool checkPackage(const QByteArray& package);

private:
    void complete();

    int m_iState = EPFS_IDLE;
    QByteArray m_oInstalled; // empty: the factory firmware
    QByteArray m_oPending;
    qint64 m_iExpected = 0;
};
