// Gallery entries of the graph windows: pulse traces in dBm and in watts with
// markers, reference lines and gate edges, a CCDF curve, a live power history
// and one replayed from a history file. The graphs are shown without a core
// object: their vectors are filled here and drawn by the graph's common step.

#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotLineEnd.h"
#include "CTvPmPlotPower.h"
#include "CTvPmPlotTrace.h"
#include "Gallery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <qcustomplot.h>

#include <cmath>

namespace {

constexpr int kWidth = 820;
constexpr int kHeight = 480;

// A pulse from 20 us to 60 us of a 100 us window, with a little ripple.
double pulseDbm(double t)
{
    const bool bOn = t >= 20e-6 && t < 60e-6;
    return (bOn ? -6.0 - 0.4 * (t - 20e-6) / 40e-6 : -52.0) + 0.3 * std::sin(t * 2.1e6);
}

void placeGate(CTvPmPlotTrace* p, double dStart, double dEnd)
{
    for (auto edge : {std::make_pair(p->m_pGateStartLine, p->m_pGateStartEnd),
                      std::make_pair(p->m_pGateEndLine, p->m_pGateEndEnd)}) {
        const double x = edge.first == p->m_pGateStartLine ? dStart : dEnd;
        edge.first->point1->setCoords(x, 0);
        edge.first->point2->setCoords(x, 1);
        edge.second->setPixelPosition(p->coordToPixelPoint(x, p->m_dYMax));
    }
}

QWidget* makeTrace(bool bWatts)
{
    auto* p = new CTvPmPlotTrace(nullptr);
    p->resize(kWidth, kHeight);
    p->m_strTitle = galleryText("设备A : R312QN-SN31201", "DeviceA : R312QN-SN31201");
    p->showTitle();
    p->m_dXMin = 0.0;
    p->m_dXMax = 100e-6;
    p->fillXValues(p->m_iPoints);
    for (int i = 0; i < p->m_vecY.size(); ++i) {
        const double dbm = pulseDbm(p->m_vecX.at(i));
        p->m_vecY[i] = bWatts ? std::pow(10.0, dbm / 10.0) / 1000.0 : dbm;
    }
    if (bWatts) {
        p->m_dYMin = -5e-5;
        p->m_dYMax = 2.95e-4;
        p->m_listAxisLabels[1] = galleryText("功率（W）", "Power(W)");
    } else {
        p->m_dYMin = -70.0;
        p->m_dYMax = 10.0;
    }
    p->setXAxisKind(EPAK_TIME);
    p->setYAxisKind(bWatts ? EPAK_WATT : EPAK_LINEAR);
    p->m_dMark1X = 30e-6;
    p->m_dMark2X = 75e-6;
    p->m_dRef1Level = bWatts ? 2e-4 : -10.0;
    p->m_dRef2Level = bWatts ? 5e-5 : -40.0;
    p->updateRefLines();
    placeGate(p, 25e-6, 55e-6);
    p->m_pTrigLevelEnd->setPixelPosition(p->coordToPixelPoint(p->m_dXMax, bWatts ? 1e-4 : -20.0));
    p->m_iTickCount = 3;
    p->CTvPmPlot::readData();
    return p;
}

QWidget* makeCCDF()
{
    auto* p = new CTvPmPlotCCDF(nullptr);
    p->resize(kWidth, kHeight);
    p->m_strTitle = galleryText("设备A : R316A-SN31602", "DeviceA : R316A-SN31602");
    p->showTitle();
    p->m_dXMax = 20.0;
    p->fillXValues(p->m_iPoints);
    p->setXAxisKind(EPAK_DB);
    for (int i = 0; i < p->m_vecY.size(); ++i)
        p->m_vecY[i] = 100.0 * std::exp(-std::pow(p->m_vecX.at(i) / 4.0, 2.0));
    p->CTvPmPlot::readData();
    return p;
}

QWidget* makeLiveHistory()
{
    auto* p = new CTvPmPlotPower(nullptr);
    p->resize(kWidth, kHeight);
    p->m_strTitle = galleryText("设备A : R314Q-ZKPR014001 测量 1", "DeviceA :R314Q-ZKPR014001 Measure 1");
    p->showTitle();
    for (int i = 0; i < 600; ++i) {
        p->m_vecX << i * 0.1;
        p->m_vecY << -8.0 + 0.6 * std::sin(i / 40.0) + 0.05 * std::sin(i * 1.7);
        p->CTvPmPlot::readData();
    }
    return p;
}

QWidget* makeImportedHistory()
{
    // The file a user exported earlier, in the gallery's own temporary folder.
    static QTemporaryDir s_oDir;
    const QString path = s_oDir.filePath(QStringLiteral("R314Q-ZKPR014001_03-07 09\uFF1A05.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return nullptr;
    QByteArray text = QString("时间（s）,功率（W）\n").toLocal8Bit();
    for (int i = 0; i < 1500; ++i)
        text += QByteArray::number(i * 0.1, 'g', 6) + ',' +
                QByteArray::number(1e-3 * (1.0 + 0.2 * std::sin(i / 60.0)), 'g', 6) + '\n';
    file.write(text);
    file.close();
    auto* p = new CTvPmPlotPower(nullptr, path);
    p->resize(kWidth, kHeight);
    return p;
}

} // namespace

void addPlotEntries(QList<GalleryEntry>& entries)
{
    entries.append({"PlotTrace", []() { return makeTrace(false); }});
    entries.append({"PlotTraceWatts", []() { return makeTrace(true); }});
    entries.append({"PlotCCDF", []() { return makeCCDF(); }});
    entries.append({"PlotHistory", []() { return makeLiveHistory(); }});
    entries.append({"PlotHistoryImported", []() { return makeImportedHistory(); }});
}
