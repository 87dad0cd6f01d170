#pragma once
// Whether a process runs, from /proc: a program name matches a process whose
// command name (/proc/<pid>/comm) or executable's file name equals it. A
// trailing ".exe" of the asked name is dropped, so the names of the other
// platform serve unchanged.

#include "TvSysServices.h"

class CTvSysProcessList : public ITvSysProcessList
{
public:
    // strProcRoot: the /proc folder (tests point it elsewhere).
    explicit CTvSysProcessList(const QString& strProcRoot = QStringLiteral("/proc"));
    bool isRunning(const QString& strImage) override;

private:
    QString m_strProcRoot;
};
