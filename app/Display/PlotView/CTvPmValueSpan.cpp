/*
 * Widens a running minimum and maximum by newly appended values; a minimum above the maximum marks
 * the empty state.
 */
#include "CTvPmValueSpan.h"

void CTvPmValueSpan::reset()
{
    m_dMin = 1.0;
    m_dMax = -1.0;
    m_iTaken = 0;
}

void CTvPmValueSpan::take(const QVector<double>& vecValues)
{
    if (vecValues.size() < m_iTaken)
        reset();
    for (auto it = vecValues.constBegin() + m_iTaken; it != vecValues.constEnd(); ++it) {
        const double dValue = *it;
        if (dValue != dValue)
            continue;
        // The first number sets both bounds: merged into 1 and -1, a lone 5 would give 1 to 5.
        if (isEmpty()) {
            m_dMin = m_dMax = dValue;
        } else {
            m_dMin = dValue < m_dMin ? dValue : m_dMin;
            m_dMax = dValue > m_dMax ? dValue : m_dMax;
        }
    }
    m_iTaken = vecValues.size();
}
