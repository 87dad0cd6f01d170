/*
 * Compiles a pattern into nodes once and matches received headers against them. matchFrom() walks
 * both lists recursively, trying a node as present before leaving an optional one out. Captures
 * made on a failed path are taken back, so a failed match leaves none.
 */
#include "CPmSimHeaderPattern.h"

CPmSimHeaderPattern::CPmSimHeaderPattern(const char* pattern) : m_strText(QString::fromLatin1(pattern))
{
    if (m_strText.startsWith(QLatin1Char('*'))) {
        m_bCommon = true;
        return;
    }
    QString text = m_strText;
    text.replace(QLatin1String("[:"), QLatin1String(":[")); // "A[:B]" is written with the colon inside
    for (QString part : text.split(QLatin1Char(':'))) {
        SNode n;
        if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']'))) {
            n.bOptional = true;
            part = part.mid(1, part.size() - 2);
        }
        // Tested after the brackets are gone, so an optional node can capture as well.
        if (part.endsWith(QLatin1Char('#'))) {
            n.bCapture = true;
            part.chop(1);
        } else {
            int k = part.size();
            while (k > 0 && part.at(k - 1).isDigit())
                --k;
            if (k < part.size()) {
                n.iFixed = part.mid(k).toInt();
                part.truncate(k);
            }
        }
        // "AVERage" gives the short form "AVER" and the long form "AVERAGE"; forms in between,
        // such as "AVERA", do not match.
        for (QChar c : part)
            if (c.isUpper())
                n.strShort += c;
        n.strLong = part.toUpper();
        m_vecNodes.append(n);
    }
}

bool CPmSimHeaderPattern::match(const QStringList& nodes, QVector<int>& captures) const
{
    if (m_bCommon)
        return nodes.size() == 1 && nodes.first().compare(m_strText, Qt::CaseInsensitive) == 0;
    captures.clear();
    return matchFrom(0, nodes, 0, captures);
}

bool CPmSimHeaderPattern::matchFrom(int iPat, const QStringList& nodes, int iIn, QVector<int>& captures) const
{
    if (iPat == m_vecNodes.size())
        return iIn == nodes.size();
    const SNode& n = m_vecNodes.at(iPat);
    if (iIn < nodes.size()) {
        const QString& in = nodes.at(iIn);
        int k = in.size();
        while (k > 0 && in.at(k - 1).isDigit())
            --k;
        const QString name = in.left(k).toUpper();
        const bool hasSuffix = k < in.size();
        bool okSuffix = true;
        // A missing suffix counts as 1, so "SENS" equals "SENS1". Digits too large for an int make
        // the node fail.
        const int suffix = hasSuffix ? in.mid(k).toInt(&okSuffix) : 1;
        if (okSuffix && (name == n.strShort || name == n.strLong)) {
            bool suffixOk;
            if (n.bCapture)
                suffixOk = suffix >= 1;
            else if (n.iFixed)
                suffixOk = hasSuffix && suffix == n.iFixed;
            else
                suffixOk = suffix == 1;
            if (suffixOk) {
                const int mark = captures.size();
                if (n.bCapture)
                    captures.append(suffix);
                if (matchFrom(iPat + 1, nodes, iIn + 1, captures))
                    return true;
                captures.resize(mark);
            }
        }
    }
    // Skipping consumes no input: the same received node is offered to the next pattern node.
    if (n.bOptional) {
        const int mark = captures.size();
        if (n.bCapture)
            captures.append(1);
        if (matchFrom(iPat + 1, nodes, iIn, captures))
            return true;
        captures.resize(mark);
    }
    return false;
}
