#pragma once

#include <QColor>
#include <QHash>
#include <QString>

// Format of one cell: number format, font, fill, border and alignment. Colours
// are invalid when the cell uses the default (automatic) colour.
struct COfficeCellStyle
{
    QString strNumFmt = QStringLiteral("General"); // number format code as stored in the file
    QString strFontName = QStringLiteral("Calibri");
    double dFontSize = 11.0;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    QColor oFontColor;
    QColor oFillColor;   // solid fill; invalid: none
    QString strBorder;   // line style of all four edges ("thin", ...); empty: none
    QColor oBorderColor; // invalid: automatic
    QString strHAlign;   // "center", "left", ...; empty: general
    QString strVAlign;   // "center", "top", ...; empty: bottom (default)
    bool bWrap = false;

    bool operator==(const COfficeCellStyle& o) const;
    bool operator!=(const COfficeCellStyle& o) const { return !(*this == o); }
};

uint qHash(const COfficeCellStyle& o, uint uSeed = 0);
