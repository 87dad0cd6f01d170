/*
 * Checks entered codes against salted hashes and limits wrong entries per scope. A check goes from
 * matches through storedRecord, which picks the settings entry or the built-in default, to
 * recordMatches, which hashes the text with the record's salt and compares. matches does not touch
 * the limiter: callers ask isLocked and report the outcome with noteFailure or noteSuccess. One
 * mutex guards the limiters, the lock time and the settings path.
 */
#include "CTvPmAccessCodes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSettings>

namespace {
// Built-in defaults, as salted hashes only.
const char* const kDefaultRecords[EAC_COUNT] = {
    "sha256:484c12da31864122fb9183590ad4f7b6:"
    "5e0d5b2cc7a6b1fc62b02b4844082731cd6a6c62645755d5f31efa8cc3a440ac", // EAC_DEFAULT_PASSWORD
    "sha256:6fa4121cfe733ef351c199187798a0e2:"
    "a5da36bce2c79b82caf59c72e153128853190ce972f0fb996538be2ca2ee5140", // EAC_LEVEL3
    "sha256:158bf2ac1c74ad81f35926b31d9e6c6e:"
    "7003900051fdfd64d9ee433647b1a7f587eb33c46da298eccce380b6c47a604e", // EAC_TOOLS
    "sha256:74127df75c1630bbf7928346ffdac789:"
    "2d3d93f687446bbd08a28d12a56cec0c2d78f7c4759357a5271d68a33c77c061", // EAC_RIGHTS1
    "sha256:1b7322413b796c93f25215d1360fce5d:"
    "9d70629b9014cbdade1bf43c871df87152077f26bd710d17283b6d1412eaeb28", // EAC_RIGHTS2
    "sha256:a401c74f436672dfda86599884adb967:"
    "9ef79a0bf419f7fb75de8f784cfc38a72859696969ad249614acde4d5f21ed2a", // EAC_CF1
    "sha256:288a400521cbd4354341d36d1b04ed6f:"
    "1e914aecbdac27825ab32d1e734733769a7885b398a1bddbcd9d35fc91ec4797", // EAC_CF2
    "sha256:e6024a6b6cfbf1f1826dd902fa3f26d3:"
    "9e83a864b56782b2234f9b026d42318d8c6de7a4a547f9df3a370e505fea406b", // EAC_GATE_UNLOCK
};

// Entry names in the settings file, indexed by EAccessCode like the defaults above. Keep both
// tables in the order of the enum; after a renamed key the stored code is no longer found and the
// default applies.
const char* const kKeys[EAC_COUNT] = {"password", "level3", "tools", "rights1",
                                      "rights2",  "cf1",    "cf2",   "gateUnlock"};

QString g_strSettingsFile = QStringLiteral("pmaccess.conf");

struct SLimiter
{
    int iFailed = 0;
    // Read only while bLocked is set; noteFailure gives it a real end time.
    QDeadlineTimer oLockedUntil{QDeadlineTimer::Forever};
    bool bLocked = false;
};
QMutex g_oMutex;
SLimiter g_limiters[EAS_COUNT];
int g_iLockSeconds = 300;

QByteArray hashOf(const QByteArray& salt, const QString& strText)
{
    // The salt comes first, then the UTF-8 text. Changing the order or the encoding makes existing
    // records stop matching, the built-in ones included.
    return QCryptographicHash::hash(salt + strText.toUtf8(), QCryptographicHash::Sha256);
}

// Comparison whose time does not depend on where the two differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differences of all bytes and is tested only after the loop; an early exit would
    // let the run time show how many leading bytes agree.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

// Ends a lock whose time has passed and starts the count again at 0. There is no timer, so each
// method that reads or changes a limiter calls this first, with g_oMutex already held.
void refreshLock(SLimiter& lim)
{
    if (lim.bLocked && lim.oLockedUntil.hasExpired()) {
        lim.bLocked = false;
        lim.iFailed = 0;
    }
}
} // namespace

QString CTvPmAccessCodes::hashRecord(const QString& strCode)
{
    // 16 random bytes, so storing the same code twice gives two different records.
    QByteArray salt(16, '\0');
    QRandomGenerator* gen = QRandomGenerator::system();
    for (int i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<char>(gen->bounded(256));
    return QStringLiteral("sha256:") + QString::fromLatin1(salt.toHex()) + QLatin1Char(':') +
           QString::fromLatin1(hashOf(salt, strCode).toHex());
}

bool CTvPmAccessCodes::recordMatches(const QString& strRecord, const QString& strText)
{
    const QStringList parts = strRecord.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0) != QLatin1String("sha256"))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(1).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(2).toLatin1());
    // Checked after decoding because fromHex skips characters that are not hex digits: a damaged
    // or shortened hash no longer yields the 32 bytes of a SHA-256.
    if (salt.isEmpty() || expected.size() != 32)
        return false;
    return sameBytes(hashOf(salt, strText), expected);
}

QString CTvPmAccessCodes::storedRecord(EAccessCode eCode)
{
    QSettings set(settingsFile(), QSettings::IniFormat);
    const QString strRec = set.value(QStringLiteral("AccessCodes/") + QLatin1String(kKeys[eCode])).toString();
    // Only a missing or empty entry falls back to the default. A malformed one is returned as it
    // is and then matches nothing, until setCode or resetCode replaces it.
    return strRec.isEmpty() ? QString::fromLatin1(kDefaultRecords[eCode]) : strRec;
}

bool CTvPmAccessCodes::matches(EAccessCode eCode, const QString& strText)
{
    if (eCode < 0 || eCode >= EAC_COUNT || strText.isEmpty())
        return false;
    return recordMatches(storedRecord(eCode), strText);
}

bool CTvPmAccessCodes::setCode(EAccessCode eCode, const QString& strCode)
{
    if (eCode < 0 || eCode >= EAC_COUNT || strCode.isEmpty())
        return false;
    QSettings set(settingsFile(), QSettings::IniFormat);
    set.setValue(QStringLiteral("AccessCodes/") + QLatin1String(kKeys[eCode]), hashRecord(strCode));
    // Writes the file now, so that status() below reports whether the write worked.
    set.sync();
    return set.status() == QSettings::NoError;
}

bool CTvPmAccessCodes::resetCode(EAccessCode eCode)
{
    if (eCode < 0 || eCode >= EAC_COUNT)
        return false;
    QSettings set(settingsFile(), QSettings::IniFormat);
    set.remove(QStringLiteral("AccessCodes/") + QLatin1String(kKeys[eCode]));
    set.sync();
    return set.status() == QSettings::NoError;
}

QString CTvPmAccessCodes::settingsFile()
{
    // Returns a copy under the lock, so callers open the file without holding the mutex.
    QMutexLocker lock(&g_oMutex);
    return g_strSettingsFile;
}

void CTvPmAccessCodes::setSettingsFile(const QString& strPath)
{
    QMutexLocker lock(&g_oMutex);
    g_strSettingsFile = strPath;
}

int CTvPmAccessCodes::failedTries(EAccessScope eScope)
{
    QMutexLocker lock(&g_oMutex);
    SLimiter& lim = g_limiters[eScope];
    refreshLock(lim);
    return lim.iFailed;
}

int CTvPmAccessCodes::noteFailure(EAccessScope eScope)
{
    QMutexLocker lock(&g_oMutex);
    SLimiter& lim = g_limiters[eScope];
    refreshLock(lim);
    ++lim.iFailed;
    // The fifth failure locks. Further ones during the lock still raise the count but do not move
    // its end, since bLocked is already set.
    if (lim.iFailed >= MAX_FAILED_TRIES && !lim.bLocked) {
        lim.bLocked = true;
        // Widened to 64 bits before the multiplication, which would overflow an int above 2147483
        // seconds.
        lim.oLockedUntil.setRemainingTime(qint64(g_iLockSeconds) * 1000);
    }
    return lim.iFailed;
}

void CTvPmAccessCodes::noteSuccess(EAccessScope eScope)
{
    QMutexLocker lock(&g_oMutex);
    SLimiter& lim = g_limiters[eScope];
    refreshLock(lim);
    // A success during a lock leaves the count alone, so it cannot shorten the lock.
    if (!lim.bLocked)
        lim.iFailed = 0;
}

bool CTvPmAccessCodes::isLocked(EAccessScope eScope)
{
    QMutexLocker lock(&g_oMutex);
    SLimiter& lim = g_limiters[eScope];
    refreshLock(lim);
    return lim.bLocked;
}

void CTvPmAccessCodes::setLockSeconds(int iSeconds)
{
    QMutexLocker lock(&g_oMutex);
    // Negative values become 0, which makes a lock expire at once. A lock already running keeps
    // its end time.
    g_iLockSeconds = qMax(0, iSeconds);
}

void CTvPmAccessCodes::resetTries()
{
    QMutexLocker lock(&g_oMutex);
    for (SLimiter& lim : g_limiters)
        lim = SLimiter();
}
