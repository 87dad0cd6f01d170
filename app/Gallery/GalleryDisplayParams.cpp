// Gallery entries of the numeric readout, the parameter table, the parameter
// chooser and the parameter pad, on the driver's four built-in (simulated)
// instruments with results put into the store by hand.

#include "Gallery.h"

#include "CTvPmCore.h"
#include "CTvPmParamsDIY.h"
#include "CTvPmParamsPad.h"
#include "CTvPmPowerView.h"

#include <QDir>
#include <QFrame>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Answers a settings container would give: a gated difference of average and
// peak with a relative reference and a failed limit. The readout tells the
// container nothing.
class CGalleryMeasSetts : public CTvPmViewSetts
{
public:
    M_INT32 getMeasFlag(M_INT32, M_INT32, M_INT32 iKind) override { return iKind == 0 || iKind == 2 ? 1 : 0; }
    M_INT32 getMeasLimitFail(M_INT32, M_INT32, M_INT32) override { return 1; }
    M_INT32 getMeasValueKind(M_INT32, M_INT32, M_INT32) override { return 0; }
    M_INT32 getMeasFeedSetts(M_INT32, M_INT32, M_INT32& iMath, M_INT32& iF1Chan, M_INT32& iF1Gate,
                             M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate, M_INT32& iF2Type) override
    {
        iMath = 1;
        iF1Chan = 0;
        iF1Gate = 0;
        iF1Type = 0;
        iF2Chan = 0;
        iF2Gate = 2;
        iF2Type = 1;
        return 0;
    }
    void setMark1TimeFromPlot(M_INT32, M_REAL64) override {}
    void setMark2TimeFromPlot(M_INT32, M_REAL64) override {}
    void setRef1AmpFromPlot(M_INT32, M_REAL64) override {}
    void setRef2AmpFromPlot(M_INT32, M_REAL64) override {}
    void applyViewScale(M_INT32) override {}
};

// A folder of its own for the relative files the core and the pad write
// ("./running.log", "./psPos.dat"), so the gallery leaves none behind.
QTemporaryDir& galleryWorkDir()
{
    static QTemporaryDir s_oDir;
    return s_oDir;
}

// Runs fnMake with the gallery's own folder as the working directory.
template <class F> auto inWorkDir(F fnMake)
{
    const QString strOld = QDir::currentPath();
    QDir::setCurrent(galleryWorkDir().path());
    auto result = fnMake();
    QDir::setCurrent(strOld);
    return result;
}

// A core of its own, as the readings and settings below would show in the
// other entries: host 1 of the simulated instruments is a peak power meter whose
// channel 1 traces pulses; every instrument gets readings, channel 1 every
// parameter set.
CTvPmCore& galleryCore()
{
    static CTvPmCore* s_pCore = inWorkDir([] {
        CTvPmCore* pCore = newGallerySimCore();
        for (int h = 0; h < 4; ++h) {
            for (double d : {-21.5, -3.25, -12.75})
                pCore->storePowerValue(h, 0, 0, d + h);
        }
        const int iChan = 1;
        pCore->setSettsValue(ESI_CHAN_DET_MODE, 1, 1, iChan, 0);
        pCore->setSettsValue(ESI_TRIG_METHOD, 1, 1, iChan, 0);
        pCore->setSettsValue(ESI_CHAN_OFFSET_STATE, 1, 1, iChan, 0);
        pCore->setSettsValue(ESI_MORE_CSET2_STATE, 1, 1, iChan, 0);
        pCore->setSettsValue(ESI_CHAN_FREQUENCY, 2.45e9, 1, iChan, 0);
        const QVector<double> sets[] = {{1.5, -6.2, 4.0, 0.8, -38.0, -42.5, 2.5},
                                        {20e3, 50e-6, 10e-6, 40e-6, 20.0, 120e-9, 180e-9, 5e-6},
                                        QVector<double>(16, -7.25),
                                        {-1.0, -2.0, -6.0, 1.5, -42.0, 0, 0, 0, 0, 0},
                                        {0.0, 12345678.0, -6.0, 1.5, -42.0}};
        const int kinds[] = {CTvPmChanData::EA_PARAM_POWER, CTvPmChanData::EA_PARAM_TIME,
                             CTvPmChanData::EA_PARAM_GATE, CTvPmChanData::EA_PARAM_MARK,
                             CTvPmChanData::EA_PARAM_CCDF};
        for (int k = 0; k < 5; ++k) {
            double* p = pCore->chanDataRecord(1, iChan)->growArray(kinds[k], sets[k].size());
            std::copy(sets[k].begin(), sets[k].end(), p);
        }
        return pCore;
    });
    return *s_pCore;
}

CTvPmViewSetts& galleryMeasSetts()
{
    static CGalleryMeasSetts s_oSetts;
    return s_oSetts;
}

// The readout on the dark backdrop of the program's measurement area.
QWidget* makeReadout(int iHost, QSize oSize)
{
    auto* pHost = new QFrame;
    pHost->setStyleSheet(QStringLiteral("QFrame{background-color: #002341;}"));
    auto* pLayout = new QVBoxLayout(pHost);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pView = new CTvPmPowerView(&galleryCore(), &galleryMeasSetts(), pHost);
    pLayout->addWidget(pView);
    pView->assignHost(iHost, iHost, 0);
    pView->readData();
    pHost->resize(oSize);
    return pHost;
}

QWidget* makeParams()
{
    auto* pParams = new CTvPmParams(&galleryCore());
    pParams->showForChanType(galleryCore().getChanType(1), 0);
    pParams->setPagesEnabled(true, true);
    pParams->refreshForChan(1);
    pParams->resize(300, 600);
    return pParams;
}

QWidget* makePad()
{
    auto* pPad = inWorkDir([] { return new CTvPmParamsPad(&galleryCore()); });
    pPad->showForChanType(galleryCore().getChanType(1), 0);
    pPad->setPagesEnabled(true, true);
    pPad->refreshForChan(1);
    pPad->resize(900, 260);
    return pPad;
}

} // namespace

void addDisplayParamEntries(QList<GalleryEntry>& entries)
{
    entries << GalleryEntry{"display_readout", [] { return makeReadout(1, QSize(640, 400)); }};
    entries << GalleryEntry{"display_readout_small", [] { return makeReadout(3, QSize(260, 170)); }};
    entries << GalleryEntry{"display_params", makeParams};
    entries << GalleryEntry{"display_chooser", [] {
                                return new CTvPmParamsDIY(CTvPmParamsDIY::selectPosToList(
                                    CTvPmParamsPad::kDefaultPos, CTvPmParamsPad::kPositions));
                            }};
    entries << GalleryEntry{"display_pad", makePad};
}
