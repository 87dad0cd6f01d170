#pragma once
// The program's access codes (service login levels, the action gate's unlock
// sequence). They are settings, kept only as salted SHA-256 hashes in
// "pmaccess.conf" beside "pmcustom.conf"; a code without an entry there has its
// built-in default, itself stored as a salted hash. Codes are never logged or
// shown. Wrong entries are counted for the whole program, per scope, so closing
// and reopening a dialog does not reset the count.

#include <QString>

enum EAccessCode : int
{
    EAC_DEFAULT_PASSWORD = 0, // login level 0
    EAC_LEVEL3,               // login level 3
    EAC_TOOLS,                // login level 1
    EAC_RIGHTS1,              // login level 4
    EAC_RIGHTS2,
    EAC_CF1, // login level 5
    EAC_CF2,
    EAC_GATE_UNLOCK, // action gate
    EAC_COUNT
};

enum EAccessScope : int
{
    EAS_LOGIN = 0,
    EAS_GATE = 1,
    EAS_COUNT
};

class CTvPmAccessCodes
{
public:
    // Wrong entries allowed per scope before it locks.
    static constexpr int MAX_FAILED_TRIES = 5;

    // true when strText is the code (exact, case-sensitive).
    static bool matches(EAccessCode eCode, const QString& strText);
    // Stores a new code as a fresh salted hash; false when it cannot be written.
    static bool setCode(EAccessCode eCode, const QString& strCode);
    // Removes the stored code, so its built-in default applies again.
    static bool resetCode(EAccessCode eCode);

    // Settings file of the codes ("./pmaccess.conf" unless set, e.g. by tests).
    static QString settingsFile();
    static void setSettingsFile(const QString& strPath);

    // Program-wide limiter of wrong entries.
    static int failedTries(EAccessScope eScope);
    // Counts one wrong entry; returns the count so far.
    static int noteFailure(EAccessScope eScope);
    static void noteSuccess(EAccessScope eScope);
    // Locked after MAX_FAILED_TRIES wrong entries until the lock time has passed.
    static bool isLocked(EAccessScope eScope);
    static void setLockSeconds(int iSeconds);
    static void resetTries();

    // "sha256:<salt>:<hash>" of a code with a new random salt.
    static QString hashRecord(const QString& strCode);
    static bool recordMatches(const QString& strRecord, const QString& strText);

private:
    static QString storedRecord(EAccessCode eCode);
};
