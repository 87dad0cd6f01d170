/*
 * Switches the process-wide working directory, having first noted the old one.
 */
#include "TempWorkDir.h"

#include <QDir>

TempWorkDir::TempWorkDir() : m_strOld(QDir::currentPath())
{
    m_ok = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

TempWorkDir::~TempWorkDir()
{
    QDir::setCurrent(m_strOld);
}
