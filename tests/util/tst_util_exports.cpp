// What the shared library exports: the functions and the class its users
// call, and none of its internal helpers. Also links the library the way its
// users do and calls through it.

#include "pmtv.h"

#include <QLibrary>
#include <QProcess>
#include <QtTest>

#include <cstring>

namespace {

// Itanium C++ ABI names of the exported functions and the class constructor.
const char* const kExported[] = {
    "_Z10M_CheckIdnPKc",
    "_Z10M_RemoveLfPc",
    "_Z10M_UROUND16d",
    "_Z10M_UROUND32d",
    "_Z10M_dBm2dBuVd",
    "_Z10M_dBuV2dBmd",
    "_Z10Write2FilePKcS0_S0_ii",
    "_Z11M_CloseFilePP8_IO_FILE",
    "_Z11M_Real64Cmpdd",
    "_Z11M_splitpathPKcPcS1_",
    "_Z12M_CheckValidRdii",
    "_Z12M_ExtractIdnPcPKc",
    "_Z12M_GetFileLenP8_IO_FILEPi",
    "_Z12M_IsBigMontht",
    "_Z12M_IsLeapYeart",
    "_Z12M_Write2FilePKcS0_S0_ii",
    "_Z13M_CalChecksumPKhj",
    "_Z13M_ReadBinFilePKcPvRj",
    "_Z14M_CheckIpValidPKci",
    "_Z14M_DivideSuffixPcS_j",
    "_Z14M_ExtractUsbIdPKcPtS1_Pcj",
    "_Z14M_Int2FomatStrPcjx",
    "_Z14M_TimeToStringPcRjdPKciPi",
    "_Z14M_WriteBinFilePKcPKvji",
    "_Z14ParseScpiErrorPKcPiPcj",
    "_Z15M_CheckValidityddd",
    "_Z15M_CheckValidityiii",
    "_Z15M_CheckValidityxxx",
    "_Z15M_ComputeChksumPhPKhi",
    "_Z15M_IsReal64Equaldd",
    "_Z16M_PPA_Write2FilePcS_PKcm",
    "_Z17M_CheckValidityExd6SRangeIdE",
    "_Z17M_CheckValidityExi6SRangeIiE",
    "_Z17M_CheckValidityExj6SRangeIjE",
    "_Z17M_CstringToDoubleRK7QStringPd",
    "_Z17M_DBCcase2SBCcasePc",
    "_Z17M_KillSpecialCharPc",
    "_Z17M_RoundToDecimalsdi",
    "_Z17M_SingleToDecimalf",
    "_Z18M_KillBlockCommentPciRi",
    "_Z18M_String2BlockDataPvjPKvj",
    "_Z19M_CheckDateValidityttt",
    "_Z19M_IsStringPrintablePKcj",
    "_Z19M_Ratio2ScpiOutDatadi",
    "_Z20M_String2BlockDataExPvjPKvj",
    "_Z21M_EraseExtraWhiteCharPc",
    "_Z21M_LinuxCheckFileExistPKcPc",
    "_Z23M_LinearDecimalToStringPcRjdPKciPi",
    "_Z23M_ShowPowerByResolutionPcjS_jdii",
    "_Z23M_ShowRatioByResolutionPcjS_jdiii",
    "_Z24M_LinearDecimalToString1PcRjdPKciiiPi",
    "_Z25M_GetFileNameFromFullPathPKcPcj",
    "_Z25M_ShowPercentByResolutionPcjS_jdi",
    "_Z26M_ShowUnitlessByResolutionPcjS_jdi",
    "_Z27M_DivideRealData2DegreeDatadiPdPi",
    "_Z28M_SerialString2NumericNumberPKcPx",
    "_Z32M_NumericSerialNumber2CodeStringPcixi",
    "_Z34M_NumericSerialNumber2CodeStringExPciPKci",
    "_Z37M_LinearDecimalToStringByResolutionExPcRjS_S0_dPKciPi",
    "_Z6M_V2mWd",
    "_Z6M_mW2Vd",
    "_Z7M_V2dBmd",
    "_Z7M_dBm2Vd",
    "_Z8M_MfopenPP8_IO_FILEPKcS3_",
    "_Z8M_V2dBuVd",
    "_Z8M_dBm2mWd",
    "_Z8M_mW2dBmd",
    "_Z9M_ROUND16d",
    "_Z9M_ROUND32d",
    "_Z9M_ROUND64d",
    "_Z9M_dBuV2mWd",
    "_Z9M_mW2dBuVd",
    "_ZN5CPmtvC1Ev",
    "_ZN5CPmtvC2Ev",
};

// Internal helpers that must stay hidden.
const char* const kHidden[] = {
    "_Z12M_FileExistsPKc",
    "_Z12M_SafeStrCatPcjPKc",
    "_Z12M_StrToLowerPPc",
    "_Z12M_StrToUpperPPc",
    "_Z12M_THzText2Hz7QStringPd",
    "_Z13M_SafeStrCopyPcjPKc",
    "_Z13M_SaveBinFilePKcS0_i",
    "_Z14M_StepDateTimePtS_S_S_S_S_ji",
    "_Z18M_ScpiInData2Powerdi",
    "_Z18M_ScpiInData2Ratiodi",
    "_Z19M_BuildCaseVariantsPKcPPcPi",
    "_Z19M_FormatEngineeringdP8SEngTextjiiPKcS2_iiPi",
    "_Z19M_Power2ScpiOutDatadi",
    "_Z20M_DoubleCaseVariantsPPciiPi",
    "_Z26M_SerialString2NumericTextPKcPci",
    "_Z35M_LinearDecimalToStringByResolutionPvPjdPKciPi",
    "_Z8M_dBuV2Vd",
    "g_dateTimeLimits",
};

} // namespace

// Loads the built library through QLibrary in initTestCase, which QtTest runs ahead of the other
// slots, and asks it for each listed name. Two tests look names up one by one, nothingElseExported
// reads the whole symbol table with nm, and callsThroughImportTable uses the normal link to the
// library instead of m_lib.
class TstUtilExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exported_data();
    void exported();
    void hidden_data();
    void hidden();
    void nothingElseExported();
    void callsThroughImportTable();
    void cleanupTestCase();

private:
    QLibrary m_lib;
};

// A failure here makes QtTest leave out the remaining tests, which could not resolve anything
// without the loaded library. PMTV_LIBRARY_FILE has to be a string literal, as QStringLiteral
// needs one.
void TstUtilExports::initTestCase()
{
    m_lib.setFileName(QStringLiteral(PMTV_LIBRARY_FILE));
    QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
}

void TstUtilExports::exported_data()
{
    QTest::addColumn<QByteArray>("symbol");
    // The mangled name doubles as the row name, so a failing row says which symbol is missing.
    for (const char* s : kExported) {
        QTest::newRow(s) << QByteArray(s);
    }
}

void TstUtilExports::exported()
{
    QFETCH(QByteArray, symbol);
    // Mangled names include the parameter types, so a changed signature fails here just like a
    // removed function.
    QVERIFY(m_lib.resolve(symbol.constData()) != nullptr);
}

void TstUtilExports::hidden_data()
{
    QTest::addColumn<QByteArray>("symbol");
    // A misspelt name resolves to null too, so the entries have to match the real mangled names
    // for the check to mean anything.
    for (const char* s : kHidden) {
        QTest::newRow(s) << QByteArray(s);
    }
}

void TstUtilExports::hidden()
{
    QFETCH(QByteArray, symbol);
    QVERIFY(m_lib.resolve(symbol.constData()) == nullptr);
}

void TstUtilExports::nothingElseExported()
{
    // The dynamic symbol table as the loader sees it: every defined symbol
    // must be one of the interface (the standard library's template
    // instantiations used inside, for one, must not leak out).
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(PMTV_LIBRARY_FILE)});
    // Without nm the test is skipped, not failed, as there is no listing to compare.
    if (!nm.waitForStarted()) {
        QSKIP("nm is not available");
    }
    // The process must have ended before its exit code and full output are read.
    QVERIFY(nm.waitForFinished());
    QCOMPARE(nm.exitCode(), 0);
    QSet<QByteArray> allowed;
    for (const char* s : kExported) {
        allowed.insert(QByteArray(s));
    }
    // Symbols every linker defines in a shared object.
    for (const char* s : {"_init", "_fini", "_edata", "_end", "__bss_start"}) {
        allowed.insert(QByteArray(s));
    }
    // Names are collected first, so that one run reports every extra symbol.
    QStringList extra;
    int count = 0;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        // A line holds an address, a type letter and the name, so the name is the last field. The
        // empty piece after the final newline has one field and is dropped below.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2) {
            continue;
        }
        ++count;
        QByteArray name = fields.last();
        const int at = name.indexOf('@'); // a version suffix, if any
        if (at > 0) {
            name.truncate(at);
        }
        if (!allowed.contains(name)) {
            extra << QString::fromLatin1(name);
        }
    }
    // Guards against an empty or cut-off listing, which would have no extra names and pass
    // unnoticed.
    QVERIFY(count >= static_cast<int>(sizeof kExported / sizeof kExported[0]));
    QVERIFY2(extra.isEmpty(), qPrintable(extra.join(QLatin1Char(' '))));
}

void TstUtilExports::callsThroughImportTable()
{
    // Constructing the object needs the exported CPmtv constructor at link time, so the
    // declaration alone is a check.
    CPmtv object;
    Q_UNUSED(object);
    QCOMPARE(M_mW2dBm(1.0), 0.0);
    char num[256];
    char unit[256];
    // Number and unit land in separate buffers, each passed with its size: 0.001234 becomes 1.23
    // and mW.
    QCOMPARE(M_ShowPowerByResolution(num, sizeof num, unit, sizeof unit, 0.001234, 1, 3), 1);
    QCOMPARE(QByteArray(num), QByteArray("1.23"));
    QCOMPARE(QByteArray(unit), QByteArray("mW"));
    // An array, not a literal, since M_RemoveLf takes a pointer to non-const text.
    char reply[] = "1.5E-3\n";
    QCOMPARE(QByteArray(M_RemoveLf(reply)), QByteArray("1.5E-3"));
}

void TstUtilExports::cleanupTestCase()
{
    // Gives back the reference taken by load() in initTestCase.
    m_lib.unload();
}

QTEST_APPLESS_MAIN(TstUtilExports)
#include "tst_util_exports.moc"
