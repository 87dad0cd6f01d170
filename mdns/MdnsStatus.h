#pragma once
// Status codes of the LAN discovery library: 0 is success, failures are these
// negative 32-bit values (and -1 where a caller's text buffer is too small).

#include <QtGlobal>

constexpr qint32 MDNS_OK = 0;
constexpr qint32 MDNS_ERR_BIND = qint32(0xCFFF3001);         // binding the socket failed
constexpr qint32 MDNS_ERR_NULL_POINTER = qint32(0xCFFF3006); // null data, buffer or position
constexpr qint32 MDNS_ERR_EMPTY_DATA = qint32(0xCFFF3008);   // length below 1, or name position 0
constexpr qint32 MDNS_ERR_BUFFER_SIZE = qint32(0xCFFF300A);  // datagram or caller buffer too small
constexpr qint32 MDNS_ERR_PACKET_SHORT = qint32(0xCFFF300C); // 12 bytes or less
constexpr qint32 MDNS_ERR_PACKET_KIND = qint32(0xCFFF300F);  // flags neither query nor response
constexpr qint32 MDNS_ERR_SEND = qint32(0xCFFF3010);         // datagram not written whole
constexpr qint32 MDNS_ERR_NO_INTERFACE = qint32(0xCFFF3013); // no usable IPv4 address
constexpr qint32 MDNS_ERR_PING = qint32(0xCFFF3014);         // the ping command did not start
constexpr qint32 MDNS_ERR_FILE_OPEN = qint32(0xCFFF3018);    // "ServerSrv.txt" did not open
constexpr qint32 MDNS_ERR_NAME_PARSE = qint32(0xCFFF301B);   // malformed or truncated response
