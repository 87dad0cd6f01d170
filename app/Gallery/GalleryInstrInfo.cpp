/*
 * Builds three gallery windows on the shared simulated core: the instrument report, the
 * multi-pulse table and the readout of several instruments. Each entry stores a function, so its
 * window is made when that function runs and not when the entry is added. The table and the
 * readout get their sample figures through direct slot calls.
 */
#include "Gallery.h"

#include "CTvPmCore.h"
#include "CTvPmInstrInfo.h"
#include "CTvPmParamPulses.h"
#include "CTvPmShowAll.h"

#include <QVariant>
#include <QVector>

namespace {

// A block as a peak meter reports it: 10 us pulses every 50 us.
QVector<double> sampleBlock()
{
    QVector<double> v;
    // Seven values per pulse go into one flat vector, so pulse k starts at index 7 * k. The
    // seventh tells pulses apart: 0.20, 0.21, 0.22 and so on.
    for (int k = 0; k < CTvPmParamPulses::kPulseCount; ++k)
        v << 40e-9 << 64e-9 << 10e-6 << 50e-6 << 40e-6 << 20.0 << 0.2 + 0.01 * k;
    return v;
}

} // namespace

void addInstrInfoEntries(QList<GalleryEntry>& entries)
{
    entries.append(
        {"InstrumentReport", []() -> QWidget* { return new CTvPmInstrInfo(&gallerySimCore(), nullptr); }});
    entries.append({"MultiPulseTable", []() -> QWidget* {
                        CTvPmCore* pCore = &gallerySimCore();
                        auto* pWnd = new CTvPmParamPulses(pCore, nullptr);
                        // Gives 0 when there is no entry at 1. Table and data must get the same
                        // channel.
                        const int iChan = pCore->getChanList().value(1, 0);
                        pWnd->setCurChan(iChan);
                        pWnd->slot_getParamPulsesData(iChan, QVariant::fromValue(sampleBlock()));
                        return pWnd;
                    }});
    entries.append({"MultiInstrumentReadout", []() -> QWidget* {
                        CTvPmCore* pCore = &gallerySimCore();
                        auto* pWnd = new CTvPmShowAll(pCore, nullptr);
                        QMap<M_INT32, M_REAL64> mapPowers;
                        double dValue = -8.25;
                        // Keys come in ascending order and the subtraction precedes the insert:
                        // -11.75, -15.25, -18.75.
                        for (int iHost : pCore->m_mapPmInfo.keys())
                            mapPowers.insert(iHost, dValue -= 3.5);
                        pWnd->slot_drawAllPmsPower(mapPowers);
                        return pWnd;
                    }});
}
