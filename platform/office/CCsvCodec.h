#pragma once

#include "COfficeSheet.h"
#include "OfficeStatus.h"

// Comma-separated files as one sheet: RFC 4180 quoting, UTF-8 (a byte order
// mark is skipped; text that is not UTF-8 is read as GB18030), fields that are
// plain numbers become numbers.
namespace CCsvCodec {
SOfficeResult read(const QString& strPath, COfficeSheet& oSheet);
// Writes the sheet from A1 to its last used cell, UTF-8, CRLF line ends.
SOfficeResult write(const QString& strPath, const COfficeSheet& oSheet);
QString formatNumber(double d);
} // namespace CCsvCodec
