#pragma once
// Saved-state records as the state file holds them, built by hand from the
// record layout (never through the records' own stream operators), and
// records with a distinct value in every field to build them from.

#include "TvPmStateRecords.h"

#include <QByteArray>
#include <QString>

#include <cstring>

// Independent big-endian encoder of QDataStream's default form.
struct Enc
{
    QByteArray b;
    Enc& i32(qint32 v)
    {
        const quint32 u = static_cast<quint32>(v);
        for (int s = 24; s >= 0; s -= 8)
            b.append(char((u >> s) & 0xFF));
        return *this;
    }
    Enc& u32(quint32 v) { return i32(static_cast<qint32>(v)); }
    Enc& dbl(double d)
    {
        quint64 u;
        std::memcpy(&u, &d, 8);
        for (int s = 56; s >= 0; s -= 8)
            b.append(char((u >> s) & 0xFF));
        return *this;
    }
    Enc& bln(bool v)
    {
        b.append(char(v ? 1 : 0));
        return *this;
    }
    Enc& str(const QString& s)
    {
        if (s.isNull())
            return u32(0xFFFFFFFFu);
        u32(quint32(s.size() * 2));
        for (QChar c : s) {
            b.append(char(c.unicode() >> 8));
            b.append(char(c.unicode() & 0xFF));
        }
        return *this;
    }
};

// The channel's 68 values in item order (gate block per gate).
void encodeChannel(Enc& e, const SSensorSettings& s);
void encodeSetts(Enc& e, const M_S_PMSETTS& p);
// The M_S_STATE_NOW stream form: windows, then the device map greatest key first.
QByteArray encodeState(const M_S_STATE_NOW& st);

// What the records' own stream operators write (to compare records by their bytes).
QByteArray streamedState(const M_S_STATE_NOW& st);

// A channel record with a distinct value in every streamed field.
SSensorSettings filledChannel(int seed);
M_S_PMSETTS filledSetts(int seed);
// Three windows and two instruments ("A-first", "Z-last").
M_S_STATE_NOW filledState();
