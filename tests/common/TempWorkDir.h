#pragma once

#include <QString>
#include <QTemporaryDir>

// Runs a test in a fresh, empty working directory and restores the old one on
// destruction. The system writes relative files ("./running.log", ...), so every
// test that touches them gets its own folder.
class TempWorkDir
{
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    // Absolute path of a file inside the directory.
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_strOld;
    bool m_ok = false;
};
