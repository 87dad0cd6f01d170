#pragma once
// Reads a scenario (which instruments to serve and how they behave) from JSON.

#include "PmSimTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class CPmSimScenarioReader
{
public:
    // The scenario compiled into the simulator (same text as scenarios/default.json).
    static QByteArray defaultScenarioJson();
    static bool parse(const QByteArray& json, SPmSimScenario& out, QString* pError);
    static bool parseFile(const QString& path, SPmSimScenario& out, QString* pError);
    // Applies the keys present in obj to rec; unknown keys are an error.
    static bool parseMisbehaviour(const QJsonObject& obj, SPmSimMisbehaviour& rec, QString* pError);
};
