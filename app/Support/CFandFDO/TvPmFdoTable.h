#pragma once
// One offset table as the list of a channel's tables reads it, and the rules for
// the table names that go between quotes into instrument commands.

#include <QByteArray>
#include <QString>

// Room for a table name: at most 19 bytes and the closing zero.
constexpr int FDO_NAME_SIZE = 20;

struct SFdoTableInfo
{
    char szName[FDO_NAME_SIZE]; // the name the instrument gives the table, zero-terminated
    int iPoints;                // the larger of the frequency and offset point counts
    int iEnabled;               // 1: the channel's active correction set 2, and correction on
    int iConsistent;            // 1: frequency and offset point counts are equal
};

// The channel's correction set 2: the table chosen (a quoted name) and its state.
constexpr const char* FDO_CMD_CSET2 = "SENS%d:CORR:CSET2";
constexpr const char* FDO_CMD_CSET2_STATE = "SENS%d:CORR:CSET2:STAT";

// A zeroed entry (empty name, no points, off).
SFdoTableInfo fdoEmptyInfo();
// A command of table iTableNo (1-10): "MEM:TABL<n>" followed by pTail.
QByteArray fdoTableCmd(int iTableNo, const char* pTail);

// The name in a reply of "MEM:TABL<n>:DEF?" or "SENS<n>:CORR:CSET2?": blanks and
// line ends around it and one pair of enclosing quotes removed (a doubled quote
// inside stands for one).
QByteArray fdoNameFromReply(const char* pReply);
// The name held in a field, up to its zero byte (never beyond the field).
QByteArray fdoNameOfField(const char (&field)[FDO_NAME_SIZE]);
// Copies a name into a field with its zero byte; a name that does not fit leaves
// the field unchanged and gives false.
bool fdoStoreName(char (&field)[FDO_NAME_SIZE], const QByteArray& name);
// A name that can stand between double quotes in a command: not empty, fits the
// field, no quote, ';' or ',' and no control character, so it can neither end
// the string nor start another command or parameter.
bool fdoNameIsSendable(const QByteArray& name);
// The name in double quotes, as commands take it (only for sendable names).
QByteArray fdoQuotedName(const QByteArray& name);
// A name the user may give a table: at most 16 characters, no blank, its UTF-8
// form fits the field, and sendable.
bool fdoNameIsValidNew(const QString& text);
// The name as the windows show it: UTF-8 when the bytes are, else one Latin-1
// character per byte.
QString fdoNameText(const QByteArray& name);
