// libFuzzer target for the decoders that take instrument replies as they come:
// the IEEE 488.2 block decoder and the sensor EEPROM decoders. The input is the
// reply; its first byte picks the decoder and a capacity.

#include "CIeeeBlock.h"
#include "TvPmSensEeprom.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t sel = data[0];
    // Exact-size copy of the reply: any read past it is caught.
    std::vector<char> reply(data + 1, data + size);
    const int len = static_cast<int>(reply.size());
    const char* p = reply.empty() ? nullptr : reply.data();

    switch (sel & 3) {
    case 0: {
        int cap = sel >> 2; // 0..63 values
        std::vector<double> values(static_cast<size_t>(cap) + 1);
        int n = cap;
        int ret = CIeeeBlock::Block2FloatData(p, len, values.data(), n, (sel >> 2) & 1);
        if (ret == EIBE_CAPACITY) {
            if (n < cap || n > len / 4)
                __builtin_trap(); // the need reported must fit the data received
            values.assign(static_cast<size_t>(n), 0.0);
            ret = CIeeeBlock::Block2FloatData(p, len, values.data(), n, (sel >> 3) & 1);
            if (ret != 0)
                __builtin_trap();
        }
        break;
    }
    case 1: {
        M_S_SENS_EEPROM_HEADER header;
        SHeadBlockStruct head;
        tagCalFactor calf;
        std::memset(&header, 0, sizeof header);
        AnalyseSenEepromReply(p, len, header, head, calf);
        break;
    }
    default: {
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        M_S_SENS_EEPROM_HEADER header;
        SHeadBlockStruct head;
        tagCalFactor calf;
        AnalyseSenHeader(header, u, len);
        AnalyseSenTitle(head, u, len);
        AnalyseSenCalF(calf, u, len);
        break;
    }
    }
    return 0;
}
