#pragma once
// The signal a simulated sensor sees: a pulse train (or a continuous wave) with
// seeded noise, and the quantities a power meter derives from it.

#include "PmSimTypes.h"

#include <QVector>
#include <random>

class CPmSimSignal
{
public:
    CPmSimSignal(const SPmSimChannelCfg& cfg, quint64 seed, bool deterministic);

    const SPmSimChannelCfg& config() const { return m_oCfg; }
    bool isPulsed() const { return m_oCfg.oPulse.bEnabled; }

    // Noise-free envelope in dBm at time t after the trigger.
    double levelDbm(double t) const;
    // Long-term statistics of the envelope.
    double averageDbm() const;
    double peakDbm() const;
    double minimumDbm() const;
    double dutyCycle() const;

    // One noise sample in dB (0 when deterministic), scaled down by averaging.
    double noiseDb(int averages = 1);

    // 501 samples over [start, start + 10 * scale] seconds relative to the trigger,
    // in dBm or W, averaged over `averages` sweeps.
    QVector<double> trace(double start, double scale, bool watts, int averages);
    // 501 points of the CCDF in percent, from 0 dB to maxDb above the average.
    QVector<double> ccdf(double maxDb) const;
    // Pulse power parameters: peak, average, overshoot, top, base, minimum, droop;
    // powers in dBm or W, overshoot and droop in dB, or % of the top power with watts.
    QVector<double> pulsePowerParams(bool watts);
    // Pulse time parameters: PRF, PRI, width, off time, duty cycle, rise, fall, edge delay.
    QVector<double> pulseTimeParams() const;
    // The first 20 pulses of the train, 7 values each:
    // rise, fall, width, period, off time (s), duty cycle (%) and droop (dB, or %
    // of the top power with watts). A continuous wave has no pulse: every value
    // is the no-value marker.
    QVector<double> multiPulseParams(bool watts);
    // Power over the top of one pulse and its peak, dBm; -999 without pulses.
    double pulseTopAverageDbm();
    double pulseTopPeakDbm();
    // Average, peak, peak-to-average and minimum of the envelope in [start, start + length].
    QVector<double> gateParams(double start, double length);

    static double dbmToW(double dbm);
    static double wToDbm(double w);

private:
    // Mean level over the top of a pulse, dBm.
    double topMeanDbm() const;
    // Droop across the top as a share of the top power, %.
    double droopPercent() const;

    SPmSimChannelCfg m_oCfg;
    std::mt19937_64 m_oRng;
    std::normal_distribution<double> m_oNormal{0.0, 1.0};
    bool m_bDeterministic;
};
