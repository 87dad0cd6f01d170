/*
 * Compares and hashes whole cell styles so that they can serve as hash keys. Both functions cover
 * the same fields; one that was hashed but not compared would give equal styles different hashes
 * and break lookups.
 */
#include "COfficeCellStyle.h"

bool COfficeCellStyle::operator==(const COfficeCellStyle& o) const
{
    return strNumFmt == o.strNumFmt && strFontName == o.strFontName && dFontSize == o.dFontSize &&
           bBold == o.bBold && bItalic == o.bItalic && bUnderline == o.bUnderline &&
           oFontColor == o.oFontColor && oFillColor == o.oFillColor && strBorder == o.strBorder &&
           oBorderColor == o.oBorderColor && strHAlign == o.strHAlign && strVAlign == o.strVAlign &&
           bWrap == o.bWrap;
}

uint qHash(const COfficeCellStyle& o, uint uSeed)
{
    uint h = ::qHash(o.strNumFmt, uSeed) ^ ::qHash(o.strFontName, uSeed) ^ ::qHash(o.dFontSize, uSeed);
    h = h * 31 + (o.bBold ? 1 : 0) + (o.bItalic ? 2 : 0) + (o.bUnderline ? 4 : 0) + (o.bWrap ? 8 : 0);
    h = h * 31 + (o.oFontColor.isValid() ? o.oFontColor.rgba() : 0);
    h = h * 31 + (o.oFillColor.isValid() ? o.oFillColor.rgba() : 0);
    h = h * 31 + (o.oBorderColor.isValid() ? o.oBorderColor.rgba() : 0);
    // The shift keeps equal alignments, such as "center" in both directions, from cancelling out
    // under XOR.
    return h ^ ::qHash(o.strBorder, uSeed) ^ ::qHash(o.strHAlign, uSeed) ^ (::qHash(o.strVAlign, uSeed) << 1);
}
