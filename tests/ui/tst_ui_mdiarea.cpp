// Measurement window area: fixed layouts of one to four windows, fill, the square
// grid, reordering, the list following closed windows, and the resize signal.

#include "CTvPmMdiArea.h"
#include "VtResources.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Test bed with an area of a given size and numbered labels as its windows. The number is both the
// index in views and the label's text, so rectOf can find a window by creation index while order
// shows the current list order. The list holds plain pointers: a label is deleted with its
// sub-window, so rectOf must not be used for a window that has been closed.
struct SArea
{
    CTvPmMdiArea area;
    QList<QWidget*> views;
    SArea(int windows, QSize size)
    {
        area.resize(size);
        for (int i = 0; i < windows; ++i) {
            auto* v = new QLabel(QString::number(i));
            v->setMinimumSize(10, 10);
            views << v;
            area.addWindow(v, Qt::FramelessWindowHint);
        }
        area.show();
    }
    QRect rectOf(int i) const
    {
        // Adding a view wraps it in a sub-window that becomes its parent, and it is this frame
        // that the area places. A view without such a parent gives a null rectangle, which matches
        // no expected one.
        const QMdiSubWindow* sub =
            views[i]->parentWidget() ? qobject_cast<QMdiSubWindow*>(views[i]->parentWidget()) : nullptr;
        return sub ? sub->geometry() : QRect();
    }
    // Joins the label texts in list order, so "1203" means that window 0 now stands third. The
    // cast requires every listed window to hold a QLabel.
    QString order() const
    {
        QString s;
        for (QMdiSubWindow* w : area.subWindows())
            s += static_cast<QLabel*>(w->widget())->text();
        return s;
    }
};

// Both corners belong to the rectangle, as QRect counts them: ltrb(5, 5, 994, 594) is 990 wide and
// 590 high.
QRect ltrb(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r, b));
}
} // namespace

// Layout kinds are passed to arrangeWindows as numbers: 0 is the fixed layout, 1 fill and 3 the
// square grid. Expected rectangles are written out for fixed area sizes, with a margin and a gap
// of 5 pixels, so a change to either number has to be carried through all the tables.
class TstUiMdiArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }

    // Half sizes lose a pixel to rounding: (999 - 15) / 2 = 492, so the right column covers 502 to
    // 993, while a window across the full width ends at 999 - 5 = 994. The bottom row ends at 593
    // instead of 594 for the same reason.
    void fixedLayouts_data()
    {
        QTest::addColumn<int>("windows");
        QTest::addColumn<QList<QRect>>("rects");
        // Area 1000 x 600: R 999, B 599, hw 492, hh 292, x2 502, y2 302.
        QTest::newRow("one") << 1 << QList<QRect>{ltrb(5, 5, 994, 594)};
        QTest::newRow("two") << 2 << QList<QRect>{ltrb(5, 5, 994, 296), ltrb(5, 302, 994, 593)};
        QTest::newRow("three") << 3
                               << QList<QRect>{ltrb(5, 5, 496, 296), ltrb(502, 5, 993, 296),
                                               ltrb(5, 302, 994, 593)};
        QTest::newRow("four") << 4
                              << QList<QRect>{ltrb(5, 5, 496, 296), ltrb(502, 5, 993, 296),
                                              ltrb(5, 302, 496, 593), ltrb(502, 302, 993, 593)};
    }
    void fixedLayouts()
    {
        QFETCH(int, windows);
        QFETCH(QList<QRect>, rects);
        SArea a(windows, QSize(1000, 600));
        a.area.arrangeWindows(0);
        for (int i = 0; i < windows; ++i) {
            QCOMPARE(a.rectOf(i), rects[i]);
            QVERIFY(a.views[i]->isVisible());
        }
    }

    // The fixed layout is defined for one to four windows. With five it must leave every rectangle
    // as it was and not place just the first four.
    void fiveWindowsStayPut()
    {
        SArea a(5, QSize(1000, 600));
        QList<QRect> before;
        for (int i = 0; i < 5; ++i)
            before << a.rectOf(i);
        a.area.arrangeWindows(0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(a.rectOf(i), before[i]);
        a.area.arrangeWindows(7); // unknown kind: nothing either
        for (int i = 0; i < 5; ++i)
            QCOMPARE(a.rectOf(i), before[i]);
    }

    // All windows get the same rectangle, the area less 5 pixels on each side: 799 - 5 = 794 and
    // 499 - 5 = 494.
    void fillStacksAll()
    {
        SArea a(3, QSize(800, 500));
        a.area.arrangeWindows(1);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(a.rectOf(i), ltrb(5, 5, 794, 494));
    }

    // The grid has the smallest number of columns whose square holds all windows: 3 for five, 2
    // for three, 1 for one. Columns are one cell plus the gap apart, so cells of 126 start at 5,
    // 136 and 267. Rows fill from the left, and the places left over stay empty.
    void squareGrid_data()
    {
        QTest::addColumn<int>("windows");
        QTest::addColumn<QList<QPoint>>("corners");
        QTest::addColumn<QSize>("cell");
        // 400 x 400: c 3 gives cells of (400 - 20) / 3 = 126.
        QTest::newRow("five") << 5 << QList<QPoint>{{5, 5}, {136, 5}, {267, 5}, {5, 136}, {136, 136}}
                              << QSize(126, 126);
        // c 2: (400 - 15) / 2 = 192; three windows: two above, one below.
        QTest::newRow("three") << 3 << QList<QPoint>{{5, 5}, {202, 5}, {5, 202}} << QSize(192, 192);
        QTest::newRow("one") << 1 << QList<QPoint>{{5, 5}} << QSize(390, 390);
    }
    void squareGrid()
    {
        QFETCH(int, windows);
        QFETCH(QList<QPoint>, corners);
        QFETCH(QSize, cell);
        SArea a(windows, QSize(400, 400));
        a.area.arrangeWindows(3);
        for (int i = 0; i < windows; ++i)
            QCOMPARE(a.rectOf(i), QRect(corners[i], cell));
    }

    // The computed cell is only a lower limit: a first window that asks for more gets its hint,
    // separately for width and height. With three windows the cell is 192, and the minimum width
    // of 200 pushes the hint above it.
    void squareGridTakesFirstSizeHint()
    {
        SArea a(0, QSize(400, 400));
        auto* big = new QLabel("big");
        big->setMinimumSize(200, 150);
        QMdiSubWindow* first = a.area.addWindow(big, Qt::FramelessWindowHint);
        a.area.addWindow(new QLabel("x"), Qt::FramelessWindowHint)->show();
        a.area.addWindow(new QLabel("y"), Qt::FramelessWindowHint)->show();
        first->show();
        const QSize hint = first->sizeHint();
        // Guards the test itself: with a hint of 192 or less the last check would pass without the
        // hint being used.
        QVERIFY(hint.width() > 192);
        a.area.arrangeWindows(3);
        QCOMPARE(first->size(), QSize(hint.width(), qMax(192, hint.height())));
    }

    // Hidden windows do not count for the grid, so with none visible there is no column count to
    // divide by. The area must report this and return, leaving the windows hidden but still
    // listed.
    void squareGridWithAllHidden()
    {
        SArea a(3, QSize(400, 400));
        for (QMdiSubWindow* w : a.area.subWindows())
            w->hide();
        // The test also fails if no debug message matching this pattern appears.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("none"));
        a.area.arrangeWindows(3);
        QCOMPARE(a.area.subWindows(true).size(), 0);
        QCOMPARE(a.area.subWindows(false).size(), 3);
    }

    // The second window is taken out and put back in front of the first. Moving 0 before 3 turns
    // "0123" into "1203". A window already in that place, the same window twice or a target that
    // is not in the list must leave the order alone.
    void moveBefore_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("moved");
        QTest::addColumn<QString>("order");
        QTest::newRow("A before D") << 3 << 0 << "1203";
        QTest::newRow("D before A") << 0 << 3 << "3012";
        QTest::newRow("B before C: no change") << 2 << 1 << "0123";
        QTest::newRow("C before B") << 1 << 2 << "0213";
        QTest::newRow("onto itself") << 1 << 1 << "0123";
        QTest::newRow("unlisted target") << -1 << 1 << "0123";
    }
    void moveBefore()
    {
        QFETCH(int, target);
        QFETCH(int, moved);
        SArea a(4, QSize(400, 400));
        QLabel stranger("s");
        // A target of -1 stands for a label that was never added to the area.
        a.area.moveWindowBefore(target < 0 ? &stranger : a.views[target], a.views[moved]);
        QTEST(a.order(), "order");
    }

    void closedWindowLeavesList()
    {
        SArea a(5, QSize(400, 400));
        QPointer<QMdiSubWindow> second = a.area.subWindows()[1];
        QVERIFY(second->testAttribute(Qt::WA_DeleteOnClose));
        second->close(); // deletes itself
        // Deletion on close is deferred to the event loop, so the pointer becomes null only after
        // events have run.
        QTRY_VERIFY(second.isNull());
        QCOMPARE(a.area.subWindows().size(), 4);
        QCOMPARE(a.order(), QString("0234"));
        a.area.arrangeWindows(3); // 4 windows: a 2 x 2 grid
        // Four windows fill a 2 x 2 grid, and the last one starts at 5 + 192 + 5 = 202 both ways.
        // A stale entry for the closed window would make it five and give three columns.
        QCOMPARE(a.area.subWindows()[3]->geometry(), QRect(QPoint(202, 202), QSize(192, 192)));
        // Sub-windows added another way are not listed.
        a.area.addSubWindow(new QLabel("other"));
        QCOMPARE(a.area.subWindows().size(), 4);
    }

    // The main window adds a measurement window to the shown area, arranges, and then
    // takes the area's active sub-window as the one just added.
    void lastAddedIsActiveAfterArranging_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("fixed") << 0;
        QTest::newRow("fill") << 1; // the main window's panel display mode
    }
    // Arranging must activate a newly added window once, even if another was active in between,
    // and must then forget it. Without the second part every later arrangement would take the
    // activation away from the window the user picked.
    void lastAddedIsActiveAfterArranging()
    {
        QFETCH(int, kind);
        SArea a(0, QSize(1000, 600));
        QVERIFY(QTest::qWaitForWindowExposed(&a.area));
        for (int i = 0; i < 4; ++i) {
            auto* v = new QLabel(QString::number(i));
            QMdiSubWindow* sub = a.area.addWindow(v, Qt::FramelessWindowHint);
            // The user had picked the first window before this one came.
            if (i > 0)
                a.area.setActiveSubWindow(a.area.subWindows().first());
            a.area.arrangeWindows(kind);
            QCOMPARE(a.area.activeSubWindow(), sub);
        }
        // A re-arrangement with nothing added (a resize) keeps the user's choice.
        a.area.setActiveSubWindow(a.area.subWindows().first());
        a.area.arrangeWindows(kind);
        QCOMPARE(a.area.activeSubWindow(), a.area.subWindows().first());
    }

    // The handler arranges the windows from inside the signal, as a user of the area would, so the
    // signal may come only when size() already returns the new value.
    void resizeSignalsWithNewSize()
    {
        SArea a(2, QSize(400, 300));
        QSize seen;
        connect(&a.area, &CTvPmMdiArea::signal_mdiAreaChanged, this, [&]() {
            seen = a.area.size();
            a.area.arrangeWindows(0);
        });
        // The spy is connected after the handler and slots run in connection order, so once the
        // spy has counted a signal, the handler has already set seen and arranged the windows.
        QSignalSpy spy(&a.area, &CTvPmMdiArea::signal_mdiAreaChanged);
        a.area.resize(1000, 600);
        QTRY_VERIFY(spy.count() >= 1);
        QCOMPARE(seen, QSize(1000, 600));
        // This is the second window of the two-window layout for 1000 x 600, so the arrangement
        // used the new size and not 400 x 300.
        QCOMPARE(a.rectOf(1), ltrb(5, 302, 994, 593));
    }
};

QTEST_MAIN(TstUiMdiArea)
#include "tst_ui_mdiarea.moc"
