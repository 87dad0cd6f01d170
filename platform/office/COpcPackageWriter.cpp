/*
 * Builds the XML of package-level parts as byte arrays in memory; nothing here touches a file. The
 * three part builders pass opcXmlDoc a lambda that writes the body, so the XML declaration and the
 * closing of the document live in one place. opcOfficeRelType and opcCoreRelType give the URIs
 * that fit SOpcRel::strType. The functions share nothing but the namespace constants, so their
 * order does not matter.
 */
#include "COpcPackageWriter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

const QString kPkgRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kTypesNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");

// Default and Override entries differ just in the element name and the attribute holding the key,
// so both go through here with those two names passed in.
void writeType(QXmlStreamWriter& w, const QString& strElem, const QString& strKeyAttr, const SOpcType& t)
{
    w.writeEmptyElement(strElem);
    w.writeAttribute(strKeyAttr, t.strKey);
    w.writeAttribute(QStringLiteral("ContentType"), t.strContentType);
}

} // namespace

// fn runs between the start and the end of the document, and its writer must not be kept, since it
// dies on return. Text and attribute values are escaped by QXmlStreamWriter.
QByteArray opcXmlDoc(const std::function<void(QXmlStreamWriter&)>& fn)
{
    QByteArray o;
    QXmlStreamWriter w(&o);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    fn(w);
    w.writeEndDocument();
    return o;
}

QString opcOfficeRelType(const QString& strName)
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + strName;
}

QString opcCoreRelType()
{
    return kPkgRelNs + QStringLiteral("/metadata/core-properties");
}

QByteArray opcRelationships(const QVector<SOpcRel>& vecRels)
{
    return opcXmlDoc([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("Relationships"));
        // Must follow writeStartElement: the declaration then lands on the open root element, and
        // the children inherit it.
        w.writeDefaultNamespace(kPkgRelNs);
        for (const SOpcRel& r : vecRels) {
            w.writeEmptyElement(QStringLiteral("Relationship"));
            w.writeAttribute(QStringLiteral("Id"), r.strId);
            w.writeAttribute(QStringLiteral("Type"), r.strType);
            w.writeAttribute(QStringLiteral("Target"), r.strTarget);
        }
        w.writeEndElement();
    });
}

QByteArray opcContentTypes(const QVector<SOpcType>& vecDefaults, const QVector<SOpcType>& vecOverrides)
{
    return opcXmlDoc([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("Types"));
        w.writeDefaultNamespace(kTypesNs);
        const QString strDefault = QStringLiteral("Default"), strExt = QStringLiteral("Extension");
        writeType(w, strDefault, strExt,
                  {QStringLiteral("rels"),
                   QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")});
        writeType(w, strDefault, strExt, {QStringLiteral("xml"), QStringLiteral("application/xml")});
        for (const SOpcType& t : vecDefaults)
            writeType(w, strDefault, strExt, t);
        for (const SOpcType& t : vecOverrides)
            writeType(w, QStringLiteral("Override"), QStringLiteral("PartName"), t);
        w.writeEndElement();
    });
}

QByteArray opcCoreProperties(const QString& strCreator)
{
    return opcXmlDoc([&](QXmlStreamWriter& w) {
        const QString strCp =
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
        const QString strDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
        const QString strDct = QStringLiteral("http://purl.org/dc/terms/");
        const QString strXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        // Declared before the root is started, so the four prefixes land on it. The dcterms prefix
        // has to be this very word, because the xsi:type value below spells it out as plain text.
        w.writeNamespace(strCp, QStringLiteral("cp"));
        w.writeNamespace(strDc, QStringLiteral("dc"));
        w.writeNamespace(strDct, QStringLiteral("dcterms"));
        w.writeNamespace(strXsi, QStringLiteral("xsi"));
        w.writeStartElement(strCp, QStringLiteral("coreProperties"));
        w.writeTextElement(strDc, QStringLiteral("creator"), strCreator);
        // Taken once, so that created and modified are equal. A UTC time in ISO form ends in Z, as
        // in 2024-01-31T10:20:30Z.
        const QString strNow = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (const char* p : {"created", "modified"}) {
            w.writeStartElement(strDct, QLatin1String(p));
            w.writeAttribute(strXsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
            w.writeCharacters(strNow);
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}

QString opcMainPartType(const QString& strPath, const QVector<SOpcType>& vecBySuffix,
                        const QString& strDefault)
{
    // Takes what follows the last dot: "Report.final.XLSX" gives "xlsx". A name without a dot
    // gives an empty suffix and so normally strDefault.
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    for (const SOpcType& t : vecBySuffix)
        if (t.strKey == strSuffix)
            return t.strContentType;
    return strDefault;
}
