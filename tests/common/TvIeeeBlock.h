#pragma once
// IEEE 488.2 definite-length blocks as instruments send them ("#<n><length><data>"),
// for scripted instruments and for checking what a simulated one sent.

#include <QByteArray>
#include <QVector>

namespace TvIeeeBlock {

// The block of baData; bLineFeed appends the line feed that ends a reply.
QByteArray definite(const QByteArray& baData, bool bLineFeed = false);
// One 32-bit float in the given byte order.
QByteArray floatBytes(float f, bool bBigEndian);
// A block of 32-bit floats, closed with a line feed unless bLineFeed is false.
QByteArray floats(const QVector<double>& values, bool bBigEndian, bool bLineFeed = true);
// Values rounded to single precision, as they come back from a float block.
QVector<double> asFloats(const QVector<double>& values);
// The floats of a definite-length block; empty for anything else or a short block.
QVector<double> decodeFloats(const QByteArray& baReply, bool bBigEndian);

} // namespace TvIeeeBlock
