/*
 * Turns an instrument's saved registers into a small JSON document and back. write() builds the
 * object tree in memory and hands the bytes to a replace that refuses links. read() goes the other
 * way in stages: a bounded open of a regular file, a check of format and version, then a check of
 * each register and value. One bad entry rejects the whole file, so a caller gets the full set or
 * none.
 */
#include "CPmSimStateFile.h"

#include "CTvSysReadFile.h"
#include "CTvSysSaveFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
const QString kFormat = QStringLiteral("pmsim-states");
constexpr int kVersion = 1;

// Sets the text when the caller wants one (pError may be null) and returns false, so that a
// failing check can report and leave in one statement.
bool fail(QString* pError, const QString& strText)
{
    if (pError)
        *pError = strText;
    return false;
}
} // namespace

// Percent-encoding turns a slash in the name into %2F: "SA/1" gives "pmsim-states-SA%2F1.json", a
// single file name in strDir.
QString CPmSimStateFile::pathFor(const QString& strDir, const QString& strName)
{
    return strDir + QStringLiteral("/pmsim-states-") + QString::fromLatin1(QUrl::toPercentEncoding(strName)) +
           QStringLiteral(".json");
}

bool CPmSimStateFile::read(const QString& strPath, Registers& out, QString* pError)
{
    out.clear();
    QFile file;
    if (!QFile::exists(strPath))
        return true;
    // Only a regular file: a FIFO would hold the simulator's start in open().
    switch (CTvSysReadFile::open(file, strPath, kMaxBytes)) {
    case CTvSysReadFile::ERF_OK:
        break;
    case CTvSysReadFile::ERF_TOO_LARGE:
        return fail(pError, QStringLiteral("%1: larger than %2 bytes").arg(strPath).arg(kMaxBytes));
    case CTvSysReadFile::ERF_NOT_REGULAR:
        return fail(pError, QStringLiteral("%1: not a regular file").arg(strPath));
    default:
        return fail(pError, QStringLiteral("%1: cannot be read").arg(strPath));
    }
    QJsonParseError oParse;
    // The limit holds for the read as well, in case the file grows after it was opened.
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(kMaxBytes + 1), &oParse);
    const QJsonObject root = doc.object();
    // Missing keys fail here too: an absent format reads as an empty string and an absent version
    // as 0. A document that is an array gives an empty root and ends the same way.
    if (oParse.error != QJsonParseError::NoError || root.value(QLatin1String("format")).toString() != kFormat ||
        root.value(QLatin1String("version")).toInt() != kVersion)
        return fail(pError, QStringLiteral("%1: not a pmsim state file of version %2").arg(strPath).arg(kVersion));
    const QJsonObject regs = root.value(QLatin1String("registers")).toObject();
    Registers result;
    for (auto it = regs.begin(); it != regs.end(); ++it) {
        bool ok = false;
        const int n = it.key().toInt(&ok);
        // Keys "0" to "10" pass; "11", "-1" and "x" do not.
        if (!ok || n < 0 || n > kMaxRegister || !it.value().isObject())
            return fail(pError, QStringLiteral("%1: bad register \"%2\"").arg(strPath, it.key()));
        // Creates the register even when its object is empty, so a register without settings
        // survives the round trip.
        QHash<QString, QVariant>& sett = result[n];
        const QJsonObject values = it.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            // JSON has one number type, so an integer 5 that was saved comes back as the double
            // 5.0.
            if (v.value().isDouble())
                sett.insert(v.key(), v.value().toDouble());
            else if (v.value().isString())
                sett.insert(v.key(), v.value().toString());
            else
                return fail(pError, QStringLiteral("%1: bad value of %2").arg(strPath, v.key()));
        }
    }
    // out is filled only here, after the last check, so a failure halfway leaves it empty.
    out = result;
    return true;
}

bool CPmSimStateFile::write(const QString& strPath, const Registers& registers, QString* pError)
{
    QJsonObject regs;
    for (auto it = registers.begin(); it != registers.end(); ++it) {
        QJsonObject values;
        // Values have to be numbers or text and register numbers 0 to kMaxRegister: neither is
        // checked here, and read() refuses the whole file over one bool or one register 11.
        for (auto v = it.value().begin(); v != it.value().end(); ++v)
            values.insert(v.key(), QJsonValue::fromVariant(v.value()));
        regs.insert(QString::number(it.key()), values);
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("registers"), regs}};
    // Never through a link: the file stays inside the state folder.
    QString strError;
    if (!CTvSysSaveFile::replace(strPath, QJsonDocument(root).toJson(), &strError, CTvSysSaveFile::ESL_NO_LINK))
        return fail(pError, QStringLiteral("%1: %2").arg(strPath, strError));
    return true;
}
