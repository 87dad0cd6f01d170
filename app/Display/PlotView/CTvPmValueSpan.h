#pragma once
// Lowest and highest of a graph's stored values, kept as samples are
// appended: a history's value axis spans every stored value, and a display
// step then costs the same after a weekend of samples as after the first
// minute. Only the values added since the last look are read; a vector that
// shrank (cleared) is read anew, and reset() forgets everything (an import,
// or values replaced as a whole).

#include <QVector>
#include <qcustomplot.h>

class CTvPmValueSpan
{
public:
    void reset();
    // Takes in the values of vecValues past those already taken (NaN is skipped).
    void take(const QVector<double>& vecValues);
    bool isEmpty() const { return m_dMin > m_dMax; }
    QCPRange range() const { return QCPRange(m_dMin, m_dMax); }

private:
    double m_dMin = 1.0;
    double m_dMax = -1.0;
    int m_iTaken = 0;
};
