// The settings panels re-set every text when the language changes: titles,
// captions, button captions, combo entries and translated units, from the
// program's English catalogue and back to Chinese.

#include "CChanSet.h"
#include "CTgMeSet.h"
#include "CTracSet.h"
#include "CTrigSet.h"
#include "CZeroSet.h"
#include "VtResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The text a panel shows at a place: "title", an object name (label, button,
// check box), "name[i]" (combo entry i, or button i of a button row) or
// "name:u" (entry u of a unit field's unit list).
QString textAt(QGroupBox& p, const QString& strWhere)
{
    // The title belongs to the group box itself and is no child widget, so it is answered before
    // the search by object name.
    if (strWhere == "title")
        return p.title();
    QString strName = strWhere;
    int iIndex = -1;
    bool bUnit = false;
    // For "m_pCmbMode[0]" the part before the bracket gives the name, and "0]" loses its last
    // character to give index 0. A place without a bracket or colon keeps index -1, which labels
    // and single buttons do not use.
    if (strWhere.contains('[')) {
        strName = strWhere.section('[', 0, 0);
        iIndex = strWhere.section('[', 1).chopped(1).toInt();
    } else if (strWhere.contains(':')) {
        // "m_pSpinHScale:1" becomes the name m_pSpinHScale and unit entry 1. The flag is needed
        // because the index alone would not tell a unit entry from a combo entry.
        strName = strWhere.section(':', 0, 0);
        iIndex = strWhere.section(':', 1).toInt();
        bUnit = true;
    }
    // The search goes through all levels of children by object name, so a widget renamed in a
    // panel must be renamed in the table below as well.
    QWidget* w = p.findChild<QWidget*>(strName);
    // A name that finds nothing comes back as a text, so the comparison fails with the name in its
    // message instead of the test dereferencing null.
    if (!w)
        return "<missing " + strName + ">";
    // The name before a colon has to be that of a CTvPmDBLSpin, as the result of the cast is used
    // at once.
    if (bUnit)
        return qobject_cast<CTvPmDBLSpin*>(w)->m_pQCmbUnit->itemText(iIndex);
    // Qt returns an empty text for an index outside the list, so a wrong entry number shows up as
    // a failed comparison.
    if (auto* pCombo = qobject_cast<QComboBox*>(w))
        return pCombo->itemText(iIndex);
    // The index must name an existing button of the row, because the button is dereferenced
    // directly.
    if (auto* pRow = qobject_cast<CTvPmRadioBtn*>(w))
        return pRow->button(iIndex)->text();
    if (auto* pLabel = qobject_cast<QLabel*>(w))
        return pLabel->text();
    // Push buttons and check boxes share this base class, so one branch reads the caption of both.
    if (auto* pButton = qobject_cast<QAbstractButton*>(w))
        return pButton->text();
    return "<no text " + strName + ">";
}

// Builds the panel named in a table row and hands its ownership to the caller. Any name not listed
// ends in CTrigSet, so a new panel class needs its own branch before the last return.
std::unique_ptr<QGroupBox> makePanel(const QString& strClass)
{
    if (strClass == "CChanSet")
        return std::make_unique<CChanSet>(nullptr);
    if (strClass == "CTracSet")
        return std::make_unique<CTracSet>(nullptr);
    if (strClass == "CZeroSet")
        return std::make_unique<CZeroSet>(nullptr);
    if (strClass == "CTgMeSet")
        return std::make_unique<CTgMeSet>(nullptr);
    return std::make_unique<CTrigSet>(nullptr);
}

} // namespace

// One table-driven test covers the panels' plain texts, and a second test covers a unit list that
// depends on the panel's state. Both change the language of the whole application, so each has to
// leave it as the next one expects it.
class TstSettingsLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { vtInitResources(); }
    // Runs after each row, also when a comparison has failed and left texts() early with English
    // installed. Without it the next row's first comparison with the Chinese text would fail.
    void cleanup() { vtInstallLanguage(0); }

    void texts_data()
    {
        // The column order is the order of the four values streamed into each row: panel class,
        // place as understood by textAt(), Chinese text, English text.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("channel title") << "CChanSet"
                                       << "title"
                                       << "通道设置"
                                       << "Channel Setup";
        QTest::newRow("channel mode entry") << "CChanSet"
                                            << "m_pCmbMode[0]"
                                            << "仅平均"
                                            << "Average";
        QTest::newRow("channel range entry") << "CChanSet"
                                             << "m_pCmbRange[2]"
                                             << "高"
                                             << "High";
        QTest::newRow("channel averaging caption") << "CChanSet"
                                                   << "m_pQLblAvg"
                                                   << "测量平均:"
                                                   << "MeasAvg:";
        // This entry and the first bandwidth button below have different Chinese texts, 关闭 and 关,
        // but the same English one, so each has to return to its own text.
        QTest::newRow("channel averaging entry") << "CChanSet"
                                                 << "m_pCmbAvg[2]"
                                                 << "关闭"
                                                 << "Off";
        QTest::newRow("channel reset") << "CChanSet"
                                       << "m_pBtnAvgReset"
                                       << "平均复位"
                                       << "Avg Reset";
        QTest::newRow("channel offset box") << "CChanSet"
                                            << "m_pChkOffset"
                                            << "通道偏置:"
                                            << "Chan Ofs:";
        QTest::newRow("trace title") << "CTracSet"
                                     << "title"
                                     << "迹线设置"
                                     << "Trace Setup";
        // The English caption is no literal translation, since the Chinese word means linear. The
        // test holds the panel to the catalogue's wording.
        QTest::newRow("trace unit button") << "CTracSet"
                                           << "m_pRadioUnit[1]"
                                           << "线性"
                                           << "Watt";
        // Entry 1 of the unit list is checked, which also pins the order of the units in the
        // field.
        QTest::newRow("trace scale unit") << "CTracSet"
                                          << "m_pSpinHScale:1"
                                          << "ms/格"
                                          << "ms/div";
        QTest::newRow("trace vertical unit") << "CTracSet"
                                             << "m_pSpinVScale:0"
                                             << "dB/格"
                                             << "dB/div";
        QTest::newRow("trace averaging box") << "CTracSet"
                                             << "m_pChkAvg"
                                             << "迹线平均:"
                                             << "Video Avg:";
        QTest::newRow("trace bandwidth button") << "CTracSet"
                                                << "m_pRadioVideoBw[0]"
                                                << "关"
                                                << "Off";
        QTest::newRow("zero title") << "CZeroSet"
                                    << "title"
                                    << "校零设置"
                                    << "Zero Setup";
        QTest::newRow("zero internal") << "CZeroSet"
                                       << "m_pBtnInnZero"
                                       << "内部校零"
                                       << "Int Zero";
        // The comparison is exact, so this caption cannot be confused with the longer one of the
        // row above that ends in the same characters.
        QTest::newRow("zero plain") << "CZeroSet"
                                    << "m_pBtnZero"
                                    << "校零"
                                    << "Zero";
        QTest::newRow("method title") << "CTgMeSet"
                                      << "title"
                                      << "触发方式"
                                      << "Trigger Method";
        QTest::newRow("method single") << "CTgMeSet"
                                       << "m_pRadioTrigMeth[2]"
                                       << "单次触发"
                                       << "Single";
        QTest::newRow("trigger title") << "CTrigSet"
                                       << "title"
                                       << "触发设置"
                                       << "Trigger Setup";
        QTest::newRow("trigger mode entry") << "CTrigSet"
                                            << "m_pCmbMode[1]"
                                            << "正常"
                                            << "Norm";
        QTest::newRow("trigger slope") << "CTrigSet"
                                       << "m_pRadioSlope[1]"
                                       << "下降沿"
                                       << "-Neg";
        QTest::newRow("trigger hysteresis") << "CTrigSet"
                                            << "m_pQLblHysteresis"
                                            << "触发迟滞:"
                                            << "Hysteresis:";
        QTest::newRow("trigger output") << "CTrigSet"
                                        << "m_pChkOutput"
                                        << "触发输出使能"
                                        << "Trigger Output";
    }
    void texts()
    {
        QFETCH(QString, panel);
        QFETCH(QString, where);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        std::unique_ptr<QGroupBox> p = makePanel(panel);
        // Nothing has been installed in this row yet, so this check relies on language 0 being in
        // effect when the panel is built.
        QCOMPARE(textAt(*p, where), chinese);
        QVERIFY(vtInstallLanguage(1));
        // Posted events are delivered here, so that a panel told of the language change by an
        // event has set its texts before they are read.
        QCoreApplication::processEvents();
        QCOMPARE(textAt(*p, where), english);
        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        // The same panel object is read for the third time, which shows that it can go back and
        // not only leave its first language.
        QCOMPARE(textAt(*p, where), chinese);
    }

    // The vertical units of the watt scale follow the language too.
    void wattUnits()
    {
        // Unit 1 is the watt button of the row "trace unit button". It is selected and the panel
        // adapted while Chinese is still installed, so the later change has to translate the watt
        // list and must not bring back the dB one, whose entry 0 is dB/div. The test ends in
        // English, and cleanup() restores Chinese.
        CTracSet p(nullptr);
        p.setUiTraceUnit(1);
        p.adaptToTraceUnit();
        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        QCOMPARE(textAt(p, "m_pSpinVScale:3"), QString("mW/div"));
        QCOMPARE(textAt(p, "m_pSpinVCenter:3"), QString("mW"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstSettingsLanguage)
#include "tst_settings_language.moc"
