// FwLoader's own rules: the model an identification reply gives, the header
// form and component types of each model, and block size and timing by the
// caller's instrument type.

#include "CImageVerifier.h"
#include "DloadTables.h"
#include "FwTestPackage.h"

#include <QtTest>

// Checks three lookup rules by direct calls, with no instrument and no VISA session: reply text to
// model number, instrument type to block size and timing, and package bytes to a verdict, a model
// and a component type check. Qt Test calls the slot ending in _data first, then runs its partner
// once per row. The two are linked by column name, so a renamed column needs the same change in
// QFETCH or QTEST. Rows share no state.
class TstFwLoaderTables : public QObject
{
    Q_OBJECT

private slots:
    void identification_data();
    void identification();
    void timing_data();
    void timing();
    void verification_data();
    void verification();
};

void TstFwLoaderTables::identification_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("model");
    QTest::newRow("N120") << QByteArray("Tarvek,QZVN120,SN1,1.0") << 0;
    QTest::newRow("N130Q matches N130 first") << QByteArray("Tarvek,N130Q,SN1,1.0") << 6;
    QTest::newRow("N170") << QByteArray("x,N170,y") << 7;
    QTest::newRow("N450") << QByteArray("x,N450,y") << 8;
    QTest::newRow("QZVN110") << QByteArray("x,QZVN110,y") << 1;
    // With its prefix this name gives 1 in the row above, so the prefix is part of what must
    // match; without it the reply falls through to 14.
    QTest::newRow("N110 without the brand prefix") << QByteArray("x,N110,y") << 14;
    QTest::newRow("N310") << QByteArray("x,N310,y") << 2;
    QTest::newRow("N160") << QByteArray("x,N160,y") << 5;
    QTest::newRow("QZVN510") << QByteArray("x,QZVN510,y") << 3;
    QTest::newRow("R313K variant") << QByteArray("x,R313K,y") << 12;
    QTest::newRow("R313W") << QByteArray("x,R313W,y") << 12;
    // This reply also contains R313W, which alone gives 12, so the longer text has to win.
    QTest::newRow("QZVR313W") << QByteArray("x,QZVR313W,y") << 4;
    QTest::newRow("R312") << QByteArray("x,R312,y") << 4;
    QTest::newRow("R302T") << QByteArray("x,R302T,y") << 4;
    QTest::newRow("R314") << QByteArray("Tarvek Technology,R314Q,ZKPR014001,2.3.1") << 9;
    QTest::newRow("R304") << QByteArray("x,R304D,y") << 12;
    QTest::newRow("R315") << QByteArray("x,R315,y") << 12;
    QTest::newRow("R301") << QByteArray("x,R301,y") << 12;
    QTest::newRow("N180") << QByteArray("x,N180,y") << 11;
    QTest::newRow("R324") << QByteArray("x,R324,y") << 16;
    QTest::newRow("R325") << QByteArray("x,R325,y") << 17;
    QTest::newRow("R326") << QByteArray("x,R326,y") << 18;
    // 14 is the result when nothing matches. An empty reply and lower-case text end there too, so
    // the match is case-sensitive.
    QTest::newRow("N150 has no row") << QByteArray("x,N150,y") << 14;
    QTest::newRow("R317 has no row") << QByteArray("x,R317,y") << 14;
    QTest::newRow("empty reply") << QByteArray("") << 14;
    QTest::newRow("lower case") << QByteArray("x,r314,y") << 14;
}

void TstFwLoaderTables::identification()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, model);
    QCOMPARE(dloadModelOfReply(reply.constData()), model);
}

void TstFwLoaderTables::timing_data()
{
    QTest::addColumn<int>("dutType");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("firstPause");
    QTest::newRow("2") << 2 << 60000 << 100 << 1 << 0;
    QTest::newRow("3") << 3 << 60000 << 100 << 20 << 0;
    QTest::newRow("4") << 4 << 16000 << 300 << 1 << 0;
    QTest::newRow("5") << 5 << 16000 << 300 << 1 << 0;
    // In this table only type 6 has a first pause. Its 64-byte blocks split a 1,000-byte package
    // into 16 commands, where 60,000-byte blocks need one.
    QTest::newRow("6") << 6 << 64 << 300 << 1 << 300;
    // The types tried outside 2 to 6 share one fallback: the block size of type 2 with the longer
    // settle time of type 4.
    QTest::newRow("0") << 0 << 60000 << 300 << 1 << 0;
    QTest::newRow("-1") << -1 << 60000 << 300 << 1 << 0;
    QTest::newRow("7") << 7 << 60000 << 300 << 1 << 0;
}

void TstFwLoaderTables::timing()
{
    QFETCH(int, dutType);
    const SDloadTiming t = dloadTiming(dutType);
    QTEST(t.iBlockSize, "block");
    QTEST(t.iSettleTicks, "ticks");
    QTEST(t.iWritePauseMs, "pause");
    QTEST(t.iFirstPauseMs, "firstPause");
}

void TstFwLoaderTables::verification_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("typesOk");

    // Builds one 20-byte component per listed type, filled with the type's low byte, so 256, 512
    // and 1024 all give zero bytes. The rows differ in header size, model and types, not in
    // meaningful content.
    auto pkg = [](int iHeader, int16_t sModel, QList<uint32_t> types) {
        SFwTestPackageSpec spec;
        spec.iHeaderSize = iHeader;
        spec.sDevType = sModel;
        for (uint32_t t : types)
            spec.listComps.append({t, QByteArray(20, char(t))});
        return buildFwPackage(spec);
    };
    QTest::newRow("model 0, its four types") << pkg(120, 0, {1, 2, 4, 8}) << 0 << 0 << true;
    QTest::newRow("model 1 takes only type 8") << pkg(120, 1, {8}) << 0 << 1 << true;
    // Result 0 with typesOk false means an intact package holding a component its model does not
    // take. A caller has to look at both outputs before it accepts an image.
    QTest::newRow("model 1 with type 1") << pkg(120, 1, {1}) << 0 << 1 << false;
    QTest::newRow("model 6 with type 1024, medium header") << pkg(136, 6, {1, 1024}) << 0 << 6 << true;
    // Read in its model's medium form, a standard package's lengths do not add up.
    QTest::newRow("model 6 in the standard header") << pkg(120, 6, {1, 1024}) << 4 << -1 << false;
    QTest::newRow("model 5, five components") << pkg(136, 5, {1, 2, 4, 8, 16}) << 0 << 5 << true;
    QTest::newRow("model 11 medium") << pkg(136, 11, {1, 64, 128, 256, 512}) << 0 << 11 << true;
    QTest::newRow("model 7 medium, type 32 not its own") << pkg(136, 7, {1, 32}) << 0 << 7 << false;
    QTest::newRow("model 15, eight types but four entries") << pkg(120, 15, {64, 128}) << 0 << 15 << true;
    QTest::newRow("model 16 with type 2048") << pkg(120, 16, {1, 2048}) << 0 << 16 << false;
    // 3 is bits 1 and 2 together. Model 9 takes type 1, so a test for any shared bit would let 3
    // through; the whole value has to be a permitted type.
    QTest::newRow("model 9 with a type not a single bit") << pkg(120, 9, {3}) << 0 << 9 << false;
    // 19 and -1 lie just past the two ends of the model range, and 32767 is the largest value the
    // int16_t field holds. Each ends with 3 and gives no model.
    QTest::newRow("model index 19") << pkg(120, 19, {1}) << 3 << -1 << false;
    QTest::newRow("model index -1") << pkg(120, -1, {1}) << 3 << -1 << false;
    QTest::newRow("model index 32767") << pkg(120, 32767, {1}) << 3 << -1 << false;
    QTest::newRow("120 bytes") << pkg(120, 0, {1}).left(120) << 1 << -1 << false;
}

void TstFwLoaderTables::verification()
{
    QFETCH(QByteArray, package);
    QFETCH(int, result);
    CImageVerifier verifier;
    int iModel = -1;
    bool bTypesOk = false;
    const QByteArray before = package;
    QCOMPARE(verifier.verifyImage(reinterpret_cast<const uint8_t*>(package.constData()),
                                  size_t(package.size()), &iModel, &bTypesOk),
             result);
    QTEST(iModel, "model");
    QTEST(bTypesOk, "typesOk");
    QCOMPARE(package, before);
}

QTEST_APPLESS_MAIN(TstFwLoaderTables)
#include "tst_fwloader_tables.moc"
