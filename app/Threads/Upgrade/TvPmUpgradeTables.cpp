/*
 * Holds the two tables that tie instruments to firmware packages. tvPmDevTypeOfReply() turns an
 * "*IDN?" reply into a device type by means of the identification rows; that type is then the key
 * into g_mapUpgradePackages, which gives the model code expected in the file name and the
 * component types a package may contain. A new model needs an entry in both tables, or its
 * packages are refused.
 */
#include "TvPmUpgradeTables.h"

#include "TvFwIdentify.h"

namespace {

// Several rows may lead to one type: R301 is treated as EPDT_R315 and so takes the R315 package.
// Patterns overlap, as R313 in the EPDT_R31X row is also the start of R313K in an earlier one, so
// check how tvFwIdentify() searches before moving or shortening entries.
const STvFwIdentRow s_aIdentRows[] = {
    {"QZVN120|N120", nullptr, EPDT_N120},
    {"QZVN130|N130", nullptr, EPDT_N130},
    {"QZVN170|N170", nullptr, EPDT_N170},
    {"QZVN410|N410KK|N410KM|N410QK|N410SK|N410TK|N410TM|N410VK|N410JK|N410|N420|N430|N440|N450|N460", nullptr,
     EPDT_N410},
    {"QZVN110", nullptr, EPDT_N110},
    {"QZVN310|N310", nullptr, EPDT_N310},
    {"QZVN160|N160", nullptr, EPDT_N160},
    {"QZVN510", nullptr, EPDT_N510},
    {"QZVN150", nullptr, EPDT_N150},
    {"R313K|R313M|R313Q|R313S|R313T|R313UK|R313Y|R313QZ", nullptr, EPDT_R313X},
    {"R313W", "QZVR313W", EPDT_R313X},
    {"QZVR310|QZVR311|QZVR312|QZVR313W|QZVR313|QZVR302K|QZVR302Q|QZVR302S|QZVR302T|QZVR302V|QZVR321|R310|"
     "R311|"
     "R312|R313|R302K|R302Q|R302S|R302T|R302V|R321",
     nullptr, EPDT_R31X},
    {"R314", nullptr, EPDT_R314},
    {"R315", nullptr, EPDT_R315},
    {"R304", nullptr, EPDT_R304},
    {"R301", nullptr, EPDT_R315},
    {"N180", nullptr, EPDT_N180},
    {"R324", nullptr, EPDT_R324},
    {"R325", nullptr, EPDT_R325},
    {"R326", nullptr, EPDT_R326},
    {"N140Q", nullptr, EPDT_N140Q},
    {"R317", nullptr, EPDT_R317},
    {"R316", nullptr, EPDT_R316},
};

// A row with our own file names: "<model>.dpm" and "<model>_<type>.bin".
SUpgradePackage row(const char* pszModel, std::initializer_list<quint32> types)
{
    // For "N110" with types 1 and 4 this gives "N110.dpm", "N110_1.bin" and "N110_4.bin". The
    // map's keys are what the component check looks up.
    SUpgradePackage p;
    p.strModelCode = QString::fromLatin1(pszModel);
    p.strPackageName = p.strModelCode + QStringLiteral(".dpm");
    for (quint32 t : types)
        p.mapCompFiles.insert(t, QStringLiteral("%1_%2.bin").arg(p.strModelCode).arg(t));
    return p;
}

QMap<int, SUpgradePackage> buildPackageTable()
{
    QMap<int, SUpgradePackage> m;
    m.insert(EPDT_N120, row("N120", {1, 2, 4, 8}));
    m.insert(EPDT_N110, row("N110", {1, 4}));
    m.insert(EPDT_N310, row("N310", {1, 2, 4}));
    m.insert(EPDT_N510, row("N510", {8}));
    // The code is matched literally and with case: "R31x.dpm" contains it, "R312.dpm" does not and
    // makes identifyDevice() return DOWN_ERR_FILE_NAME.
    m.insert(EPDT_R31X, row("R31x", {8}));
    m.insert(EPDT_N160, row("N160", {1, 2, 4, 8, 16}));
    m.insert(EPDT_N130, row("N130", {1, 2, 4, 8, 32, 1024}));
    m.insert(EPDT_N170, row("N170", {1, 2, 4, 8, 16}));
    m.insert(EPDT_N410, row("N410", {1, 4}));
    m.insert(EPDT_R314, row("R314", {1}));
    m.insert(EPDT_R304, row("R304", {1}));
    m.insert(EPDT_N180, row("N180", {1, 64, 128, 256, 512}));
    m.insert(EPDT_R315, row("R315", {1}));
    m.insert(EPDT_N130Q, row("pm1", {1}));
    m.insert(EPDT_N150, row("N150", {1}));
    m.insert(EPDT_N140Q, row("N130Q", {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 8192, 16384, 32768, 65536,
                                       131072, 262144, 524288, 600000, 600001}));
    m.insert(EPDT_R324, row("R324", {1, 8, 32, 256, 2048, 4096, 8192, 16384}));
    m.insert(EPDT_R325, row("R325", {1, 8, 32, 256, 1024, 4096, 8192, 16384}));
    m.insert(EPDT_R326, row("R326", {1, 8, 32, 256, 2048, 4096, 8192, 16384}));
    m.insert(EPDT_R317, row("R317", {1}));
    m.insert(EPDT_R313X, row("R313", {1}));
    m.insert(EPDT_R316, row("R316", {1}));
    return m;
}

} // namespace

// Filled during static initialization, so static objects of other source files must not read it in
// their constructors. Look entries up with value(), which returns a default package for a missing
// type.
const QMap<int, SUpgradePackage> g_mapUpgradePackages = buildPackageTable();

int tvPmDevTypeOfReply(const char* pszReply)
{
    // A missing or empty reply is kept apart from a reply that names no listed model, for which
    // EPDT_UNKNOWN is passed below. The row count comes from the array's size, so added rows need
    // no other change.
    if (pszReply == nullptr || pszReply[0] == '\0')
        return EPDT_NO_REPLY;
    return tvFwIdentify(pszReply, s_aIdentRows, int(sizeof s_aIdentRows / sizeof s_aIdentRows[0]),
                        EPDT_UNKNOWN);
}
