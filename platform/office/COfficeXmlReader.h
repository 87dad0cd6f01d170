#pragma once

#include <QXmlStreamReader>

// QXmlStreamReader for the parts of an untrusted file. It refuses elements
// nested deeper than OfficeLimits::kMaxXmlDepth: the reader keeps a stack of
// the open elements, and a small compressed file can open a million of them.
// The calls that walk elements (readNext, readElementText, skipCurrentElement)
// are the ones of this class; the base's would walk past the bound.
class COfficeXmlReader : public QXmlStreamReader
{
public:
    explicit COfficeXmlReader(QIODevice* pDevice) : QXmlStreamReader(pDevice) {}

    TokenType readNext();
    // Text of the current start element up to its end element. Stops once the
    // text is longer than iMaxChars: the caller sees the length and refuses it.
    QString readElementText(ReadElementTextBehaviour eBehaviour = ErrorOnUnexpectedElement,
                            qint64 iMaxChars = 1LL << 30);
    void skipCurrentElement();
    bool tooDeep() const { return m_bTooDeep; }

private:
    int m_iDepth = 0;
    bool m_bTooDeep = false;
};
