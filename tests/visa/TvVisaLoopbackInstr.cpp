// A loopback VXI-11 instrument for scripts (the PyVISA interoperability test):
// prints "VXI11 <core port> <portmapper port>" and serves until stdin closes.
#include "TvVisaTestServers.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    TvVisaTest::CTvTestVxi11Server srv([](const std::string& msg) -> std::string {
        if (msg == "*IDN?\n")
            return "Loopback,VX1,7,1.0\n";
        if (msg.find('?') != std::string::npos)
            return msg;
        return std::string();
    });
    printf("VXI11 %u %u\n", srv.corePort(), srv.portmapperPort());
    fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
