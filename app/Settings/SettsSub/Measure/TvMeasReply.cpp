/*
 * Turns a reply word into 0 or 1 by its place in a list, so the order of the words carries the
 * meaning and a new word needs a place of the right parity.
 */
#include "TvMeasReply.h"

namespace TvMeasReply {

const QStringList& unitWords()
{
    static const QStringList s_list{QStringLiteral("DBM"), QStringLiteral("W"), QStringLiteral("0"),
                                    QStringLiteral("1"), QString()};
    return s_list;
}

const QStringList& switchWords()
{
    static const QStringList s_list{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("OFF"),
                                    QStringLiteral("ON"), QString()};
    return s_list;
}

int wordValue(const QString& strReply, const QStringList& listWords)
{
    const QString strWord = strReply.trimmed();
    for (int i = 0; i < listWords.size(); ++i) {
        // "off" matches "OFF" at index 2 and gives 0; "W" at index 1 of the unit words gives 1.
        if (strWord.compare(listWords.at(i), Qt::CaseInsensitive) == 0)
            return i % 2;
    }
    return -1;
}

} // namespace TvMeasReply
