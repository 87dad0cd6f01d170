// Gallery entries of the correction-table windows: the point editor, the list of a
// channel's offset tables, an offset table and the calibration-factor list. The
// windows run on a driver without instruments; the two table windows are shown with
// sample points in place of an instrument's.
#include "CTvPmCF.h"
#include "CTvPmCorrEdit.h"
#include "CTvPmFDO.h"
#include "CTvPmFDOs.h"
#include "CTvPmUsbDrv.h"
#include "Gallery.h"
#include "TvPmCorrUnits.h"

namespace {

// One driver for every entry, made on first use (it opens its running log in the
// working folder).
CTvPmUsbDrv* galleryDriver()
{
    static CTvPmUsbDrv* s_pDrv = new CTvPmUsbDrv;
    return s_pDrv;
}

// Sample points: 1 to 6 GHz with offsets around 0 dB.
void samplePoints(QList<double>& freq, QList<double>& gain, int& freqCount, int& gainCount)
{
    freq.clear();
    gain.clear();
    static const double dB[] = {0.125, -0.250, 0.375, -0.500, 0.625, -0.750};
    for (int i = 0; i < 6; ++i) {
        freq << (i + 1) * 1e9 + i * 2.5e5;
        gain << corrDbToPercent(dB[i]);
    }
    freqCount = freq.size();
    gainCount = gain.size();
}

template <class TWindow> class CGallerySample : public TWindow
{
public:
    template <class... TArgs> explicit CGallerySample(TArgs... args) : TWindow(args...)
    {
        this->refreshFromInstrument();
    }

protected:
    M_INT32 acquireData() override
    {
        samplePoints(this->m_listFreq, this->m_listGain, this->m_iFreqCount, this->m_iGainCount);
        return 0;
    }
};

SFdoTableInfo sampleTable()
{
    SFdoTableInfo info = fdoEmptyInfo();
    fdoStoreName(info.szName, "TABLE3");
    info.iPoints = 6;
    info.iEnabled = 1;
    info.iConsistent = 1;
    return info;
}

} // namespace

void addCFandFDOEntries(QList<GalleryEntry>& entries)
{
    entries.append({"corr_edit", [] { return new CTvPmCorrEdit(6, 2.4e9, 120.0, nullptr); }});
    entries.append({"fdo_list", [] { return new CTvPmFDOs(galleryDriver(), 0, 0, nullptr); }});
    entries.append({"fdo_table", [] {
                        return new CGallerySample<CTvPmFDO>(galleryDriver(), sampleTable(), 3, 0, 0,
                                                            static_cast<QWidget*>(nullptr));
                    }});
    entries.append(
        {"cf_table",
         [] { return new CGallerySample<CTvPmCF>(galleryDriver(), 0, static_cast<QWidget*>(nullptr)); }});
}
