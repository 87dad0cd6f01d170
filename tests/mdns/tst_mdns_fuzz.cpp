// libFuzzer target for what the discovery client does with a received
// datagram: the datagram sorter and response parser (with the merge into the
// found list) and the DNS name reader. The first input byte picks the entry;
// the rest is the datagram.

#include "CMdnsPacket.h"
#include "CMdnsParser.h"
#include "CMdnsServerList.h"
#include "MdnsLock.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    if (size < 3 || size > 9001)
        return 0;
    const uint8_t sel = data[0];
    const int start = (data[1] << 8) | data[2];
    // Exact-size copy of the datagram: any read past it is caught.
    std::vector<char> dgram(data + 3, data + size);
    const int len = int(dgram.size());
    const char* p = dgram.empty() ? nullptr : dgram.data();

    if ((sel & 1) == 0) {
        CMdnsServerList list{QString()}; // no file
        CMdnsParser parser(list);
        parser.checkPacket(p, len);
        QMutexLocker lock(&g_csServerList);
        for (const SMdnsServer& s : list.serversHeld()) {
            // Only instrument host names join the list, and addresses are four numbers.
            if (!CMdnsServerList::isInstrumentHostName(s.strHostName) || s.usValid != 1)
                __builtin_trap();
            if (!s.strIpAddr.isEmpty() && s.strIpAddr.count('.') != 3)
                __builtin_trap();
            // No text that goes into the list file carries a line end or another control byte.
            for (const QByteArray* t : {&s.strHostName, &s.strTxtVers, &s.strManufacturer, &s.strModel,
                                        &s.strSerialNumber, &s.strFirmwareVersion}) {
                if (CMdnsPacket::controlByteAt(t->constData(), t->size()) >= 0)
                    __builtin_trap();
            }
        }
        // The list stays bounded, and pairs exist only for listed instruments.
        if (list.serversHeld().size() > CMdnsServerList::kMaxServers ||
            list.expandInfosHeld().size() > list.serversHeld().size())
            __builtin_trap();
    } else {
        int pos = start;
        const QByteArray name = CMdnsPacket::readName(p, len, &pos);
        // The position never leaves the datagram or goes back, and a name
        // with labels moves it (a refused one leaves it alone; a name of dots
        // only comes back empty, moved).
        if (pos != start && (pos < start || pos >= len))
            __builtin_trap();
        if (!name.isEmpty() && pos == start)
            __builtin_trap();
        if (name.size() > CMdnsPacket::kMaxName - 1)
            __builtin_trap(); // 255 bytes on the wire at most
    }
    return 0;
}
