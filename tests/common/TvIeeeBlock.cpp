/*
 * Builds and parses length-prefixed blocks of 32-bit floats in either byte order. floats() packs
 * its values through floatBytes() and wraps them with definite(), which decodeFloats() undoes.
 * asFloats() applies the same narrowing to float, giving the values to expect after a round trip.
 */
#include "TvIeeeBlock.h"

#include <QtEndian>

#include <cstring>

namespace TvIeeeBlock {

QByteArray definite(const QByteArray& baData, bool bLineFeed)
{
    const QByteArray baLen = QByteArray::number(baData.size());
    // The digit after '#' counts the digits of the length: ten data bytes give "#210" and then the
    // data.
    QByteArray baBlock = "#" + QByteArray::number(baLen.size()) + baLen + baData;
    if (bLineFeed)
        baBlock += '\n';
    return baBlock;
}

QByteArray floatBytes(float f, bool bBigEndian)
{
    quint32 uiBits = 0;
    std::memcpy(&uiBits, &f, 4);
    char bytes[4];
    if (bBigEndian)
        qToBigEndian(uiBits, bytes);
    else
        qToLittleEndian(uiBits, bytes);
    return QByteArray(bytes, 4);
}

QByteArray floats(const QVector<double>& values, bool bBigEndian, bool bLineFeed)
{
    QByteArray baData;
    for (double d : values)
        baData += floatBytes(static_cast<float>(d), bBigEndian);
    return definite(baData, bLineFeed);
}

QVector<double> asFloats(const QVector<double>& values)
{
    QVector<double> out;
    for (double d : values)
        out << static_cast<double>(static_cast<float>(d));
    return out;
}

QVector<double> decodeFloats(const QByteArray& baReply, bool bBigEndian)
{
    QVector<double> out;
    if (baReply.size() < 2 || baReply.at(0) != '#' || baReply.at(1) < '1' || baReply.at(1) > '9')
        return out;
    const int iDigits = baReply.at(1) - '0';
    bool bOk = false;
    const int iLen = baReply.mid(2, iDigits).toInt(&bOk);
    // Bytes past the announced length, such as a line feed, are ignored; a truncated block gives
    // an empty list.
    if (!bOk || baReply.size() < 2 + iDigits + iLen)
        return out;
    // A tail shorter than four bytes is dropped: length 10 gives two floats.
    for (int i = 0; i + 4 <= iLen; i += 4) {
        const char* p = baReply.constData() + 2 + iDigits + i;
        const quint32 uiBits = bBigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        float f = 0;
        std::memcpy(&f, &uiBits, 4);
        out << static_cast<double>(f);
    }
    return out;
}

} // namespace TvIeeeBlock
