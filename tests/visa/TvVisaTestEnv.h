/*
 * Writes the given text to visa.ini in a temporary directory and points VANTREL_VISA_CONF at it
 * until destruction; the variable is process-wide, so two objects must not overlap.
 */
#pragma once
// Per-test VISA configuration: a temporary ini file named by VANTREL_VISA_CONF.
#include "TempWorkDir.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

class TvVisaTestConf
{
public:
    explicit TvVisaTestConf(const QByteArray& text)
    {
        m_strPath = m_oDir.filePath("visa.ini");
        QFile f(m_strPath);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        qputenv("VANTREL_VISA_CONF", m_strPath.toLocal8Bit());
    }
    ~TvVisaTestConf() { qunsetenv("VANTREL_VISA_CONF"); }
    QString dirPath() const { return m_oDir.path(); }

private:
    TempWorkDir m_oDir;
    QString m_strPath;
};
