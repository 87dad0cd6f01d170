// The numeric readout: value, unit and extreme texts by unit, resolution and
// value class; the captions of its inputs (gated, difference, ratio,
// directional); the state marks and the limit query; the lamp; following the
// host's current measurement and a single trigger; the language switch; the
// text fitting at every size; and a reading that came from a simulated
// instrument through the driver.

#include "CDriverFixture.h"
#include "CTvPmPilotLamp.h"
#include "CTvPmPowerView.h"
#include "CTvPmReadoutLabel.h"
#include "CoreHandTable.h"
#include "DisplayTestSupport.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QtTest>

#include <memory>

namespace {

// Host 0: a peak power meter with a trace channel (type 2) at position 0, a
// channel of type 5 at position 1 and an average sensor (type 3) at position 2.
// Host 1: a directional instrument (host type 7).
constexpr int kPeakHost = 0;
// Both numbers are passed as the host argument of settings, stored readings and fake measurements,
// so they must match what init() gives addHandHost.
constexpr int kDirHost = 1;

} // namespace

// Qt Test runs init() and cleanup() around each data row, so no row sees the settings or readings
// of another. Most cases fill the core and the fake settings, call makeView(), run one display
// step with readData() and then compare label texts.
class TstDisplayReadout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valueTexts_data();
    void valueTexts();
    void readoutTexts_data();
    void readoutTexts();
    void captions_data();
    void captions();
    void directionCaptionsInEnglish_data();
    void directionCaptionsInEnglish();
    void marks_data();
    void marks();
    void frequencyAndMeasurement();
    void unboundReadoutKeepsFirstTexts();
    void lamp_data();
    void lamp();
    void lampNotRefreshed_data();
    void lampNotRefreshed();
    void timerStopShowsPause();
    void singleTrigger();
    void activeMeasurementFollowsHost_data();
    void activeMeasurementFollowsHost();
    void titleAndDirectionalFlag();
    void languageSwitch_data();
    void languageSwitch();
    void textFitsAtEverySize_data();
    void textFitsAtEverySize();
    void bandsStayInside();
    void readingFromSimulatedInstrument();

private:
    // The returned pointer is owned by m_pView and stays valid only until the next reset of that
    // member, so a case must not delete it or keep it.
    CTvPmPowerView* makeView(int iHost, int iMeas, int iDevNum = 0);
    QString text(const char* pszLabel) const;
    CTvPmReadoutLabel* label(const char* pszLabel) const;

    // The members are declared in the order in which they are built. If they are destroyed without
    // cleanup(), the reverse order still removes the view before the settings and the core it
    // points to.
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
    std::unique_ptr<CFakeSettings> m_pSetts;
    std::unique_ptr<CTvPmPowerView> m_pView;
};

void TstDisplayReadout::initTestCase()
{
    vtInitResources();
}

void TstDisplayReadout::init()
{
    // The directory object comes first and is dropped last in cleanup(), so it exists for the
    // core's whole life.
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    addHandHost(*m_pCore, kPeakHost, EPHT_R314, true, 0, "R314Q-P1",
                {{0, 2, "R312QN-A", true}, {1, 5, "R315-B", true}, {2, 3, "R313K-C", true}});
    // This host's only channel carries the number 4 although it is the first in its list, so
    // captions() asks getChanInDriver() for the number instead of using the position.
    addHandHost(*m_pCore, kDirHost, EPHT_R304, true, 4, "R304D-Q1", {{4, 7, "R304D-Q1", true}});
    m_pSetts.reset(new CFakeSettings);
}

void TstDisplayReadout::cleanup()
{
    // The view holds plain pointers to the settings and the core, so it has to go before either of
    // them.
    m_pView.reset();
    m_pSetts.reset();
    m_pCore.reset();
    m_pDir.reset();
    // A failed check returns from a test function at once and can leave English installed. Going
    // back to language 0 here keeps that from changing the expected texts of the next row.
    vtInstallLanguage(0);
}

// Builds a fresh view, bound but not shown and not yet refreshed. Labels carry measured texts only
// after the caller runs readData(), so settings and readings may be prepared before or after this
// call.
CTvPmPowerView* TstDisplayReadout::makeView(int iHost, int iMeas, int iDevNum)
{
    m_pView.reset(new CTvPmPowerView(m_pCore.get(), m_pSetts.get(), nullptr));
    m_pView->resize(600, 400);
    // The order changes here: this helper takes the measurement before the device number, while
    // assignHost() takes the device number first. All three are int, so a swap would compile.
    m_pView->assignHost(iHost, iDevNum, iMeas);
    return m_pView.get();
}

CTvPmReadoutLabel* TstDisplayReadout::label(const char* pszLabel) const
{
    // The lookup goes by object name through all levels of children, so each label's object name
    // must equal the string used in the tests. It needs a view in m_pView.
    return m_pView->findChild<CTvPmReadoutLabel*>(QLatin1String(pszLabel));
}

QString TstDisplayReadout::text(const char* pszLabel) const
{
    CTvPmReadoutLabel* p = label(pszLabel);
    // A missing label gives a readable text instead of a null access, so the comparison fails and
    // its message shows the reason.
    return p ? p->text() : QStringLiteral("<no label>");
}

void TstDisplayReadout::valueTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("unitText");

    // Powers in dBm: resolution r gives r - 1 decimals, padded to 8 characters.
    QTest::newRow("10 dBm, resolution 3") << 10.0 << 0 << 0 << 3 << "  +10.00"
                                          << "dBm";
    // Resolution 2 leaves one decimal, so the text is "-5.5" with four characters, and four blanks
    // in front bring it to 8.
    QTest::newRow("-5.5 dBm, resolution 2") << -5.5 << 0 << 0 << 2 << "    -5.5"
                                            << "dBm";
    // Zero takes a plus sign like a positive power. With no decimals, "+0" needs six blanks in
    // front.
    QTest::newRow("0 dBm, resolution 1") << 0.0 << 0 << 0 << 1 << "      +0"
                                         << "dBm";
    QTest::newRow("-100 dBm, resolution 4, wider than 8") << -100.0 << 0 << 0 << 4 << "-100.000"
                                                          << "dBm";
    // Nine decimals make a text of 14 characters. The width of 8 is a minimum, so a longer value
    // is shown whole and not cut.
    QTest::newRow("-100 dBm, resolution 10") << -100.0 << 0 << 0 << 10 << "-100.000000000"
                                             << "dBm";
    // Powers in watts: significant digits with the prefix in the unit.
    QTest::newRow("1 mW, resolution 3") << 1e-3 << 0 << 1 << 3 << "    1.00"
                                        << "mW ";
    // In watts the resolution counts all digits, not decimals: 25e-6 with 4 digits becomes 25.00
    // and the factor 1e-6 moves into the unit. No plus sign is set, and the blank after "uW" keeps
    // the unit three characters wide like "dBm".
    QTest::newRow("25 uW, resolution 4") << 25e-6 << 0 << 1 << 4 << "   25.00"
                                         << "uW ";
    // Ratios: dB, or percent in the linear unit.
    QTest::newRow("ratio 3 dB") << 3.0 << 1 << 0 << 3 << "   +3.00"
                                << "dB ";
    // The value arrives already as a percentage: 50.0 in gives 50.0 out, with three significant
    // digits and no scaling by 100.
    QTest::newRow("ratio 50 % linear") << 50.0 << 1 << 1 << 3 << "    50.0"
                                       << " % ";
    // A value without a unit still gets three blanks, so the unit text keeps the same length as
    // the others.
    QTest::newRow("unitless 1.5") << 1.5 << 2 << 0 << 3 << "    1.50"
                                  << "   ";
    QTest::newRow("percent 12.5") << 12.5 << 3 << 0 << 3 << "    12.5"
                                  << " % ";
    // What the utility library refuses shows as no value.
    QTest::newRow("resolution 11 refused") << 10.0 << 0 << 0 << 11 << "--"
                                           << " ";
    // A refusal replaces both texts: "--" for the value and a single blank for the unit, not the
    // three blanks of a unitless value.
    QTest::newRow("negative resolution refused") << 10.0 << 0 << 0 << -1 << "--"
                                                 << " ";
    // Classes 0 to 3 have rows above; 4 is the first one past them.
    QTest::newRow("unknown value class") << 10.0 << 4 << 0 << 3 << "--"
                                         << " ";
}

void TstDisplayReadout::valueTexts()
{
    QFETCH(double, value);
    QFETCH(int, kind);
    QFETCH(int, unit);
    QFETCH(int, resolution);
    QString strValue, strUnit;
    // A static call that needs no bound view. The two results come back through the last two
    // arguments, and QTEST compares them with the columns of the current row.
    CTvPmPowerView::valueTexts(value, kind, unit, resolution, strValue, strUnit);
    QTEST(strValue, "valueText");
    QTEST(strUnit, "unitText");
}

void TstDisplayReadout::readoutTexts_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<double>>("readings");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("minText");

    // A missing reading shows "--.--", while a reading that cannot be formatted shows "--" in the
    // last row of this table. The two cases must stay distinguishable.
    QTest::newRow("nothing stored") << 0 << 3 << 0 << QVector<double>{} << "--.--"
                                    << " "
                                    << "--"
                                    << "--";
    QTest::newRow("no-value marker") << 0 << 3 << 0 << QVector<double>{M_NO_VALUE} << "--.--"
                                     << " "
                                     << "--"
                                     << "--";
    // The value is the last reading stored, 2.5, while the extremes run over all three: 10 and -5.
    // Each extreme is the value text with its unit joined on, "  +10.00" and "dBm".
    QTest::newRow("dBm readings") << 0 << 3 << 0 << QVector<double>{10.0, -5.0, 2.5} << "   +2.50"
                                  << "dBm"
                                  << "  +10.00dBm"
                                  << "   -5.00dBm";
    // The store takes a no-value reading as its maximum.
    QTest::newRow("dBm after a no-value reading")
        << 0 << 3 << 0 << QVector<double>{-3.0, M_NO_VALUE} << "--.--"
        << " "
        << "--"
        << "   -3.00dBm";
    // The extremes are in the same unit and prefix form as the value: 2e-3 is both the latest
    // reading and the maximum.
    QTest::newRow("watts") << 1 << 3 << 0 << QVector<double>{1e-3, 2e-3} << "    2.00"
                           << "mW "
                           << "    2.00mW "
                           << "    1.00mW ";
    // A single reading is at once the value, the maximum and the minimum.
    QTest::newRow("relative, dB") << 0 << 3 << 1 << QVector<double>{3.0} << "   +3.00"
                                  << "dB "
                                  << "   +3.00dB "
                                  << "   +3.00dB ";
    // Here a reading exists but its format is refused, so each extreme is "--" plus the blank
    // unit, giving "-- ". With nothing stored the extremes are "--" without the blank.
    QTest::newRow("resolution refused") << 0 << 11 << 0 << QVector<double>{3.0} << "--"
                                        << " "
                                        << "-- "
                                        << "-- ";
}

void TstDisplayReadout::readoutTexts()
{
    QFETCH(int, unit);
    QFETCH(int, resolution);
    QFETCH(int, kind);
    QFETCH(QVector<double>, readings);
    // The settings, the fake measurement, the stored readings and the view must all use this same
    // index, or the view would show a measurement that was never filled.
    const int iMeas = 1;
    // Measurement settings are written with -2 in the channel place and the measurement index
    // last. Channel settings, as in captions(), name the channel and pass 0 last.
    m_pCore->setSettsValue(ESI_MEAS_UNIT, unit, kPeakHost, -2, iMeas);
    m_pCore->setSettsValue(ESI_MEAS_RESOLUTION, resolution, kPeakHost, -2, iMeas);
    m_pSetts->meas(kPeakHost, iMeas).iKind = kind;
    // The order of the readings matters, since the last one stored becomes the value shown.
    for (double d : readings)
        m_pCore->storePowerValue(kPeakHost, iMeas, unit, d);
    makeView(kPeakHost, iMeas)->readData();
    QTEST(text("m_pQLblValue"), "valueText");
    QTEST(text("m_pQLblUnit"), "unitText");
    QTEST(text("m_pQLblMax"), "maxText");
    QTEST(text("m_pQLblMin"), "minText");
    QCOMPARE(text("m_pQLblMaxCap"), QStringLiteral("最大值:"));
    QCOMPARE(text("m_pQLblMinCap"), QStringLiteral("最小值:"));
    // The readout asks for the value class of the bound host's kind.
    QCOMPARE(m_pSetts->m_iLastDirHost, 0);
}

// Gates count from 0 in the settings and from 1 in the caption, so gate 1 reads "门2". On the peak
// host, types 0 to 3 read average, peak, peak-to-average ratio and minimum. Math 0 uses input 1
// alone, 1 is a difference and 2 a ratio.
void TstDisplayReadout::captions_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("math");
    QTest::addColumn<int>("f1Chan");
    QTest::addColumn<int>("f1Gate");
    QTest::addColumn<int>("f1Type");
    QTest::addColumn<int>("f2Gate");
    QTest::addColumn<int>("f2Type");
    QTest::addColumn<int>("trigMethod");
    QTest::addColumn<int>("detMode");
    QTest::addColumn<bool>("authority");
    QTest::addColumn<QString>("caption");

    // Single input: the gate shows on a gated trace channel.
    QTest::newRow("avg, free run") << kPeakHost << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 1 << false << "均值";
    QTest::newRow("peak, gated trace channel")
        << kPeakHost << 0 << 0 << 1 << 1 << 0 << 0 << 1 << 1 << false << "门2 峰值";
    // The same row as before except for detection mode 0, which is enough to drop the gate
    // although the channel is still triggered.
    QTest::newRow("triggered but average mode")
        << kPeakHost << 0 << 0 << 1 << 1 << 0 << 0 << 1 << 0 << false << "峰值";
    // This row and the next differ only in the authority flag: on the type 5 channel the gate
    // appears only with the rights.
    QTest::newRow("type 5 without rights")
        << kPeakHost << 0 << 1 << 2 << 2 << 0 << 0 << 1 << 1 << false << "峰均比";
    QTest::newRow("type 5 with rights")
        << kPeakHost << 0 << 1 << 2 << 2 << 0 << 0 << 1 << 1 << true << "门3 峰均比";
    // With a single input, an average sensor shows no gate even when triggered, in mode 1 and with
    // rights.
    QTest::newRow("average sensor gated")
        << kPeakHost << 0 << 2 << 0 << 3 << 0 << 0 << 1 << 1 << true << "最小值";
    // Two inputs: the gate shows whenever input 1's channel is gated.
    QTest::newRow("difference gated")
        << kPeakHost << 1 << 0 << 0 << 0 << 2 << 1 << 1 << 1 << false << "门1 均值-门3 峰值";
    QTest::newRow("ratio gated") << kPeakHost << 2 << 0 << 0 << 0 << 2 << 1 << 1 << 1 << false
                                 << "门1 均值/门3 峰值";
    // Only the trigger method differs from the gated difference above. With 0, both gates vanish
    // together, so a caption never mixes a gated and an ungated input here.
    QTest::newRow("difference not gated")
        << kPeakHost << 1 << 0 << 0 << 0 << 2 << 1 << 0 << 1 << false << "均值-峰值";
    QTest::newRow("ratio not gated") << kPeakHost << 2 << 0 << 0 << 0 << 2 << 1 << 0 << 1 << false
                                     << "均值/峰值";
    // The same average sensor that shows no gate as a single input shows both gates here, because
    // the two-input captions follow a different rule.
    QTest::newRow("difference gated on an average sensor")
        << kPeakHost << 1 << 2 << 0 << 0 << 1 << 3 << 1 << 1 << false << "门1 均值-门2 最小值";
    // Math values past 2 give the placeholder for the whole caption, not just the sign between the
    // inputs.
    QTest::newRow("unknown math") << kPeakHost << 3 << 0 << 0 << 0 << 0 << 0 << 0 << 1 << false << "--";
    // Type 4 has a name only on the directional host; on the peak host the names end at 3.
    QTest::newRow("input 1 type 4") << kPeakHost << 0 << 0 << 0 << 4 << 0 << 0 << 0 << 1 << false << "--";
    // Input 2 is checked even though math 0 does not use it, so a bad type there also blanks a
    // single-input caption.
    QTest::newRow("input 2 type 4, unused")
        << kPeakHost << 0 << 0 << 0 << 0 << 0 << 4 << 0 << 1 << false << "--";
    QTest::newRow("negative type") << kPeakHost << 0 << 0 << 0 << -1 << 0 << 0 << 0 << 1 << false << "--";
    // Directional instrument: the gate field carries the direction.
    QTest::newRow("absorbed avg") << kDirHost << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 1 << false << "吸收 均值";
    // On this host a type number is read together with the direction: type 4 is CCDF with
    // direction 1 and the reflection coefficient with direction 2.
    QTest::newRow("forward-reverse CCDF")
        << kDirHost << 0 << 0 << 1 << 4 << 0 << 0 << 0 << 1 << false << "前向 CCDF";
    // With direction 1, type 4 is still named and type 5 is not, while direction 2 accepts type 7.
    QTest::newRow("forward type 5") << kDirHost << 0 << 0 << 1 << 5 << 0 << 0 << 0 << 1 << false << "--";
    QTest::newRow("reverse crest factor")
        << kDirHost << 0 << 0 << 2 << 2 << 0 << 0 << 0 << 1 << false << "反向 峰值因子";
    QTest::newRow("reverse reflection")
        << kDirHost << 0 << 0 << 2 << 4 << 0 << 0 << 0 << 1 << false << "反向 反射系数";
    QTest::newRow("reverse SWR") << kDirHost << 0 << 0 << 2 << 7 << 0 << 0 << 0 << 1 << false
                                 << "反向 驻波比";
    QTest::newRow("reverse type 8") << kDirHost << 0 << 0 << 2 << 8 << 0 << 0 << 0 << 1 << false << "--";
    // The standing wave ratio has a caption only as a single input. With math 1 the same direction
    // and type give the placeholder.
    QTest::newRow("reverse SWR with math")
        << kDirHost << 1 << 0 << 2 << 7 << 0 << 0 << 0 << 1 << false << "--";
    // Directions run from 0 to 2, so 3 is the first one refused even with an ordinary type.
    QTest::newRow("direction 3") << kDirHost << 0 << 0 << 3 << 0 << 0 << 0 << 0 << 1 << false << "--";
}

void TstDisplayReadout::captions()
{
    QFETCH(int, host);
    QFETCH(int, math);
    QFETCH(int, f1Chan);
    QFETCH(int, f1Gate);
    QFETCH(int, f1Type);
    QFETCH(int, f2Gate);
    QFETCH(int, f2Type);
    QFETCH(int, trigMethod);
    QFETCH(int, detMode);
    QFETCH(bool, authority);
    // The guard is a named local so that it lasts through readData(), where the caption is worked
    // out, and ends with the function even when a check returns early.
    CAuthorityGuard guard(authority);
    // Trigger method and detection mode are stored under the driver's channel number, while the
    // measurement's inputs name the channel by position, so the position is converted first.
    const int iChan = m_pCore->getChanInDriver(host, f1Chan);
    QVERIFY(iChan != -1);
    m_pCore->setSettsValue(ESI_TRIG_METHOD, trigMethod, host, iChan, 0);
    m_pCore->setSettsValue(ESI_CHAN_DET_MODE, detMode, host, iChan, 0);
    CFakeSettings::SMeas& m = m_pSetts->meas(host, 2);
    m.iMath = math;
    m.iF1Chan = f1Chan;
    m.iF1Gate = f1Gate;
    m.iF1Type = f1Type;
    // Both inputs use the same channel, so the two-input rows vary only in gate and type, and one
    // trigger setting governs both.
    m.iF2Chan = f1Chan;
    m.iF2Gate = f2Gate;
    m.iF2Type = f2Type;
    m_pCore->storePowerValue(host, 2, 0, -7.0);
    makeView(host, 2)->readData();
    QTEST(text("m_pQLblFunc"), "caption");
    // No caption rule keeps the value from showing.
    QCOMPARE(text("m_pQLblValue"), QStringLiteral("   -7.00"));
}

void TstDisplayReadout::directionCaptionsInEnglish_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // Absorbed power is forward minus reverse power.
    QTest::newRow("absorbed") << 0 << 0 << "吸收 均值"
                              << "F-R Avg";
    QTest::newRow("forward") << 1 << 0 << "前向 均值"
                             << "FWD Avg";
    QTest::newRow("reverse") << 2 << 7 << "反向 驻波比"
                             << "REV SWR";
}

// The direction's name means the same in both languages, and a language
// switch there and back shows the same direction.
void TstDisplayReadout::directionCaptionsInEnglish()
{
    QFETCH(int, direction);
    QFETCH(int, type);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    // The reference points into the fake settings, so the changes below are seen by the view when
    // it next runs readData().
    CFakeSettings::SMeas& m = m_pSetts->meas(kDirHost, 0);
    m.iF1Gate = direction;
    m.iF1Type = type;
    m_pCore->storePowerValue(kDirHost, 0, 0, 1.0);
    makeView(kDirHost, 0)->readData();
    QCOMPARE(text("m_pQLblFunc"), chinese);
    for (const int iLanguage : {1, 0}) {
        QVERIFY(vtInstallLanguage(iLanguage));
        // Qt passes a language change to widgets as a posted event, so the event loop has to run
        // once before the view can react.
        QCoreApplication::processEvents();
        m_pView->readData();
        QCOMPARE(text("m_pQLblFunc"), iLanguage == 1 ? english : chinese);
    }
}

// A mark that is off shows a single blank, not an empty string. The last column counts how often
// one display step asks whether the limit has failed.
void TstDisplayReadout::marks_data()
{
    QTest::addColumn<int>("chanOffset");
    QTest::addColumn<int>("cset2");
    QTest::addColumn<int>("cset2Table");
    QTest::addColumn<int>("rel");
    QTest::addColumn<int>("limitOn");
    QTest::addColumn<int>("limitFail");
    QTest::addColumn<QString>("offsetText");
    QTest::addColumn<QString>("fdoText");
    QTest::addColumn<QString>("relText");
    QTest::addColumn<QString>("limitText");
    QTest::addColumn<int>("failQueries");

    QTest::newRow("all off") << 0 << 0 << 0 << 0 << 0 << 0 << " "
                             << " "
                             << " "
                             << " " << 0;
    // The table index is shown one higher: index 2 reads "(3)".
    QTest::newRow("offset and table 3") << 1 << 1 << 2 << 0 << 0 << 0 << "通道偏置"
                                        << "频响偏置(3)"
                                        << " "
                                        << " " << 0;
    QTest::newRow("relative") << 0 << 0 << 0 << 1 << 0 << 0 << " "
                              << " "
                              << "相对测量"
                              << " " << 0;
    // With the limit switched off the failure is not asked for at all, so the count stays 0 and
    // the instrument's state cannot show.
    QTest::newRow("limit off, instrument would fail") << 0 << 0 << 0 << 0 << 0 << 1 << " "
                                                      << " "
                                                      << " "
                                                      << " " << 0;
    // Passing or failing, an enabled limit costs exactly one query in a step.
    QTest::newRow("limit on, passing") << 0 << 0 << 0 << 0 << 1 << 0 << " "
                                       << " "
                                       << " "
                                       << " " << 1;
    QTest::newRow("limit on, failed") << 0 << 0 << 0 << 0 << 1 << 1 << " "
                                      << " "
                                      << " "
                                      << "超限" << 1;
}

void TstDisplayReadout::marks()
{
    QFETCH(int, chanOffset);
    QFETCH(int, cset2);
    QFETCH(int, cset2Table);
    QFETCH(int, rel);
    QFETCH(int, limitOn);
    QFETCH(int, limitFail);
    m_pCore->setSettsValue(ESI_CHAN_OFFSET_STATE, chanOffset, kPeakHost, 0, 0);
    m_pCore->setSettsValue(ESI_MORE_CSET2_STATE, cset2, kPeakHost, 0, 0);
    m_pCore->setSettsValue(ESI_MORE_CSET2_TABLE, cset2Table, kPeakHost, 0, 0);
    CFakeSettings::SMeas& m = m_pSetts->meas(kPeakHost, 0);
    m.iRel = rel;
    m.iLimitOn = limitOn;
    m.iLimitFail = limitFail;
    makeView(kPeakHost, 0)->readData();
    QTEST(text("m_pQLblChanOfs"), "offsetText");
    QTEST(text("m_pQLblFdo"), "fdoText");
    QTEST(text("m_pQLblRel"), "relText");
    QTEST(text("m_pQLblLimit"), "limitText");
    // The count has to be compared here, after exactly one display step. The second step further
    // down may ask again.
    QTEST(m_pSetts->m_iFailQueries, "failQueries");
    if (limitOn && limitFail)
        QCOMPARE(label("m_pQLblLimit")->m_oColor, QColor(Qt::red));

    // A failure that clears blanks the mark at the next step.
    m.iLimitFail = 0;
    // The limit stays on in the rows that had it on, so this checks that the mark follows the
    // state in both directions and is not held.
    m_pView->readData();
    QCOMPARE(text("m_pQLblLimit"), QStringLiteral(" "));
}

void TstDisplayReadout::frequencyAndMeasurement()
{
    // The frequency is given in hertz and shown with three decimals and a prefix: 2.45e9 becomes
    // "2.450GHz".
    m_pCore->setSettsValue(ESI_CHAN_FREQUENCY, 2.45e9, kPeakHost, 0, 0);
    makeView(kPeakHost, 3)->readData();
    QCOMPARE(text("m_pQLblFreq"), QStringLiteral("2.450GHz"));
    // Measurement indices count from 0 and are shown from 1, so index 3 reads 4.
    QCOMPARE(text("m_pQLblMeas"), QStringLiteral("测量4"));
    // Zero is a valid frequency with a text of its own, not a missing value.
    m_pCore->setSettsValue(ESI_CHAN_FREQUENCY, 0.0, kPeakHost, 0, 0);
    m_pView->readData();
    QCOMPARE(text("m_pQLblFreq"), QStringLiteral("DC"));
}

void TstDisplayReadout::unboundReadoutKeepsFirstTexts()
{
    // Built by hand because makeView() would bind a host, and this case is about the texts set
    // before assignHost().
    m_pView.reset(new CTvPmPowerView(m_pCore.get(), m_pSetts.get(), nullptr));
    m_pView->readData();
    QCOMPARE(text("m_pQLblTitle"), QStringLiteral("设备- :--"));
    QCOMPARE(text("m_pQLblMeas"), QStringLiteral("测量--1"));
    QCOMPARE(text("m_pQLblValue"), QStringLiteral("--"));
    // Before binding, the mark shows its name rather than a blank. Once bound, readData() blanks
    // it when relative measurement is off, as the end of this case shows.
    QCOMPARE(text("m_pQLblRel"), QStringLiteral("相对测量"));
    QCOMPARE(m_pView->m_iViewType, int(EPVT_POWER));
    QCOMPARE(m_pView->objectName(), QStringLiteral("CTvPmPowerView"));
    // The style rule selects by object name, so it applies only while it carries the same name as
    // the check above.
    QVERIFY(m_pView->styleSheet().contains(QLatin1String("QWidget#CTvPmPowerView")));
    // Unbound, a language change re-sets the first texts (no device letter).
    QVERIFY(vtInstallLanguage(1));
    QCoreApplication::processEvents();
    QCOMPARE(text("m_pQLblTitle"), QStringLiteral("Device- :--"));
    QCOMPARE(text("m_pQLblMeas"), QStringLiteral("Meas 1"));
    QCOMPARE(text("m_pQLblFdo"), QStringLiteral("FDO"));
    QCOMPARE(text("m_pQLblMinCap"), QStringLiteral("Min:"));
    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    QCOMPARE(text("m_pQLblTitle"), QStringLiteral("设备- :--"));

    // Without a settings container the readout still shows the reading.
    m_pView.reset(new CTvPmPowerView(m_pCore.get(), static_cast<CTvPmViewSetts*>(nullptr), nullptr));
    m_pCore->storePowerValue(kPeakHost, 0, 0, 1.0);
    // Binding and refreshing must both work with a null settings pointer, since the reading itself
    // comes from the core.
    m_pView->assignHost(kPeakHost, 0, 0);
    m_pView->readData();
    QCOMPARE(text("m_pQLblValue"), QStringLiteral("   +1.00"));
    // The caption needs the measurement's inputs, which only the settings container supplies, so
    // it falls back to the placeholder.
    QCOMPARE(text("m_pQLblFunc"), QStringLiteral("--"));
    QCOMPARE(text("m_pQLblRel"), QStringLiteral(" "));
}

void TstDisplayReadout::lamp_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("tick");
    QTest::addColumn<QString>("image");

    const QString run = QStringLiteral("url(:/image/images/run/run.png);");
    const QString pause = QStringLiteral("url(:/image/images/run/pause.png);");
    // Display steps come on odd ticks: lit on 1, 3, 5, dark on 7, 9.
    for (int t : {1, 3, 5})
        QTest::addRow("running, tick %d", t) << true << t << run;
    for (int t : {7, 9})
        QTest::addRow("running, tick %d", t) << true << t << "none;";
    // While paused the lamp ignores the tick: 1 and 9 give the same picture.
    QTest::newRow("paused, tick 1") << false << 1 << pause;
    QTest::newRow("paused, tick 9") << false << 9 << pause;
}

void TstDisplayReadout::lamp()
{
    QFETCH(bool, running);
    QFETCH(int, tick);
    QFETCH(QString, image);
    makeView(kPeakHost, 0);
    auto* pLamp = m_pView->findChild<CTvPmPilotLamp*>(QStringLiteral("CTvPmPilotLamp"));
    QVERIFY(pLamp);
    QCOMPARE(pLamp->m_iBlinkPeriod, 5);
    // The lamp's own timer must stay idle, because the blinking is driven by the view's tick count
    // at each display step.
    QVERIFY(!pLamp->m_oTimer.isActive());
    m_pView->markAcquiring(running);
    // Lit by the step before, then this step.
    m_pView->m_iTickCount = 1;
    m_pView->readData();
    m_pView->m_iTickCount = tick;
    m_pView->readData();
    // lampStyle() builds the whole style sheet from the image part, so the comparison covers
    // everything around the image too.
    QCOMPARE(pLamp->styleSheet(), CTvPmPilotLamp::lampStyle(image));
    // The lit flag is compared only while running; for a paused lamp the picture alone is checked.
    if (running)
        QCOMPARE(pLamp->m_bOn, image != QLatin1String("none;"));
}

void TstDisplayReadout::lampNotRefreshed_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("image");
    QTest::newRow("running: dark") << true << QStringLiteral("none;");
    QTest::newRow("paused: still paused") << false << QStringLiteral("url(:/image/images/run/pause.png);");
}

// While the worker is held up the display step cannot refresh the readout: a
// lit lamp goes dark at once and stays dark, however the ticks go on, until a
// refresh comes again.
void TstDisplayReadout::lampNotRefreshed()
{
    QFETCH(bool, running);
    QFETCH(QString, image);
    makeView(kPeakHost, 0);
    auto* pLamp = m_pView->findChild<CTvPmPilotLamp*>(QStringLiteral("CTvPmPilotLamp"));
    QVERIFY(pLamp);
    m_pView->markAcquiring(running);
    m_pView->m_iTickCount = 1;
    m_pView->readData();
    // No display step follows, so the lamp has to change within this call.
    m_pView->markNotRefreshed();
    QCOMPARE(pLamp->styleSheet(), CTvPmPilotLamp::lampStyle(image));
    // When running, the flag must be off. When paused, the condition holds whatever the flag is.
    QVERIFY(!pLamp->m_bOn || !running);
    // A repeated call must leave the picture as it is, so that it can be made at every step that
    // is held up.
    m_pView->markNotRefreshed();
    QCOMPARE(pLamp->styleSheet(), CTvPmPilotLamp::lampStyle(image));
    if (!running)
        return;
    // Refreshed again: the lamp blinks by the ticks of the display steps.
    m_pView->readData();
    // The tick is set back to one in the lit half, so the picture expected below does not depend
    // on what the earlier step left in the counter.
    m_pView->m_iTickCount = 1;
    m_pView->readData();
    QCOMPARE(pLamp->styleSheet(), CTvPmPilotLamp::lampStyle(QStringLiteral("url(:/image/images/run/run.png);")));
}

void TstDisplayReadout::timerStopShowsPause()
{
    makeView(kPeakHost, 0);
    auto* pLamp = m_pView->findChild<CTvPmPilotLamp*>(QStringLiteral("CTvPmPilotLamp"));
    // Stopping shows the pause picture at once. No display step may be needed for it, since none
    // comes while the cycle is stopped.
    m_pView->slot_timerStartOrStop(false);
    QVERIFY(pLamp->styleSheet().contains("pause.png"));
    // Started again: the next display step lights the lamp.
    m_pView->slot_timerStartOrStop(true);
    m_pView->m_iTickCount = 1;
    m_pView->readData();
    QVERIFY(pLamp->styleSheet().contains("run.png"));
}

void TstDisplayReadout::singleTrigger()
{
    // The constructor connects the container's start of a single measurement.
    makeView(kPeakHost, 0);
    // Starts from a known state, so a change to acquiring below can come only from the signal.
    m_pView->markAcquiring(false);
    emit m_pSetts->signal_initiateImmediate(1); // another channel
    QVERIFY(!m_pView->m_bAcquiring);
    // The channel -1 is not taken as a call to every channel: the view stays paused.
    emit m_pSetts->signal_initiateImmediate(-1);
    QVERIFY(!m_pView->m_bAcquiring);
    // Only the view's own channel, 0, starts it.
    emit m_pSetts->signal_initiateImmediate(0);
    QVERIFY(m_pView->m_bAcquiring);
    // The end of another channel's measurement must not stop this view while its own is still
    // running.
    m_pView->slot_finishedAfterSingleTrigger(1);
    QVERIFY(m_pView->m_bAcquiring);
    // The spy is set up just before the matching end, so it counts only what that call emits. The
    // view stops acquiring without sending the pause signal.
    QSignalSpy pauses(m_pView.get(), &CTvPmView::signal_pausePilopLamp);
    m_pView->slot_finishedAfterSingleTrigger(0);
    QVERIFY(!m_pView->m_bAcquiring);
    QCOMPARE(pauses.count(), 0);
}

void TstDisplayReadout::activeMeasurementFollowsHost_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("meas");

    // The index moves from 1 to 3 only if the view is active and both host and item match; each
    // row below breaks one of these conditions and keeps 1.
    QTest::newRow("active readout of the host") << true << kPeakHost << int(ESI_MEAS_CURRENT) << 3;
    QTest::newRow("inactive readout") << false << kPeakHost << int(ESI_MEAS_CURRENT) << 1;
    QTest::newRow("another host") << true << kDirHost << int(ESI_MEAS_CURRENT) << 1;
    QTest::newRow("another item") << true << kPeakHost << int(ESI_MEAS_UNIT) << 1;
}

void TstDisplayReadout::activeMeasurementFollowsHost()
{
    QFETCH(bool, active);
    QFETCH(int, host);
    QFETCH(int, item);
    m_pCore->setSettsValue(ESI_MEAS_CURRENT, 3, kPeakHost, -2, 0);
    // The other host also holds 3, so a view that wrongly followed its signal would show 3 and
    // fail the row that expects 1.
    m_pCore->setSettsValue(ESI_MEAS_CURRENT, 3, kDirHost, -2, 0);
    makeView(kPeakHost, 1);
    m_pView->m_bActive = active;
    // The table carries the item as an int, so it is cast back to the enumeration that the signal
    // expects.
    emit m_pSetts->signal_measSettsChanged(host, static_cast<M_E_SETTS_ITEM_ID>(item));
    QTEST(m_pView->m_iMeasIndex, "meas");
}

void TstDisplayReadout::titleAndDirectionalFlag()
{
    makeView(kDirHost, 0, 1);
    // The device letter comes from the device number, not from the host: 0 is A, 1 is B and 2 is
    // C.
    QCOMPARE(text("m_pQLblTitle"), QStringLiteral("设备B :R304D-Q1"));
    QCOMPARE(m_pView->m_strTitle, QStringLiteral("设备B :R304D-Q1"));
    QCOMPARE(m_pView->m_iDirHost, 1);
    // A readout replays no file.
    QCOMPARE(m_pView->importedFile(), QString());
    m_pView->readData();
    // The view passes its directional flag on during readData(), so this can be checked only after
    // a display step.
    QCOMPARE(m_pSetts->m_iLastDirHost, 1);
    // Re-bound to a host without direction.
    m_pView->assignHost(kPeakHost, 2, 0);
    QCOMPARE(text("m_pQLblTitle"), QStringLiteral("设备C :R314Q-P1"));
    // The flag must be worked out again at every binding, or a view moved from a directional host
    // would keep reading gates as directions.
    QCOMPARE(m_pView->m_iDirHost, 0);
}

void TstDisplayReadout::languageSwitch_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("cycle stopped: every label at once") << true;
    QTest::newRow("cycle running: title now, the rest next step") << false;
}

void TstDisplayReadout::languageSwitch()
{
    QFETCH(bool, stopped);
    // Every mark is switched on and two inputs are set, because a blank label would be the same in
    // both languages and prove nothing.
    CFakeSettings::SMeas& m = m_pSetts->meas(kPeakHost, 0);
    m.iRel = 1;
    m.iLimitOn = 1;
    m.iLimitFail = 1;
    m.iMath = 1;
    m.iF2Type = 1;
    m_pCore->setSettsValue(ESI_CHAN_OFFSET_STATE, 1, kPeakHost, 0, 0);
    m_pCore->setSettsValue(ESI_MORE_CSET2_STATE, 1, kPeakHost, 0, 0);
    makeView(kPeakHost, 0)->readData();
    // With the cycle stopped no further display step would come, so the view has to renew all its
    // labels itself when the language changes.
    if (stopped)
        m_pView->slot_timerStartOrStop(false);
    QCOMPARE(text("m_pQLblFunc"), QStringLiteral("均值-峰值"));

    QVERIFY(vtInstallLanguage(1));
    QCoreApplication::processEvents();
    QCOMPARE(text("m_pQLblTitle"), QStringLiteral("DeviceA :R314Q-P1"));
    const QStringList english{"Meas 1", "Avg-Peak", "Relative", "Chan Ofs",
                              "FDO(1)",    "Limit",    "Max:",     "Min:"};
    // The names match the texts above by position, and the loops are bounded by the text list
    // alone, so both lists must grow together.
    const char* const names[] = {"m_pQLblMeas", "m_pQLblFunc",  "m_pQLblRel",    "m_pQLblChanOfs",
                                 "m_pQLblFdo",  "m_pQLblLimit", "m_pQLblMaxCap", "m_pQLblMinCap"};
    // Comparing with the flag checks both ways: every label is already English when stopped, and
    // none is yet when running.
    for (int i = 0; i < english.size(); ++i)
        QCOMPARE(text(names[i]) == english.at(i), stopped);
    // The next display step brings the rest.
    m_pView->readData();
    for (int i = 0; i < english.size(); ++i)
        QCOMPARE(text(names[i]), english.at(i));

    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    QCOMPARE(text("m_pQLblTitle"), QStringLiteral("设备A :R314Q-P1"));
}

// The sizes include very flat and very tall windows, so both width and height get to limit the
// font. Six sizes in two languages give 12 rows.
void TstDisplayReadout::textFitsAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("language");
    for (int lang = 0; lang < 2; ++lang) {
        const char* tag = lang ? "en" : "cn";
        for (const QSize s : {QSize(160, 120), QSize(300, 180), QSize(640, 420), QSize(1200, 300),
                              QSize(250, 700), QSize(1920, 1080)})
            QTest::addRow("%s %dx%d", tag, s.width(), s.height()) << s << lang;
    }
}

void TstDisplayReadout::textFitsAtEverySize()
{
    QFETCH(QSize, size);
    QFETCH(int, language);
    QVERIFY(vtInstallLanguage(language));
    // The longest texts: a ten-digit reading, gated difference, every mark on.
    m_pCore->setSettsValue(ESI_MEAS_RESOLUTION, 10, kPeakHost, -2, 0);
    m_pCore->setSettsValue(ESI_CHAN_OFFSET_STATE, 1, kPeakHost, 0, 0);
    m_pCore->setSettsValue(ESI_MORE_CSET2_STATE, 1, kPeakHost, 0, 0);
    // Index 9 is shown as 10, which makes the mark one digit longer than with a lower index.
    m_pCore->setSettsValue(ESI_MORE_CSET2_TABLE, 9, kPeakHost, 0, 0);
    m_pCore->setSettsValue(ESI_TRIG_METHOD, 1, kPeakHost, 0, 0);
    m_pCore->setSettsValue(ESI_CHAN_DET_MODE, 1, kPeakHost, 0, 0);
    m_pCore->setSettsValue(ESI_CHAN_FREQUENCY, 12.345e9, kPeakHost, 0, 0);
    m_pCore->storePowerValue(kPeakHost, 0, 0, 23.5);
    // Stored last, so this is the value shown. With nine decimals it is "-111.111111000", 14
    // characters, while 23.5 remains the maximum.
    m_pCore->storePowerValue(kPeakHost, 0, 0, -111.111111);
    CFakeSettings::SMeas& m = m_pSetts->meas(kPeakHost, 0);
    m.iRel = 1;
    m.iLimitOn = 1;
    m.iLimitFail = 1;
    m.iMath = 2;
    m.iF1Gate = 3;
    m.iF1Type = 2;
    m.iF2Gate = 3;
    m.iF2Type = 3;
    makeView(kPeakHost, 0);
    m_pView->resize(size);
    // Label sizes and fonts are final only once the window has been laid out, so it is shown and
    // awaited before anything is measured.
    m_pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pView.get()));
    m_pView->readData();
    // Lets pending layout and resize events finish, so the sizes read below belong to the new
    // texts.
    QCoreApplication::processEvents();
    // Makes sure the long value really arrived; a short placeholder would fit easily and hide a
    // fault in the fitting.
    QVERIFY(text("m_pQLblValue").size() > 8);
    const QList<CTvPmReadoutLabel*> labels = m_pView->findChildren<CTvPmReadoutLabel*>();
    // A label added to or removed from the view needs this number changed; it also shows that the
    // loop below has all of them to look at.
    QCOMPARE(labels.size(), 15);
    for (CTvPmReadoutLabel* p : labels) {
        // Blank marks are skipped, since there is no text to fit.
        if (p->text().trimmed().isEmpty())
            continue;
        QVERIFY2(p->textFits(), qPrintable(QStringLiteral("%1 \"%2\" at %3x%4, %5 pt")
                                               .arg(p->objectName(), p->text())
                                               .arg(p->width())
                                               .arg(p->height())
                                               .arg(p->font().pointSizeF())));
        // Inside the readout, not cut off by its band.
        const QRect r(p->mapTo(m_pView.get(), QPoint(0, 0)), p->size());
        // The label's rectangle is first mapped into the view, because its own position is
        // relative to its parent band.
        QVERIFY(m_pView->rect().contains(r));
    }
    // The title keeps its design size where it has the room.
    if (size.width() >= 640 && size.height() >= 300)
        QCOMPARE(label("m_pQLblTitle")->font().pointSizeF(), 12.0);
    // Another reading of the same shape keeps the value's size: the figures
    // do not jump while the value changes.
    const qreal dPoints = label("m_pQLblValue")->font().pointSizeF();
    // This value has the same sign, digits and decimals as the one before, so it has the same
    // number of characters and must not lead to a new font size.
    m_pCore->storePowerValue(kPeakHost, 0, 0, -888.888888);
    m_pView->readData();
    QCOMPARE(label("m_pQLblValue")->font().pointSizeF(), dPoints);
}

void TstDisplayReadout::bandsStayInside()
{
    // The widths lie around the limits of the rule below: 100 gives an extremes band of 100, 250
    // and 251 both give 250, and 600 gives 400, as two thirds exceed 250 there.
    for (int w : {0, 1, 100, 250, 251, 600, 4000}) {
        for (int h : {0, 1, 6, 60, 200, 900, 3000, 100000}) {
            const CTvPmPowerView::SBands b = CTvPmPowerView::bandRects(w, h);
            const QRect all(0, 0, w, h);
            for (const QRect& r : {b.oTop, b.oValue, b.oExtremes}) {
                // A QRect can have a negative width or height when margins exceed the window, so
                // the sizes 0, 1 and 6 have to be handled too.
                QVERIFY2(r.width() >= 0 && r.height() >= 0,
                         qPrintable(QStringLiteral("%1x%2").arg(w).arg(h)));
                // An empty band covers no pixel and is accepted wherever it lies; with a zero
                // width or height there is no area that could contain it.
                QVERIFY(r.isEmpty() || all.contains(r));
            }
            QVERIFY(!b.oTop.intersects(b.oValue));
            QVERIFY(!b.oValue.intersects(b.oExtremes));
            QVERIFY(!b.oTop.intersects(b.oExtremes));
            // The extremes band is at least 250 pixels wide where the window is.
            QCOMPARE(b.oExtremes.width(), std::min(w, std::max(250, 2 * w / 3)));
        }
    }
}

void TstDisplayReadout::readingFromSimulatedInstrument()
{
    // The fixture is declared before the settings and the view, so it is destroyed after them and
    // the core stays valid while the view uses it.
    CDriverFixture fix;
    QVERIFY2(fix.start(), qPrintable(fix.simFixture().errorString()));
    CTvPmCore* pCore = fix.connect<CTvPmCore>();
    QVERIFY2(pCore, qPrintable(fix.errorString()));
    const int iHost = fix.hostOf(QStringLiteral("peak1"));
    QVERIFY(iHost != -1);
    // The fetch must succeed, with result 0, before getPowerData() is asked for the reading.
    QCOMPARE(pCore->acquireFetchData(iHost, 0), 0);
    // Starting from the no-value marker means that a call that leaves the variable untouched fails
    // the check below.
    double dReading = M_NO_VALUE;
    pCore->getPowerData(iHost, dReading, 0, 0);
    QVERIFY(dReading < M_NO_VALUE_LIMIT);

    CFakeSettings setts;
    CTvPmPowerView view(pCore, &setts, nullptr);
    view.resize(500, 300);
    view.assignHost(iHost, 0, 0);
    view.readData();
    // The member helper text() looks in m_pView, which is empty in this case, so the labels of the
    // local view need their own lookup.
    auto value = [&view](const char* name) {
        return view.findChild<CTvPmReadoutLabel*>(QLatin1String(name))->text();
    };
    // The instrument's reading, at the default resolution's two decimals.
    bool bOk = false;
    const double dShown = value("m_pQLblValue").trimmed().toDouble(&bOk);
    QVERIFY2(bOk, qPrintable(value("m_pQLblValue")));
    // Rounding to two decimals moves a value by at most 0.005: -12.3456 would show as -12.35,
    // which is 0.0044 off. The extra 1e-9 covers floating-point error at the border.
    QVERIFY2(qAbs(dShown - dReading) <= 0.005 + 1e-9, qPrintable(value("m_pQLblValue")));
    QCOMPARE(value("m_pQLblUnit"), QStringLiteral("dBm"));
    // The maximum must equal the value shown, with the unit joined on.
    QCOMPARE(value("m_pQLblMax"), value("m_pQLblValue") + QStringLiteral("dBm"));
    QCOMPARE(value("m_pQLblTitle"), QStringLiteral("设备A :") + pCore->getPmIDN(iHost));
}

// The views are widgets and need the application object that this macro creates. The class is
// declared in a source file, so its moc output is included below it.
QTEST_MAIN(TstDisplayReadout)
#include "tst_display_readout.moc"
