#pragma once
// Block builders shared by the driver command tests.

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <cstring>

// An IEEE 488.2 definite-length block of 32-bit floats and a closing line feed.
inline QByteArray makeFloatBlock(const QVector<double>& values, bool bigEndian, bool lineFeed = true)
{
    QByteArray data;
    for (double v : values) {
        const float f = static_cast<float>(v);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        char b[4];
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            b[i] = static_cast<char>((bits >> shift) & 0xFF);
        }
        data.append(b, 4);
    }
    const QByteArray len = QByteArray::number(data.size());
    QByteArray block = "#" + QByteArray::number(len.size()) + len + data;
    if (lineFeed)
        block += '\n';
    return block;
}

// Values rounded to single precision, as they come back from a float block.
inline QVector<double> asFloats(const QVector<double>& values)
{
    QVector<double> out;
    for (double v : values)
        out << static_cast<double>(static_cast<float>(v));
    return out;
}
