#pragma once
// Checks and texts for the network settings of LAN instruments. Every text
// that goes into an SCPI command, a VISA resource name or a ping is built here
// from a checked value, so that a reply, an mDNS record or a typed field can
// never add a command, a quote or an option of its own.

#include <QByteArray>
#include <QString>

namespace TvPmLan {

// The pattern of the host-name field: 1 to 32 letters, digits, "-", "+" and
// ".", the first and the last a letter or a digit.
extern const char* const kHostNamePattern;

// The address in its plain form "a.b.c.d" (leading zeros dropped, so that no
// reader takes a group for octal), or an empty text when the text is not four
// dotted groups of 0 to 255 (surrounding blanks ignored). An address field
// with an input mask that was left empty reads "...", which is no address.
QString canonicalAddress(const QString& strText);
// A subnet mask: a valid address whose one bits all stand before its zero bits.
bool isSubnetMask(const QString& strText);
bool isHostName(const QString& strText);

// On/off value of a reply or field text, case ignored: "0", "OFF" and the
// empty text give 0, "1" and "ON" give 1, anything else -1.
int onOffValue(const QString& strText);

// SCPI string data: the text in double quotes, inner double quotes doubled.
QString scpiQuoted(const QString& strText);
// The text of an SCPI string reply: one pair of enclosing double or single
// quotes removed and the doubled quotes inside made single again; a text
// without enclosing quotes stays as it is.
QString scpiUnquoted(const QString& strReply);

// "TCPIP0::a.b.c.d::inst0::INSTR" for a valid address (in its plain form), an
// empty text for anything else.
QByteArray lanResourceName(const QString& strAddress);

} // namespace TvPmLan
