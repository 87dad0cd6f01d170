#pragma once
// Maps an "*IDN?" reply to an instrument code through a table of rows tried in
// order: the first row one of whose texts occurs in the reply (case-sensitive
// substring) gives the code. Each reader keeps its own table.

struct STvFwIdentRow
{
    const char* pszTexts;  // texts joined by '|', e.g. "QZVN120|N120"
    const char* pszUnless; // the row does not count when the reply holds this text; null for none
    int iCode;
};

// The code of the first matching row, iNoMatch when no row matches.
int tvFwIdentify(const char* pszReply, const STvFwIdentRow* pRows, int nRows, int iNoMatch);
