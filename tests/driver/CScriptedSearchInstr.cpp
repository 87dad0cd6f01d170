/*
 * Answers each received command from a copy of the script, taken when the handler is installed, so
 * later changes to the caller's script have no effect. The first matching rule decides: exact
 * entries, then identification, mask and sensor queries, then the range suffixes. An unmatched
 * query gets an empty line, an unmatched command no reply.
 */
#include "CScriptedSearchInstr.h"

CScriptedSearchInstr::CScriptedSearchInstr(const SScpiScript& script)
{
    setHandler([script](const QByteArray& baCmd) { return replyTo(script, baCmd); });
}

QStringList CScriptedSearchInstr::commands() const
{
    QStringList list;
    for (const QByteArray& baCmd : CScriptedScpiServer::commands())
        list.append(QString::fromLatin1(baCmd));
    return list;
}

CScriptedScpiServer::SReply CScriptedSearchInstr::replyTo(const SScpiScript& script, const QByteArray& baCmd)
{
    if (script.mapReply.contains(baCmd))
        return SReply::bytes(script.mapReply.value(baCmd));
    if (baCmd == "*IDN?")
        return script.bSilentIdn ? SReply::none() : SReply::bytes(script.baIdn);
    if (baCmd == "STAT:DEV:COND?")
        return script.baMask.isEmpty() ? SReply::none() : SReply::bytes(script.baMask);
    // "SERV:SENS3:TYPE?" has 16 characters with the position digit at index 9; a position absent
    // from the map yields an empty line.
    if (baCmd.startsWith("SERV:SENS") && baCmd.size() == 16) {
        const int iPos = baCmd.mid(9, 1).toInt();
        if (baCmd.endsWith(":TYPE?"))
            return SReply::line(script.mapType.value(iPos));
        if (baCmd.endsWith(":SNUM?"))
            return SReply::line(script.mapSerial.value(iPos));
    }
    if (baCmd.endsWith("? MIN"))
        return SReply::bytes(script.baMin);
    if (baCmd.endsWith("? DEF"))
        return SReply::bytes(script.baDef);
    if (baCmd.endsWith("? MAX"))
        return SReply::bytes(script.baMax);
    return baCmd.contains('?') ? SReply::bytes("\n") : SReply::none();
}
