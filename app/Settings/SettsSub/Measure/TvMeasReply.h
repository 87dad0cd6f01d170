#pragma once
// Reply word lists of the gate and measurement panels. The instruments answer
// a unit or an on/off state with one of a few words; the lists pair them so
// that a word's index modulo 2 is the stored value.

#include <QString>
#include <QStringList>

namespace TvMeasReply {

// "DBM", "W", "0", "1" and the empty reply: 0 for dBm, 1 for W.
const QStringList& unitWords();
// "0", "1", "OFF", "ON" and the empty reply: 0 off, 1 on.
const QStringList& switchWords();
// Index modulo 2 of the word the reply is (ignoring case and surrounding
// blanks); -1 when it is none of them. The -1 is stored as it is: the panels
// show an unknown answer as "nothing selected" rather than guess.
int wordValue(const QString& strReply, const QStringList& listWords);

} // namespace TvMeasReply
