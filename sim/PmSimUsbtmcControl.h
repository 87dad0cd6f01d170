#pragma once
// The control requests of a simulated USBTMC device. A pseudo-terminal carries
// only bytes; the kernel driver's control requests (status byte, clear) reach
// the simulator over a Unix socket in the abstract namespace named after the
// terminal's device path, one request byte in, one status and one value byte out.

#include <string>

namespace PmSimUsbtmcControl {
const char g_cReadStb = 'S'; // answer: status 0, the status byte
const char g_cClear = 'C';   // answer: status 0, 0 (input and pending replies dropped)
const char g_cSetting = 'T'; // a time-out, termination or end setting: status 0, 0
const char g_cStatusOk = 0;
const char g_cStatusRefused = 1;

// Socket address (after its leading zero byte) of the device on this terminal.
inline std::string abstractName(const std::string& strTerminal)
{
    return "vantrel-pmsim-usbtmc:" + strTerminal;
}
} // namespace PmSimUsbtmcControl
