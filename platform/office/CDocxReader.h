#pragma once

#include "OfficeStatus.h"

class COfficeDocument;

// Reads a .docx package into a COfficeDocument: body paragraphs with their
// heading style, alignment and run format, tables (nested tables are
// flattened into their cell), inline pictures and page orientation. Other
// content is not kept. The file is untrusted: sizes are bounded.
class CDocxReader
{
public:
    explicit CDocxReader(COfficeDocument& oDoc) : m_oDoc(oDoc) {}
    SOfficeResult read(const QString& strPath);

private:
    COfficeDocument& m_oDoc;
};
