// FwLoader without a VISA library: a copy of the library in a folder of its
// own, loaded by a process that has no VISA library, refuses to identify and
// to start with -10 and still takes images.

#include "FwTestPackage.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

class TstFwLoaderNoVisa : public QObject
{
    Q_OBJECT

private slots:
    void refusesWithoutVisa();
};

void TstFwLoaderNoVisa::refusesWithoutVisa()
{
    if (dlopen("libvisa32.so", RTLD_NOW | RTLD_NOLOAD) != nullptr)
        QFAIL("this test must not have a VISA library loaded");
    if (void* h = dlopen("libvisa32.so", RTLD_NOW)) {
        dlclose(h);
        QSKIP("a VISA library is installed system-wide");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("libFwLoader.so"));
    QVERIFY(QFile::copy(QStringLiteral(FWLOADER_LIBRARY_FILE), copy));

    QLibrary lib(copy);
    QVERIFY2(lib.load(), qPrintable(lib.errorString()));
    using FnVoid = int (*)();
    using FnDut = int (*)(uint32_t, int);
    using FnData = int (*)(const void*, int);
    auto start = reinterpret_cast<FnVoid>(lib.resolve("DloadUpgradeStart"));
    auto error = reinterpret_cast<FnVoid>(lib.resolve("DloadGetError"));
    auto dut = reinterpret_cast<FnDut>(lib.resolve("DloadSetDutInfo"));
    auto data = reinterpret_cast<FnData>(lib.resolve("DloadSetImageData"));
    QVERIFY(start && error && dut && data);

    const QByteArray pkg = buildFwPackage(9, 1, 100);
    QCOMPARE(data(pkg.constData(), pkg.size()), 0);
    QCOMPARE(error(), 0);
    QCOMPARE(dut(1, 2), -10);
    QCOMPARE(error(), -10);
    QCOMPARE(start(), -10);
    QCOMPARE(error(), -10);
    QVERIFY(dlopen("libvisa32.so", RTLD_NOW | RTLD_NOLOAD) == nullptr);
    QVERIFY(lib.unload());
}

QTEST_APPLESS_MAIN(TstFwLoaderNoVisa)
#include "tst_fwloader_novisa.moc"
