#pragma once
// What the program's firmware upgrade knows of the instruments: the result
// codes of an upgrade, the device type codes, the identification of "*IDN?"
// replies and the firmware package table.

#include <QMap>
#include <QString>

// Result of an upgrade step: 0, one of the codes below, or a negated VISA
// status. 1 to 5 are the package check's own codes.
typedef int DOWN_ERROR;
enum EDownError
{
    DOWN_ERR_FILE_SMALL = 1, // not longer than 120 bytes (or shorter than its header form)
    DOWN_ERR_FORMAT = 3,     // check word, component table, or a type the package table refuses
    DOWN_ERR_LENGTH = 4,     // file length differs from header plus component lengths
    DOWN_ERR_CHECKSUM = 5,   // a component sum or the header sum differs
    DOWN_ERR_MISMATCH = 6,   // the package is for another instrument
    DOWN_ERR_NO_FILE = 7,    // no file name, or the file cannot be opened or read
    DOWN_ERR_FILE_NAME = 8,  // identification only: the file name lacks the model code
    DOWN_ERR_STOPPED = 11,   // stopped on request before the download ended ("other error")
};

// Device types, of the instrument (from identification) and of a package
// (its header's device field).
enum EPmDevType
{
    EPDT_NO_REPLY = -1,
    EPDT_N120 = 0,
    EPDT_N110 = 1,
    EPDT_N310 = 2,
    EPDT_N510 = 3,
    EPDT_R31X = 4,
    EPDT_N160 = 5,
    EPDT_N130 = 6,
    EPDT_N170 = 7,
    EPDT_N410 = 8,
    EPDT_R314 = 9,
    EPDT_R304 = 10,
    EPDT_N180 = 11,
    EPDT_R315 = 12,
    EPDT_N130Q = 13, // packages of this type carry the long header
    EPDT_N150 = 14,
    EPDT_N140Q = 15,
    EPDT_R324 = 16,
    EPDT_R325 = 17,
    EPDT_R326 = 18,
    EPDT_R317 = 19,
    EPDT_UNKNOWN = 20,
    EPDT_R313X = 100,
    EPDT_R316 = 101,
};

// One row of the package table: the component types a device type accepts
// (each with a component file name), the package's file name and the model
// code that the package file's name must hold.
struct SUpgradePackage
{
    QMap<quint32, QString> mapCompFiles;
    QString strPackageName;
    QString strModelCode;
};

// Device type -> package row; a type without a row accepts nothing and has no
// model code.
extern const QMap<int, SUpgradePackage> g_mapUpgradePackages;

// Device type of an identification reply (a zero-terminated text).
int tvPmDevTypeOfReply(const char* pszReply);
