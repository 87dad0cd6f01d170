/*
 * Walks XML tokens while counting open elements, and stops with an error once they nest too deep.
 * Both readElementText and skipCurrentElement step through this readNext, so skipped content is
 * counted too. The count stays right only while callers use these calls as well.
 */
#include "COfficeXmlReader.h"

#include "OfficeStatus.h"

QXmlStreamReader::TokenType COfficeXmlReader::readNext()
{
    const TokenType t = QXmlStreamReader::readNext();
    if (t == StartElement && ++m_iDepth > OfficeLimits::kMaxXmlDepth) {
        m_bTooDeep = true;
        raiseError(QStringLiteral("elements nested deeper than %1").arg(OfficeLimits::kMaxXmlDepth));
        return Invalid;
    }
    if (t == EndElement)
        --m_iDepth;
    return t;
}

QString COfficeXmlReader::readElementText(ReadElementTextBehaviour eBehaviour, qint64 iMaxChars)
{
    QString str;
    int iChildren = 0; // open elements inside the current one
    while (!atEnd()) {
        switch (readNext()) {
        case Characters:
        case EntityReference:
            if (iChildren == 0 || eBehaviour == IncludeChildElements) {
                str += text();
                // Returns in the middle of the element, so the caller must not go on as if its end
                // were reached.
                if (str.size() > iMaxChars)
                    return str;
            }
            break;
        case StartElement:
            if (eBehaviour == ErrorOnUnexpectedElement) {
                raiseError(QStringLiteral("Expected character data."));
                return str;
            }
            ++iChildren;
            break;
        case EndElement:
            if (iChildren-- == 0)
                return str;
            break;
        default:
            break;
        }
    }
    return str;
}

// Expects to stand on a start element, which is the initial 1, and stops on its end element or at
// an error, where atEnd turns true.
void COfficeXmlReader::skipCurrentElement()
{
    for (int iOpen = 1; iOpen > 0 && !atEnd();) {
        const TokenType t = readNext();
        if (t == StartElement)
            ++iOpen;
        else if (t == EndElement)
            --iOpen;
    }
}
