#pragma once
// One instrument found on the local network, and the extra-information pair
// kept per address. Both cross from the library to the program by value; the
// texts are bytes as they came from the network (UTF-8 as a rule).

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

struct SMdnsServer
{
    quint16 usValid = 0;           // 1 for every record in a list
    QByteArray strHostName;        // owner of the A record, e.g. inst123.local
    QByteArray strIpAddr;          // dotted IPv4 text; records merge by it
    QByteArray strReserved;        // always empty
    QByteArray strTxtVers;         // TXT "txtvers="
    QByteArray strManufacturer;    // TXT "Manufacturer="
    QByteArray strModel;           // TXT "Model="
    QByteArray strSerialNumber;    // TXT "SerialNumber="
    QByteArray strFirmwareVersion; // TXT "FirmwareVersion="
    quint16 usLxiFound = 0;
    quint16 usLxiPort = 80;
    quint16 usVxi11Found = 0;
    quint16 usVxi11Port = 111;
    quint16 usHislipFound = 0;
    quint16 usHislipPort = 4880;
    quint16 usScpiRawFound = 0;
    quint16 usScpiRawPort = 1; // from the "_scpi-raw" SRV record; 1 when none was seen
};

// An instrument's address text and the value of its TXT key "ExpandInfo=".
struct SMdnsExpandInfo
{
    QByteArray strIpAddr;
    QByteArray strExpandInfo;
};

using TMdnsServerList = QVector<SMdnsServer>;
using TMdnsExpandInfoList = QVector<SMdnsExpandInfo>;
