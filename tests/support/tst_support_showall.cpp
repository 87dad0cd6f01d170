// The multi-instrument readout with one to eight simulated instruments: tiles
// and menu in host order, readings delivered by the acquisition worker, tiles
// hidden, closed, brought back and moved by dragging, reading texts, an
// instrument that disappears, and the language switch.
#include "AcqTestSupport.h"
#include "CTvPmMdiArea.h"
#include "CTvPmOneFetch.h"
#include "CTvPmShowAll.h"
#include "SupportTestUtil.h"
#include "VtResources.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {
// n average-power instruments; instrument i reads -(10 + i) dBm.
QByteArray meters(int n)
{
    // The index is built into three fields: instrument 3 gets the name "m3", a serial number
    // ending in the padded "03", and -13 dBm. gridOfInstruments works out the expected reading
    // from those last two digits, so the serial number and the power must change together.
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral(R"({"name": "m%1", "model": "R313K", "serial": "ZKPR0130%2",
                                   "channels": [{"position": 1, "sensor": "R313K", "powerDbm": %3,
                                                 "pulse": {"enabled": false}}]})")
                    .arg(i)
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(-10 - i);
    return supportScenario(list);
}

QStringList tileValues(const CTvPmShowAll& wnd)
{
    // Follows the order of tiles(), so comparing the list checks the order of the tiles along with
    // their texts.
    QStringList list;
    for (CTvPmOneFetch* pTile : wnd.tiles())
        list << pTile->valueLabelText();
    return list;
}

QStringList tileNames(const CTvPmShowAll& wnd)
{
    QStringList list;
    for (CTvPmOneFetch* pTile : wnd.tiles())
        list << pTile->name();
    return list;
}

QRect cellOf(CTvPmOneFetch* pTile)
{
    // The tile's parent is the sub-window that holds it, so the rectangle is in the coordinates of
    // the area and rectangles of different tiles can be compared.
    return pTile->parentWidget()->geometry();
}

void mouse(QWidget* pTarget, QEvent::Type eType, const QPoint& ptGlobal, Qt::MouseButtons buttons)
{
    const QPoint ptLocal = pTarget->mapFromGlobal(ptGlobal);
    // Qt reports no causing button for a move and lists the held ones separately. On release the
    // causing button is the left one and the held list is empty, which is why the caller passes
    // NoButton there.
    QMouseEvent ev(eType, ptLocal, ptLocal, ptGlobal,
                   eType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &ev);
}

// A left-button drag of a tile from its centre to a global point.
void dragTile(CTvPmOneFetch* pTile, const QPoint& ptTo)
{
    // Points are kept in global coordinates, because the tile may move under the pointer during
    // the drag. mouse() converts each one to the tile's position at that moment.
    const QPoint ptFrom = pTile->mapToGlobal(pTile->rect().center());
    mouse(pTile, QEvent::MouseButtonPress, ptFrom, Qt::LeftButton);
    const QPoint ptMid = (ptFrom + ptTo) / 2;
    mouse(pTile, QEvent::MouseMove, ptMid, Qt::LeftButton);
    mouse(pTile, QEvent::MouseMove, ptTo, Qt::LeftButton);
    mouse(pTile, QEvent::MouseButtonRelease, ptTo, Qt::NoButton);
}
} // namespace

// Each test builds what it needs: most start a bench with the simulated instruments and its
// acquisition worker, then open the window and register it with the bench. Readings arrive through
// a worker pass or are handed to the window directly. Since the window uses the bench's core, it
// has to go first, which cleanup takes care of.
class TstSupportShowall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { vtInitResources(); }

    void cleanup()
    {
        vtInstallLanguage(0);
        // The bench must forget the window before it is deleted. The pointer is null if the test
        // already closed the window, and deleting null does nothing. Posted deletions are then
        // carried out by hand, as no event loop is running here.
        if (m_pBench)
            m_pBench->m_pMultiPmWnd = nullptr;
        delete m_pWnd.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void gridOfInstruments_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("eight") << 8;
    }
    void gridOfInstruments()
    {
        QFETCH(int, count);
        startBench(count);
        openWindow();
        CTvPmCore& core = *m_pBench->m_pCore;

        // Menu entries and tiles in ascending host order, all checked, no reading yet.
        const QList<QAction*> actions = m_pWnd->deviceMenu()->actions();
        // Keys of the instrument table come in ascending order, which is the order expected of
        // both the menu and the tiles.
        QCOMPARE(actions.size(), count);
        const QList<int> hosts = core.m_mapPmInfo.keys();
        QStringList names;
        for (int iHost : hosts)
            names << core.getPmIDN(iHost);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(actions.at(i)->text(), names.at(i));
            QVERIFY(actions.at(i)->isCheckable() && actions.at(i)->isChecked());
        }
        QCOMPARE(tileNames(*m_pWnd), names);
        QCOMPARE(tileValues(*m_pWnd), QVector<QString>(count, QStringLiteral("--.--")).toList());

        // A square grid in list order.
        const QList<CTvPmOneFetch*> tiles = m_pWnd->tiles();
        // The number of columns is the square root rounded up: 1 for one instrument, 2 for three,
        // 3 for eight. Tile 5 of eight then shares its x with tile 2 and its y with tile 3.
        const int c = int(std::ceil(std::sqrt(double(count))));
        for (int i = 0; i < count; ++i) {
            QCOMPARE(cellOf(tiles.at(i)).x(), cellOf(tiles.at(i % c)).x());
            QCOMPARE(cellOf(tiles.at(i)).y(), cellOf(tiles.at(c * (i / c))).y());
            QVERIFY(cellOf(tiles.at(i)).width() >= 300 && cellOf(tiles.at(i)).height() >= 200);
            for (int k = 0; k < i; ++k)
                QVERIFY(!cellOf(tiles.at(i)).intersects(cellOf(tiles.at(k))));
        }

        // One worker pass reads every instrument.
        m_pBench->pass(core.getChanList().first());
        QStringList expected;
        for (int iHost : hosts) {
            // The expected reading comes from the serial number and not from the position in the
            // list: a serial number ending in "07" means "-17.00dBm".
            const int iIndex = QString(core.m_mapPmInfo.value(iHost).strSerialNo).right(2).toInt();
            expected << QStringLiteral("-%1.00dBm").arg(10 + iIndex);
        }
        QCOMPARE(tileValues(*m_pWnd), expected);
    }

    void valueTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // In dB and dBm the resolution is one more than the number of decimals: 3 gives "+0.00", 2
        // gives "-3.5". In the linear rows it is the number of significant digits, as in "1.23mW"
        // and "1.500k".
        QTest::newRow("0 dBm at resolution 3") << 0 << 0 << 3 << 0.0 << "+0.00dBm";
        // 9.91e37 is the number SCPI uses for "not a number". It must show as dashes whatever the
        // kind and unit.
        QTest::newRow("no value") << 0 << 0 << 3 << 9.91e37 << "--.--";
        QTest::newRow("no value as ratio") << 1 << 1 << 3 << 9.91e37 << "--.--";
        QTest::newRow("watts") << 0 << 1 << 3 << 0.001234 << "1.23mW";
        QTest::newRow("ratio in dB") << 1 << 0 << 2 << -3.5 << "-3.5dB";
        // The value is already a percentage and is shown as it is. Taken for 50 dB it would become
        // a factor of 100,000.
        QTest::newRow("ratio linear, not from dB") << 1 << 1 << 3 << 50.0 << "50.0 %";
        QTest::newRow("unitless") << 2 << 0 << 4 << 1500.0 << "1.500k";
        QTest::newRow("percent") << 3 << 0 << 3 << 50.0 << "50.0 %";
        // A kind without a case of its own is formatted as power.
        QTest::newRow("another kind as power") << 7 << 0 << 3 << 0.0 << "+0.00dBm";
    }
    void valueTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, unit);
        QFETCH(int, resolution);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CTvPmOneFetch::valueText(kind, unit, resolution, value), text);
    }

    // The tile follows the first measurement's settings: input channel's
    // frequency, unit, resolution, and the kind of result.
    void tileFollowsMeasurementSettings()
    {
        startBench(2);
        CTvPmCore& core = *m_pBench->m_pCore;
        const int iHost = core.m_mapPmInfo.firstKey();
        const int iChan = core.getChanList(iHost).first();
        // The settings are changed in the core before the window opens, and the reading is handed
        // over without a worker pass, so the texts depend on these values alone.
        core.setSettsValue(ESI_CHAN_FREQUENCY, 2.45e9, iHost, iChan, 0);
        core.setSettsValue(ESI_MEAS_UNIT, 1, iHost, -2, 0);
        core.setSettsValue(ESI_MEAS_RESOLUTION, 4, iHost, -2, 0);
        openWindow();
        CTvPmOneFetch* pTile = m_pWnd->tiles().first();
        m_pWnd->slot_drawAllPmsPower({{iHost, 0.001234}});
        QCOMPARE(pTile->freqText(), QStringLiteral("2.450GHz"));
        QCOMPARE(pTile->valueLabelText(), QStringLiteral("1.234mW"));
        // With the relative state on, the result is a ratio, so unit 0 now means dB and not dBm.
        // Resolution 4 still applies and gives three decimals.
        core.setSettsValue(ESI_MEAS_REL_STATE, 1, iHost, -2, 0);
        core.setSettsValue(ESI_MEAS_UNIT, 0, iHost, -2, 0);
        m_pWnd->slot_drawAllPmsPower({{iHost, -3.25}});
        QCOMPARE(pTile->valueLabelText(), QStringLiteral("-3.250dB"));
        // A host missing from the readings shows no value.
        m_pWnd->slot_drawAllPmsPower({{iHost + 100, -3.25}});
        QCOMPARE(pTile->valueLabelText(), QStringLiteral("--.--"));
    }

    void hideAndShowTiles()
    {
        startBench(3);
        openWindow();
        const QList<CTvPmOneFetch*> tiles = m_pWnd->tiles();
        const QRect rcFirst = cellOf(tiles.at(0));
        QAction* pFirst = m_pWnd->deviceMenu()->actions().first();
        pFirst->trigger();
        QVERIFY(!pFirst->isChecked());
        QVERIFY(!tiles.at(0)->parentWidget()->isVisible());
        // With this argument the area leaves out the hidden sub-window, so two of three remain.
        QCOMPARE(m_pWnd->mdiArea()->subWindows(true).size(), 2);
        QCOMPARE(cellOf(tiles.at(1)).topLeft(), rcFirst.topLeft()); // the grid closes up
        pFirst->trigger();
        QVERIFY(tiles.at(0)->parentWidget()->isVisible());
        QCOMPARE(cellOf(tiles.at(0)).topLeft(), rcFirst.topLeft());
        // The same tile objects as before: hiding a tile through the menu does not delete it,
        // unlike closing it.
        QCOMPARE(m_pWnd->tiles(), tiles);
    }

    void closedTileComesBack()
    {
        startBench(3);
        openWindow();
        CTvPmOneFetch* pSecond = m_pWnd->tiles().at(1);
        // Name and host are copied now, because closing the sub-window deletes the tile.
        const QString strName = pSecond->name();
        const int iHost = pSecond->host();
        QAction* pEntry = m_pWnd->deviceMenu()->actions().at(1);
        pSecond->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_pWnd->tiles().size(), 2);
        QVERIFY(!pEntry->isChecked());
        pEntry->trigger();
        QCOMPARE(m_pWnd->tiles().size(), 3);
        // The tile is a new object and goes to the end of the list, not back to its second place.
        // It must still receive readings for its host.
        CTvPmOneFetch* pNew = m_pWnd->tiles().last();
        QCOMPARE(pNew->name(), strName);
        QCOMPARE(pNew->host(), iHost);
        QVERIFY(pNew->parentWidget()->isVisible());
        m_pWnd->slot_drawAllPmsPower({{iHost, -11.0}});
        QCOMPARE(pNew->valueLabelText(), QStringLiteral("-11.00dBm"));
    }

    void dragReordersTheGrid()
    {
        startBench(3);
        openWindow();
        const QList<CTvPmOneFetch*> tiles = m_pWnd->tiles();
        const QRect rcCellOne = cellOf(tiles.at(0));
        // Onto the lowest pixels of tile 1: a drop point taken in the window's
        // coordinates (below the menu bar) instead of the area's would miss it.
        const QRect rcFirst = tiles.at(0)->rect();
        dragTile(tiles.at(2), tiles.at(0)->mapToGlobal(QPoint(rcFirst.center().x(), rcFirst.bottom() - 2)));
        // The dragged tile is inserted before the one it is dropped on and the others move along:
        // 0, 1, 2 becomes 2, 0, 1. Exchanging the two would give 2, 1, 0.
        QCOMPARE(m_pWnd->tiles(), (QList<CTvPmOneFetch*>{tiles.at(2), tiles.at(0), tiles.at(1)}));
        QCOMPARE(cellOf(tiles.at(2)), rcCellOne);
        // Onto the empty fourth cell: the tile goes back to its place.
        const QRect rcBefore = cellOf(tiles.at(0));
        const QRect rcThird = cellOf(tiles.at(1));
        // Three tiles fill a grid of two columns except for its last cell. The third tile stands
        // at the lower left, so the point half a tile beyond its right edge lies in the empty
        // cell.
        const QPoint ptEmpty = m_pWnd->mdiArea()->viewport()->mapToGlobal(
            QPoint(rcThird.right() + 10 + rcThird.width() / 2, rcThird.center().y()));
        dragTile(tiles.at(0), ptEmpty);
        QCOMPARE(m_pWnd->tiles(), (QList<CTvPmOneFetch*>{tiles.at(2), tiles.at(0), tiles.at(1)}));
        QCOMPARE(cellOf(tiles.at(0)), rcBefore);
    }

    // An instrument gone between the core's reading and the delivery: its tile
    // says so, the other tiles go on.
    void instrumentGoneDuringUpdate()
    {
        startBench(3);
        openWindow();
        CTvPmCore& core = *m_pBench->m_pCore;
        const QList<int> hosts = core.m_mapPmInfo.keys();
        // The readings still contain all three hosts. What marks a tile as gone must therefore
        // come from the core's table and connection state, not from a missing reading.
        QMap<M_INT32, M_REAL64> mapPowers{{hosts.at(0), -10.0}, {hosts.at(1), -11.0}, {hosts.at(2), -12.0}};
        core.setPmConnState(hosts.at(1), false);                      // disconnected
        const STvPmInfo removed = core.m_mapPmInfo.take(hosts.at(2)); // out of the table
        m_pWnd->slot_drawAllPmsPower(mapPowers);
        const QList<CTvPmOneFetch*> tiles = m_pWnd->tiles();
        QCOMPARE(tileValues(*m_pWnd),
                 (QStringList{"-10.00dBm", QStringLiteral("设备已断开"), QStringLiteral("设备已断开")}));
        QVERIFY(tiles.at(1)->isGone() && tiles.at(2)->isGone());
        // The core no longer has an entry for this host, so the name must come from the tile's own
        // copy.
        QCOMPARE(tiles.at(2)->nameText(), removed.strName);
        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        QCOMPARE(tiles.at(1)->valueLabelText(), QStringLiteral("Disconnected"));
        // Back in service: readings again.
        core.m_mapPmInfo.insert(hosts.at(2), removed);
        core.setPmConnState(hosts.at(1), true);
        // Being gone is not final: the next delivery looks at the core again and the same tiles go
        // back to showing values.
        m_pWnd->slot_drawAllPmsPower(mapPowers);
        QCOMPARE(tileValues(*m_pWnd), (QStringList{"-10.00dBm", "-11.00dBm", "-12.00dBm"}));
    }

    void noInstrumentConnected()
    {
        // Declared before the window, so it is destroyed after it. The reading for host 0 further
        // down has no tile and must be ignored.
        CTvPmCore core;
        CTvPmShowAll wnd(&core, nullptr);
        wnd.show();
        QVERIFY(wnd.deviceMenu()->actions().isEmpty());
        QVERIFY(wnd.tiles().isEmpty());
        wnd.slot_drawAllPmsPower({{0, -1.0}});
        QCOMPARE(wnd.windowTitle(), QStringLiteral("多设备测量"));
    }

    void resizeRearrangesTheGrid()
    {
        // Four tiles make a grid of two by two. The last one stands in the right column, so a
        // larger window must both widen it and push it further right.
        startBench(4);
        openWindow();
        CTvPmOneFetch* pLast = m_pWnd->tiles().last();
        const QRect rcBefore = cellOf(pLast);
        m_pWnd->resize(m_pWnd->width() + 400, m_pWnd->height() + 200);
        QCoreApplication::processEvents();
        QVERIFY(cellOf(pLast).width() > rcBefore.width());
        QVERIFY(cellOf(pLast).x() > rcBefore.x());
    }

    // Closing empties the window before the tiles go; deleting it without a
    // close works as well.
    void closeAndDelete()
    {
        startBench(2);
        openWindow();
        // Closing only schedules the deletion. Once the posted deletion has run, the guarded
        // pointer turns null.
        QVERIFY(m_pWnd->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_pWnd.isNull());
        openWindow();
        delete m_pWnd.data();
        // Cleared by the destroyed handler set up in openWindow. Without that the pass below would
        // deliver readings to a deleted window.
        QVERIFY(m_pBench->m_pMultiPmWnd == nullptr);
        m_pBench->pass(m_pBench->m_pCore->getChanList().first()); // no window to feed
    }

    void languageSwitch()
    {
        startBench(1);
        openWindow();
        QCOMPARE(m_pWnd->deviceMenu()->title(), QStringLiteral("设备"));
        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        QCOMPARE(m_pWnd->windowTitle(), QStringLiteral("Multiple Instruments"));
        QCOMPARE(m_pWnd->deviceMenu()->title(), QStringLiteral("Device"));
    }

private:
    // A failed check here returns from this helper alone, and the calling test goes on.
    void startBench(int iCount)
    {
        // The old bench is shut down before the new one is built. Assigning directly would
        // construct the new one first and have both alive at once.
        m_pBench.reset();
        m_pBench = std::make_unique<CAcqSimBench>();
        QVERIFY(m_pBench->start(meters(iCount)));
        QCOMPARE(m_pBench->m_pCore->m_mapPmInfo.size(), iCount);
        m_pBench->startWorker();
    }

    void openWindow()
    {
        m_pWnd = new CTvPmShowAll(m_pBench->m_pCore, nullptr);
        // As the main window: the registry entry makes the core read all instruments.
        m_pBench->m_pMultiPmWnd = m_pWnd;
        // Keeps the bench from holding a dangling pointer when a test closes or deletes the window
        // itself.
        connect(m_pWnd, &QObject::destroyed, this, [this] {
            if (m_pBench)
                m_pBench->m_pMultiPmWnd = nullptr;
        });
        m_pWnd->show();
        // Lets the pending show and layout events run, so that the tests can read the positions of
        // the tiles.
        QCoreApplication::processEvents();
    }

    // The bench is owned here, the window is merely watched: it has no parent and either deletes
    // itself on closing or is deleted in cleanup.
    std::unique_ptr<CAcqSimBench> m_pBench;
    QPointer<CTvPmShowAll> m_pWnd;
};

QTEST_MAIN(TstSupportShowall)
#include "tst_support_showall.moc"
