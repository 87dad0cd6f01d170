#pragma once
// Finds the USBTMC devices bound to the kernel's usbtmc driver through sysfs
// (class/usbmisc/usbtmc*). The sysfs and /dev roots can be moved with
// VANTREL_VISA_SYSFS_ROOT and VANTREL_VISA_DEV_ROOT (tests use a fake tree).
#include "visa.h"

#include <string>
#include <vector>

struct STvVisaUsbtmcDevice
{
    std::string strNode; // e.g. /dev/usbtmc0
    ViUInt16 usVid = 0;
    ViUInt16 usPid = 0;
    std::string strSerial;
    ViInt16 sIntfc = 0;
    std::string strManufacturer;
    std::string strProduct;
    std::string rsrcName() const; // "USB0::0x1234::0x5678::SER::INSTR"
};

class CTvVisaUsbtmcEnum
{
public:
    static std::vector<STvVisaUsbtmcDevice> devices();
};
