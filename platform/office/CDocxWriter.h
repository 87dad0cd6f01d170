#pragma once

#include "OfficeStatus.h"

class COfficeDocument;

// Writes a COfficeDocument as a .docx package (document, styles, settings,
// pictures); the target is replaced atomically.
class CDocxWriter
{
public:
    explicit CDocxWriter(const COfficeDocument& oDoc) : m_oDoc(oDoc) {}
    SOfficeResult write(const QString& strPath) const;

private:
    const COfficeDocument& m_oDoc;
};
