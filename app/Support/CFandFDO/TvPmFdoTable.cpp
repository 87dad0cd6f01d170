/*
 * Turns instrument replies into table names, keeps names in the fixed field of a table entry and
 * quotes them again for commands. A name must pass the sendable test before it is quoted, because
 * the quoting itself checks and escapes nothing.
 */
#include "TvPmFdoTable.h"

#include <QTextCodec>

#include <cstring>

SFdoTableInfo fdoEmptyInfo()
{
    SFdoTableInfo info;
    std::memset(&info, 0, sizeof(info));
    return info;
}

QByteArray fdoTableCmd(int iTableNo, const char* pTail)
{
    return "MEM:TABL" + QByteArray::number(iTableNo) + pTail;
}

QByteArray fdoNameFromReply(const char* pReply)
{
    if (!pReply)
        return QByteArray();
    QByteArray name = QByteArray(pReply).trimmed();
    if (name.size() >= 2 && (name.startsWith('"') || name.startsWith('\'')) && name.endsWith(name.at(0))) {
        const char cQuote = name.at(0);
        // The outer pair goes first, then doubled quotes of the same kind shrink to one: "a""b"
        // becomes a"b. A lone quote mark is shorter than two bytes and stays as it is.
        name = name.mid(1, name.size() - 2);
        name.replace(QByteArray(2, cQuote), QByteArray(1, cQuote));
    }
    return name;
}

QByteArray fdoNameOfField(const char (&field)[FDO_NAME_SIZE])
{
    return QByteArray(field, static_cast<int>(qstrnlen(field, FDO_NAME_SIZE)));
}

bool fdoStoreName(char (&field)[FDO_NAME_SIZE], const QByteArray& name)
{
    if (name.size() >= FDO_NAME_SIZE || name.contains('\0'))
        return false;
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, name.constData(), static_cast<size_t>(name.size()));
    return true;
}

bool fdoNameIsSendable(const QByteArray& name)
{
    if (name.isEmpty() || name.size() >= FDO_NAME_SIZE)
        return false;
    for (const char c : name) {
        // Compared unsigned, so that UTF-8 bytes from 0x80 up do not count as control characters
        // where char is signed.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"' || c == '\'' || c == ';' || c == ',')
            return false;
    }
    return true;
}

QByteArray fdoQuotedName(const QByteArray& name)
{
    return '"' + name + '"';
}

bool fdoNameIsValidNew(const QString& text)
{
    if (text.size() > 16)
        return false;
    for (const QChar c : text)
        if (c.isSpace())
            return false;
    // The byte limit can bite before the character limit: six three-byte characters take 18 bytes
    // and fit, seven take 21 and are refused.
    return fdoNameIsSendable(text.toUtf8());
}

QString fdoNameText(const QByteArray& name)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(name.constData(), name.size(), &state);
    // Remaining characters mean a UTF-8 sequence cut off at the end; such a name is shown as
    // Latin-1 too.
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString::fromLatin1(name);
}
