// Renders one user guide, written in Markdown, as an A4 PDF at build time:
//   vt_helpgen <font-file> <guide.md> <out.pdf>
// The font file (the program's embedded CJK font) is loaded explicitly, so the
// Chinese guide never depends on the fonts of the build machine. The document's
// title is the guide's first heading. Exits non-zero, naming the cause, when the
// font, the guide or the PDF cannot be had.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {
int fail(const char* pszWhat, const QString& strPath)
{
    std::fprintf(stderr, "vt_helpgen: %s: %s\n", pszWhat, qPrintable(strPath));
    return 1;
}

QString firstHeading(const QString& strMarkdown)
{
    for (const QString& line : strMarkdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("# ")))
            return line.mid(2).trimmed();
    }
    return QString();
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: vt_helpgen <font-file> <guide.md> <out.pdf>\n");
        return 2;
    }
    const QString strFont = QString::fromLocal8Bit(argv[1]);
    const QString strIn = QString::fromLocal8Bit(argv[2]);
    const QString strOut = QString::fromLocal8Bit(argv[3]);

    const QStringList families =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(strFont));
    if (families.isEmpty())
        return fail("font not loaded", strFont);
    QFile in(strIn);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail("guide not readable", strIn);
    const QString strMarkdown = QString::fromUtf8(in.readAll());

    QTextDocument doc;
    doc.setDefaultFont(QFont(families.first(), 11));
    doc.setMarkdown(strMarkdown, QTextDocument::MarkdownDialectGitHub);

    QFile::remove(strOut);
    {
        QPdfWriter writer(strOut);
        writer.setTitle(firstHeading(strMarkdown));
        writer.setCreator(QStringLiteral("Vantrel"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // print() adds its own 2 cm margin and the page numbers.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        doc.print(&writer);
    }
    if (QFileInfo(strOut).size() <= 0)
        return fail("PDF not written", strOut);
    return 0;
}
