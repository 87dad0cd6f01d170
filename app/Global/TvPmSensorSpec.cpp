/*
 * Maps a sensor model's text to its frequency range and its peak, average and CW power ranges. The
 * rows are written as a list, copied once into a hash while static objects are initialised, and
 * from then on only looked up. Callers get a copy of a record through findSensorSpec(), or read
 * the constant hash directly.
 */
#include "TvPmSensorSpec.h"

#include <QList>
#include <QPair>

namespace {
// An ordinary finite number, not a NaN: it compares greater than every real limit in the table, so
// code that shows or compares a range has to test for it first.
constexpr double kNone = 9.91e37; // range does not apply

// Each row fills SSensorSpec by position, and all eight members are doubles, so two swapped values
// would still compile. R310, for example, reads as 9 kHz to 6 GHz, no peak range, no average
// range, and CW from -50 to 20 dBm. A minimum frequency of 0.0, as for R317Q, is a real limit and
// not a missing one.
QHash<QString, SSensorSpec> buildTable()
{
    // freq min, freq max (Hz); peak, average, CW ranges (dBm)
    const QList<QPair<QString, SSensorSpec>> rows = {
        {QStringLiteral("R310"), {9e3, 6e9, kNone, kNone, kNone, kNone, -50.0, 20.0}},
        {QStringLiteral("R311"), {1e7, 1.8e10, kNone, kNone, kNone, kNone, -60.0, 20.0}},
        {QStringLiteral("R312"), {5e7, 2.65e10, kNone, kNone, kNone, kNone, -60.0, 20.0}},
        {QStringLiteral("R313"), {1e7, 4e10, kNone, kNone, kNone, kNone, -60.0, 20.0}},
        {QStringLiteral("R312QN"), {5e7, 1.8e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R312TN"), {5e7, 4e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R313K"), {8e3, 1.2e10, kNone, kNone, kNone, kNone, -60.0, 20.0}},
        {QStringLiteral("R313Q"), {1e7, 1.8e10, kNone, kNone, kNone, kNone, -70.0, 20.0}},
        {QStringLiteral("R313S"), {5e7, 2.65e10, kNone, kNone, kNone, kNone, -70.0, 20.0}},
        {QStringLiteral("R313T"), {5e7, 4e10, kNone, kNone, kNone, kNone, -70.0, 20.0}},
        {QStringLiteral("R313W"), {5e7, 6.7e10, kNone, kNone, kNone, kNone, -55.0, 20.0}},
        {QStringLiteral("R314Q"), {5e7, 1.8e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R314S"), {5e7, 2.65e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R314T"), {5e7, 4e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R314W"), {5e8, 6.7e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R315K"), {8e3, 8e9, kNone, kNone, -70.0, 26.0, kNone, kNone}},
        {QStringLiteral("R315M"), {8e3, 8e9, kNone, kNone, -70.0, 26.0, kNone, kNone}},
        {QStringLiteral("R315N"), {1e7, 8e9, kNone, kNone, -60.0, 23.0, kNone, kNone}},
        {QStringLiteral("R315Q"), {1e7, 1.8e10, kNone, kNone, -70.0, 26.0, kNone, kNone}},
        {QStringLiteral("R315QZ"), {1e7, 1.8e10, kNone, kNone, -50.0, 44.0, kNone, kNone}},
        {QStringLiteral("R315T"), {1e7, 3.3e10, kNone, kNone, -65.0, 26.0, kNone, kNone}},
        {QStringLiteral("R315TK"), {1e7, 4e10, kNone, kNone, -65.0, 23.0, kNone, kNone}},
        {QStringLiteral("R315V"), {1e7, 5e10, kNone, kNone, -65.0, 23.0, kNone, kNone}},
        {QStringLiteral("R315W"), {5e7, 6.7e10, kNone, kNone, -60.0, 23.0, kNone, kNone}},
        {QStringLiteral("R316Q"), {5e7, 1.8e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R316S"), {5e7, 2.65e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R316T"), {5e7, 4e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R316W"), {5e8, 6.7e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R317Q"), {0.0, 1.8e10, kNone, kNone, -35.0, 20.0, -35.0, 20.0}},
        {QStringLiteral("R317W"), {0.0, 6.7e10, kNone, kNone, -35.0, 20.0, -35.0, 20.0}},
        {QStringLiteral("R317Y"), {1e6, 1.1e11, kNone, kNone, -35.0, 20.0, -35.0, 20.0}},
        {QStringLiteral("R324Q"), {5e7, 1.8e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R324T"), {5e7, 4e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R324W"), {5e8, 6.7e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R325M"), {1e7, 8e9, kNone, kNone, -70.0, 26.0, kNone, kNone}},
        {QStringLiteral("R325Q"), {1e7, 1.8e10, kNone, kNone, -70.0, 26.0, kNone, kNone}},
        {QStringLiteral("R325V"), {1e7, 5e10, kNone, kNone, -65.0, 23.0, kNone, kNone}},
        {QStringLiteral("R325W"), {5e7, 6.7e10, kNone, kNone, -60.0, 23.0, kNone, kNone}},
        {QStringLiteral("R326Q"), {5e7, 1.8e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R326T"), {5e7, 4e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("R326W"), {5e8, 6.7e10, -35.0, 20.0, -45.0, 20.0, kNone, kNone}},
        {QStringLiteral("N140Q"), {8e3, 1.1e11, -35.0, 20.0, -70.0, 26.0, -70.0, 26.0}},
    };
    QHash<QString, SSensorSpec> hash;
    hash.reserve(rows.size());
    // insert() replaces the value of a key that is already there, so if a model were listed twice
    // the later row would win.
    for (const auto& row : rows)
        hash.insert(row.first, row.second);
    return hash;
}
} // namespace

// The order in which static objects of different source files are initialised is not fixed, so a
// static initialiser elsewhere must not rely on this table being filled.
const QHash<QString, SSensorSpec> g_hashSensorSpec = buildTable();

bool findSensorSpec(const QString& strModel, SSensorSpec& spec)
{
    // constFind() neither adds an entry for an unknown model nor needs a writable hash, unlike
    // operator[] on a non-const one.
    const auto it = g_hashSensorSpec.constFind(strModel);
    if (it == g_hashSensorSpec.constEnd())
        return false;
    spec = it.value();
    return true;
}
