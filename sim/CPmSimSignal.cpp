/*
 * Models the envelope as a formula of time and derives the meter's readings from it. levelDbm
 * gives the shape, which trace and gateParams sample; the other readings come directly from the
 * configured pulse values. Power is averaged in watts and converted back to dBm. Noisy readings
 * draw from one generator, so equal results need the same seed and the same order of calls.
 */
#include "CPmSimSignal.h"

#include <cmath>

CPmSimSignal::CPmSimSignal(const SPmSimChannelCfg& cfg, quint64 seed, bool deterministic)
    : m_oCfg(cfg), m_oRng(seed), m_bDeterministic(deterministic)
{
}

double CPmSimSignal::dbmToW(double dbm)
{
    // 0 dBm is 1 mW, hence the division by 1000: 30 dBm gives 1 W.
    return std::pow(10.0, dbm / 10.0) / 1000.0;
}

double CPmSimSignal::wToDbm(double w)
{
    // Zero or negative power has no logarithm; -999 takes its place and keeps infinities and NaN
    // out of the results.
    return w > 0 ? 10.0 * std::log10(w * 1000.0) : -999.0;
}

double CPmSimSignal::levelDbm(double t) const
{
    const SPmSimPulse& p = m_oCfg.oPulse;
    if (!p.bEnabled)
        return m_oCfg.dPowerDbm;
    double tp = std::fmod(t - p.dDelay, p.dPeriod);
    // fmod keeps the sign of its first operand. With no delay and a 10 ms period, t = -1 ms
    // becomes 9 ms, the tail of the previous period.
    if (tp < 0)
        tp += p.dPeriod;
    const double top = p.dTopDbm, base = p.dBaseDbm;
    const double wTop = dbmToW(top), wBase = dbmToW(base);
    // With a rise time of 0 this branch is never entered, so the division cannot hit zero; the
    // fall below works the same way.
    if (tp < p.dRise) // linear rise in watts
        return wToDbm(wBase + (wTop - wBase) * tp / p.dRise);
    if (tp < p.dWidth) {
        // Overshoot just after the edge decaying, then a linear droop across the top.
        const double x = (tp - p.dRise) / qMax(1e-12, p.dWidth - p.dRise);
        return top + p.dOvershootDb * std::exp(-x * 20.0) - p.dDroopDb * x;
    }
    if (tp < p.dWidth + p.dFall)
        return wToDbm(wBase + (dbmToW(top - p.dDroopDb) - wBase) * (1.0 - (tp - p.dWidth) / p.dFall));
    return base;
}

double CPmSimSignal::dutyCycle() const
{
    const SPmSimPulse& p = m_oCfg.oPulse;
    return p.bEnabled ? p.dWidth / p.dPeriod : 1.0;
}

double CPmSimSignal::averageDbm() const
{
    if (!isPulsed())
        return m_oCfg.dPowerDbm;
    const SPmSimPulse& p = m_oCfg.oPulse;
    const double d = dutyCycle();
    // Weighted in watts, ignoring edges and overshoot. At 10 % duty, a 10 dBm top (10 mW) and a
    // -40 dBm base average about 1 mW or 0 dBm; averaging the dB values would give -35.
    return wToDbm(d * dbmToW(topMeanDbm()) + (1.0 - d) * dbmToW(p.dBaseDbm));
}

double CPmSimSignal::topMeanDbm() const
{
    // The top droops linearly: its mean lies half the droop below the start.
    return m_oCfg.oPulse.dTopDbm - m_oCfg.oPulse.dDroopDb / 2.0;
}

double CPmSimSignal::droopPercent() const
{
    // A droop of 3 dB leaves about half the power, so it reads as roughly 49.9 %.
    return (1.0 - std::pow(10.0, -m_oCfg.oPulse.dDroopDb / 10.0)) * 100.0;
}

double CPmSimSignal::peakDbm() const
{
    return isPulsed() ? m_oCfg.oPulse.dTopDbm + m_oCfg.oPulse.dOvershootDb : m_oCfg.dPowerDbm;
}

double CPmSimSignal::minimumDbm() const
{
    return isPulsed() ? m_oCfg.oPulse.dBaseDbm : m_oCfg.dPowerDbm;
}

double CPmSimSignal::noiseDb(int averages)
{
    // Returns without a draw, so the generator does not advance.
    if (m_bDeterministic || m_oCfg.dNoiseDb <= 0)
        return 0.0;
    // Averaging shrinks noise by the square root of the count: 16 averages leave a quarter.
    return m_oNormal(m_oRng) * m_oCfg.dNoiseDb / std::sqrt(double(qMax(1, averages)));
}

QVector<double> CPmSimSignal::trace(double start, double scale, bool watts, int averages)
{
    QVector<double> v(501);
    const double span = 10.0 * scale;
    for (int i = 0; i < 501; ++i) {
        // 501 points make 500 steps, so the last point lies exactly at start + span.
        const double dbm = levelDbm(start + span * i / 500.0) + noiseDb(averages) * 5.0;
        v[i] = watts ? dbmToW(dbm) : dbm;
    }
    return v;
}

QVector<double> CPmSimSignal::ccdf(double maxDb) const
{
    // Probability that the envelope exceeds the average by x dB. A pulse train
    // stays near its top for a duty-cycle share of the time; a modulated carrier
    // follows an exponential power distribution.
    QVector<double> v(501);
    const double avg = averageDbm();
    const double d = dutyCycle();
    // The lower limit keeps the division below from reaching zero when the channel has no noise.
    const double spread = qMax(0.05, m_oCfg.dNoiseDb * 3.0);
    for (int i = 0; i < 501; ++i) {
        const double x = maxDb * i / 500.0;
        double pct;
        if (isPulsed()) {
            const double topRel = peakDbm() - avg;
            // A smoothed step at the peak: well below it the curve approaches the full duty cycle
            // in percent, at the peak it is half that.
            pct = 100.0 * d * 0.5 * std::erfc((x - topRel) / (spread * std::sqrt(2.0)));
        } else {
            // At 0 dB this gives exp(-1), about 36.8 %.
            pct = 100.0 * std::exp(-std::pow(10.0, x / 10.0));
        }
        v[i] = pct;
    }
    return v;
}

QVector<double> CPmSimSignal::pulsePowerParams(bool watts)
{
    // One draw shifts all powers together, so in dBm peak minus top still equals the overshoot.
    const double n = noiseDb();
    const SPmSimPulse& p = m_oCfg.oPulse;
    // Powers in the trace unit; overshoot and droop in dB with dBm, as a share
    // of the top power (%) with watts.
    const auto power = [watts](double dbm) { return watts ? dbmToW(dbm) : dbm; };
    if (!isPulsed()) {
        const double l = power(m_oCfg.dPowerDbm + n);
        return {l, l, 0.0, l, l, l, 0.0};
    }
    const double overshoot = watts ? (std::pow(10.0, p.dOvershootDb / 10.0) - 1.0) * 100.0 : p.dOvershootDb;
    const double droop = watts ? droopPercent() : p.dDroopDb;
    return {power(peakDbm() + n),  power(averageDbm() + n),     overshoot, power(p.dTopDbm + n),
            power(p.dBaseDbm + n), power(p.dBaseDbm + n - 0.5), droop};
}

QVector<double> CPmSimSignal::pulseTimeParams() const
{
    const SPmSimPulse& p = m_oCfg.oPulse;
    if (!isPulsed())
        return QVector<double>(8, 9.91e37);
    return {1.0 / p.dPeriod,     p.dPeriod,     p.dWidth,      p.dPeriod - p.dWidth,
            100.0 * dutyCycle(), p.dRise * 0.8, p.dFall * 0.8, p.dDelay};
}

QVector<double> CPmSimSignal::gateParams(double start, double length)
{
    const int n = 400;
    double sumW = 0, maxDbm = -1e9, minDbm = 1e9;
    for (int i = 0; i < n; ++i) {
        // Samples the middle of 400 equal slices; a feature narrower than a slice can be missed.
        const double l = levelDbm(start + length * (i + 0.5) / n);
        sumW += dbmToW(l);
        maxDbm = qMax(maxDbm, l);
        minDbm = qMin(minDbm, l);
    }
    const double noise = noiseDb();
    const double avg = wToDbm(sumW / n) + noise;
    // avg already contains the noise, so adding it again in the third value cancels it and leaves
    // peak-to-average free of noise.
    return {avg, maxDbm + noise, maxDbm - avg + noise, minDbm + noise};
}

QVector<double> CPmSimSignal::multiPulseParams(bool watts)
{
    const int kPulses = 20;
    if (!isPulsed())
        return QVector<double>(7 * kPulses, 9.91e37);
    const SPmSimPulse& p = m_oCfg.oPulse;
    const double droop = watts ? droopPercent() : p.dDroopDb;
    QVector<double> v;
    v.reserve(7 * kPulses);
    for (int k = 0; k < kPulses; ++k) {
        // Edges are measured between 10 % and 90 %: 80 % of the linear ramp.
        v << p.dRise * 0.8 << p.dFall * 0.8 << p.dWidth << p.dPeriod << p.dPeriod - p.dWidth
          << 100.0 * dutyCycle() << droop + noiseDb() * 0.1;
    }
    return v;
}

double CPmSimSignal::pulseTopAverageDbm()
{
    if (!isPulsed())
        return -999.0;
    return topMeanDbm() + noiseDb();
}

double CPmSimSignal::pulseTopPeakDbm()
{
    return isPulsed() ? peakDbm() + noiseDb() : -999.0;
}
