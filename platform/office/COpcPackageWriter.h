#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>

class QXmlStreamWriter;

// The package parts every Office Open XML file carries whatever the program
// that reads it: relationship parts, the content-type map and the core
// document properties. The .docx and .xlsx writers build their own parts and
// use these for the rest.

// One entry of a relationship part; strType is the full relationship URI.
struct SOpcRel
{
    QString strId;
    QString strType;
    QString strTarget;
};

// One entry of the content-type map: an extension (Default) or a part name
// (Override) with its content type.
struct SOpcType
{
    QString strKey;
    QString strContentType;
};

// A standalone UTF-8 XML document whose body fn writes.
QByteArray opcXmlDoc(const std::function<void(QXmlStreamWriter&)>& fn);

// Relationship type URI of the officeDocument family ("styles", "image", ...).
QString opcOfficeRelType(const QString& strName);
// Relationship type URI of the core properties part.
QString opcCoreRelType();

// A relationship part (_rels/.rels, word/_rels/document.xml.rels, ...).
QByteArray opcRelationships(const QVector<SOpcRel>& vecRels);

// [Content_Types].xml: the "rels" and "xml" defaults, then vecDefaults, then
// vecOverrides, each in the given order.
QByteArray opcContentTypes(const QVector<SOpcType>& vecDefaults, const QVector<SOpcType>& vecOverrides);

// docProps/core.xml naming the creator, created and modified now (UTC).
QByteArray opcCoreProperties(const QString& strCreator);

// The main part's content type for strPath: office programs refuse a package
// whose main type does not match its suffix. vecBySuffix maps lower-case
// suffixes to types; strDefault serves any other suffix.
QString opcMainPartType(const QString& strPath, const QVector<SOpcType>& vecBySuffix,
                        const QString& strDefault);
