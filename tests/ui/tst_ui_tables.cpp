// Freeze table (overlays in step with the table, geometry, navigation, scrollTo)
// and the item delegates (editing and validating cells).

#include "CCustomDelegate.h"
#include "CItemDelegateChk.h"
#include "CItemDelegateCmb.h"
#include "CItemDelegateIcon.h"
#include "CItemDelegateIp.h"
#include "CItemDelegateRead.h"
#include "CItemDelegateSpin.h"
#include "CTvPmFreezeTable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QValidator>
#include <QtTest>

namespace {
// The parent owns the model, and the model owns its items. Each text names its cell, such as
// "r3c0" for row 3, column 0.
QStandardItemModel* makeModel(QObject* parent, int rows = 40, int cols = 12)
{
    auto* m = new QStandardItemModel(rows, cols, parent);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m->setItem(r, c, new QStandardItem(QString("r%1c%2").arg(r).arg(c)));
    return m;
}

// Gives moveCursor a public face for the navigation test.
class CFreezeProbe : public CTvPmFreezeTable
{
public:
    using CTvPmFreezeTable::CTvPmFreezeTable;
    // moveCursor returns the target cell without making it current, but it may scroll the table on
    // the way, and that is what the test looks at.
    QModelIndex moveLeft() { return moveCursor(MoveLeft, Qt::NoModifier); }
};
} // namespace

// The first tests cover the freeze table and its overlay views, the later ones call the delegates
// directly or through a plain QTableView. Each test builds its own model, so none depends on the
// order they run in.
class TstUiTables : public QObject
{
    Q_OBJECT
private slots:
    void frozenColumnStaysAndScrollsInStep()
    {
        // The owner is declared before the table, so it is destroyed after it and the model
        // outlives the views that use it.
        QObject owner;
        CTvPmFreezeTable t(makeModel(&owner));
        t.resize(400, 300);
        // The arguments are the last frozen row and the last frozen column, both inclusive, with
        // -1 for none. Here only column 0 is frozen.
        t.setFrozen(-1, 0);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QTableView* col = t.columnView();
        QVERIFY(col);
        // An overlay exists only for a direction that is frozen.
        QVERIFY(!t.rowView());
        QCOMPARE(col->selectionModel(), t.selectionModel());
        QVERIFY(!col->isColumnHidden(0));
        // The overlay shows the same model and hides the columns that are not frozen, so row and
        // column numbers mean the same in both views.
        QVERIFY(col->isColumnHidden(1));
        // Frozen before the table was shown: the overlay's cells still lie exactly
        // over the table's own.
        for (int r : {0, 3}) {
            // The two viewports have different origins, so both positions are mapped to the table
            // before they are compared.
            const QModelIndex idx = t.model()->index(r, 0);
            QCOMPARE(col->viewport()->mapTo(&t, col->visualRect(idx).topLeft()),
                     t.viewport()->mapTo(&t, t.visualRect(idx).topLeft()));
        }

        // Scrolling right leaves the overlay where it is.
        const QRect before = col->geometry();
        // The overlay must stay at horizontal position 0; scrolled along with the table, it would
        // lose its frozen column from view.
        t.horizontalScrollBar()->setValue(t.horizontalScrollBar()->maximum());
        QCOMPARE(col->geometry(), before);
        QCOMPARE(col->horizontalScrollBar()->value(), 0);
        // Scrolling down moves the overlay's rows in step, both ways.
        t.verticalScrollBar()->setValue(137);
        // 137 is more than the 40 rows, so these scroll bars count pixels. Equal values put both
        // views at the same place only while they share scroll mode and row heights.
        QCOMPARE(col->verticalScrollBar()->value(), 137);
        col->verticalScrollBar()->setValue(60);
        QCOMPARE(t.verticalScrollBar()->value(), 60);

        // A selection in the overlay is the table's selection.
        col->selectionModel()->select(t.model()->index(5, 0), QItemSelectionModel::ClearAndSelect);
        QVERIFY(t.selectionModel()->isSelected(t.model()->index(5, 0)));
    }

    void overlayGeometry()
    {
        QObject owner;
        CTvPmFreezeTable t(makeModel(&owner));
        t.resize(420, 320);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Here freezing happens after the table is shown, with two rows and two columns, so both
        // overlays have to be placed at once.
        t.setFrozen(1, 1);
        QTableView* col = t.columnView();
        QTableView* row = t.rowView();
        QVERIFY(col && row);
        const int fw = t.frameWidth();
        const int ofw = col->frameWidth();
        const int vhW = t.verticalHeader()->width();
        const int hhH = t.horizontalHeader()->height();
        const int sw = t.columnWidth(0) + t.columnWidth(1);
        const int sh = t.rowHeight(0) + t.rowHeight(1);
        // The overlay starts after the row header and the table's frame, less its own frame, so
        // that cells line up rather than borders. With a header of 30, a table frame of 1 and an
        // overlay frame of 1, x is 30 and the first cell begins at 31. The height includes the
        // column header because the overlay shows its own.
        QCOMPARE(col->geometry(),
                 QRect(vhW + fw - ofw, fw - ofw, sw + 2 * ofw, t.viewport()->height() + hhH + 2 * ofw));
        // The same rule turned round: the row overlay begins at the left edge, over the row
        // header, and lies below the column header.
        QCOMPARE(row->geometry(),
                 QRect(fw - ofw, hhH + fw - ofw, t.viewport()->width() + vhW + 2 * ofw, sh + 2 * ofw));
        // The row overlay lies on top of the column overlay.
        const QObjectList kids = t.children();
        // Sibling widgets are stacked in the order of the child list, later ones on top, so
        // comparing the indexes is enough.
        QVERIFY(kids.indexOf(row) > kids.indexOf(col));
        // Resizing the table re-places both.
        t.resize(500, 400);
        QCOMPARE(col->height(), t.viewport()->height() + hhH + 2 * ofw);
        QCOMPARE(row->width(), t.viewport()->width() + vhW + 2 * ofw);
    }

    void sectionResizeFollows()
    {
        QObject owner;
        CTvPmFreezeTable t(makeModel(&owner));
        t.resize(400, 300);
        t.setFrozen(-1, 0);
        t.show();
        QTableView* col = t.columnView();
        const int w0 = col->width();
        t.horizontalHeader()->resizeSection(0, t.columnWidth(0) + 30);
        QCOMPARE(col->columnWidth(0), t.columnWidth(0));
        QCOMPARE(col->width(), w0 + 30);
        // Column 3 is not frozen, so widening it by 50 must leave the overlay at w0 + 30 and not
        // bring it to w0 + 80.
        t.horizontalHeader()->resizeSection(3, t.columnWidth(3) + 50);
        QCOMPARE(col->width(), w0 + 30);
        // Row heights follow in the column overlay for every row.
        t.verticalHeader()->resizeSection(7, 55);
        // Row 7 is not frozen, but the column overlay shows all rows. One height out of step would
        // shift each row below it.
        QCOMPARE(col->rowHeight(7), 55);
    }

    void setFrozenChanges_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<int>("visibleColumns");
        QTest::newRow("remove") << 2 << -1 << false << 0;
        // The last frozen column is inclusive, so the count is one more than its index: 4 gives
        // columns 0 to 4, which is five.
        QTest::newRow("widen") << 2 << 4 << true << 5;
        QTest::newRow("narrow") << 4 << 1 << true << 2;
        QTest::newRow("same") << 2 << 2 << true << 3;
    }
    void setFrozenChanges()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, overlay);
        QFETCH(int, visibleColumns);
        QObject owner;
        CTvPmFreezeTable t(makeModel(&owner));
        t.resize(600, 300);
        t.show();
        t.setFrozen(-1, first);
        // A QPointer turns null when the view is destroyed, so the test can see the deletion
        // without touching a dangling pointer.
        QPointer<QTableView> old = t.columnView();
        t.setFrozen(-1, second);
        QCOMPARE(t.frozenColumn(), second);
        QCOMPARE(t.columnView() != nullptr, overlay);
        if (!overlay) {
            // No event loop runs between setFrozen and this check, so the overlay has to be gone
            // at once and not merely scheduled for deletion.
            QVERIFY(old.isNull());
            return;
        }
        // Changing the range keeps the existing overlay view, so pointers to it stay valid until
        // freezing is switched off.
        QCOMPARE(t.columnView(), old.data());
        int visible = 0;
        int width = 0;
        for (int c = 0; c < t.model()->columnCount(); ++c)
            if (!t.columnView()->isColumnHidden(c)) {
                ++visible;
                // The expected width is summed from the table's own columns, so the overlay must
                // match them in size as well as in number.
                width += t.columnWidth(c);
            }
        QCOMPARE(visible, visibleColumns);
        QCOMPARE(t.columnView()->width(), width + 2 * t.columnView()->frameWidth());
    }

    void moveLeftUncoversCell()
    {
        QObject owner;
        CFreezeProbe t(makeModel(&owner));
        t.resize(400, 300);
        t.setFrozen(-1, 0);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Column 1 half under the overlay, current cell in column 2.
        t.horizontalScrollBar()->setValue(t.columnWidth(1) / 2);
        t.setCurrentIndex(t.model()->index(3, 2));
        // Setting the current cell can scroll the table by itself, so the position is set again.
        // With columns 100 wide, scrolling by 50 puts column 1 at 50 to 150, and its first 50
        // pixels lie under the overlay.
        t.horizontalScrollBar()->setValue(t.columnWidth(1) / 2);
        const QModelIndex c = t.moveLeft();
        QCOMPARE(c.column(), 1);
        // The overlay covers the viewport from 0 to the width of column 0, so the cell is fully
        // uncovered when its left edge is exactly there.
        QCOMPARE(t.visualRect(c).left(), t.columnWidth(0));
    }

    void scrollToRespectsFrozenCells_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("scrolls");
        // Column 0 is frozen but row 30 is not, so the table still has to scroll vertically to
        // reach this cell.
        QTest::newRow("column 0, rows not frozen") << -1 << 30 << 0 << true;
        // Row 1 and column 0 are both frozen, so the cell is in view at any scroll position and
        // the bars must not move.
        QTest::newRow("cell inside both frozen ranges") << 1 << 1 << 0 << false;
        QTest::newRow("unfrozen cell") << 1 << 30 << 5 << true;
    }
    void scrollToRespectsFrozenCells()
    {
        QFETCH(int, lastRow);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, scrolls);
        QObject owner;
        CTvPmFreezeTable t(makeModel(&owner));
        t.resize(400, 300);
        t.setFrozen(lastRow, 0);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // With both bars at their maximum, the upper left cells are scrolled out of the table's
        // own view, and a plain table would scroll back for each of the three cells.
        t.verticalScrollBar()->setValue(t.verticalScrollBar()->maximum());
        t.horizontalScrollBar()->setValue(t.horizontalScrollBar()->maximum());
        const int v = t.verticalScrollBar()->value();
        const int h = t.horizontalScrollBar()->value();
        t.scrollTo(t.model()->index(row, column));
        const bool moved = t.verticalScrollBar()->value() != v || t.horizontalScrollBar()->value() != h;
        QCOMPARE(moved, scrolls);
    }

    void headersHideEverywhere()
    {
        QObject owner;
        CTvPmFreezeTable t(makeModel(&owner));
        t.setFrozen(0, 0);
        t.hideVerticalHeaders();
        t.hideHorizontalHeaders();
        // The table is never shown here, so isVisible would be false in any case. isHidden tells
        // whether the header was hidden explicitly.
        QVERIFY(t.verticalHeader()->isHidden());
        QVERIFY(t.horizontalHeader()->isHidden());
        // Each overlay has its own copy of the header it covers, and that copy would stay on
        // screen if only the table's header were hidden.
        QVERIFY(t.columnView()->horizontalHeader()->isHidden());
        QVERIFY(t.rowView()->verticalHeader()->isHidden());
    }

    void ipValidator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::newRow("private address") << "192.168.0.10" << int(QValidator::Acceptable);
        QTest::newRow("broadcast") << "255.255.255.255" << int(QValidator::Acceptable);
        QTest::newRow("zeros") << "0.0.0.0" << int(QValidator::Acceptable);
        // Invalid makes a line edit refuse the keystroke, while Intermediate lets typing go on. A
        // group above 255 is therefore stopped at once, but "10.0." and an empty field are allowed
        // on the way.
        QTest::newRow("group above 255") << "256.1.1.1" << int(QValidator::Invalid);
        QTest::newRow("fifth group") << "1.2.3.4.5" << int(QValidator::Invalid);
        QTest::newRow("unfinished") << "10.0." << int(QValidator::Intermediate);
        QTest::newRow("letters") << "10.a.0.1" << int(QValidator::Invalid);
        QTest::newRow("empty") << "" << int(QValidator::Intermediate);
    }
    void ipValidator()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        QObject parent;
        QValidator* v = CItemDelegateIp::createAddressValidator(&parent);
        int pos = 0;
        QCOMPARE(int(v->validate(text, pos)), state);
    }

    void ipEditorRoundTrip()
    {
        QStandardItemModel m(1, 1);
        m.setData(m.index(0, 0), "10.0.0.1");
        CItemDelegateIp d;
        QWidget parent;
        QStyleOptionViewItem opt;
        // The rectangle starts at 3,4 rather than 0,0, so a geometry update that copied only the
        // size would be noticed.
        opt.rect = QRect(3, 4, 120, 22);
        QWidget* e = d.createEditor(&parent, opt, m.index(0, 0));
        auto* edit = qobject_cast<QLineEdit*>(e);
        QVERIFY(edit && edit->validator());
        // The validator belongs to the editor's parent widget and not to the editor, so it lives
        // until that parent is destroyed.
        QCOMPARE(edit->validator()->parent(), &parent);
        d.setEditorData(e, m.index(0, 0));
        QCOMPARE(edit->text(), QString("10.0.0.1"));
        d.updateEditorGeometry(e, opt, m.index(0, 0));
        QCOMPARE(e->geometry(), opt.rect);
        // Typing goes through the validator: a group above 255 cannot be typed.
        edit->clear();
        // The characters arrive one by one: "30" is accepted in the third group and the next 0 is
        // refused, so "300" never appears.
        QTest::keyClicks(edit, "192.168.300.1");
        QVERIFY(!edit->text().contains("300"));
        // setText does not pass through the validator, unlike the typed keys above, so a complete
        // address is set here for the commit.
        edit->setText("192.168.1.20");
        d.setModelData(e, &m, m.index(0, 0));
        QCOMPARE(m.data(m.index(0, 0)).toString(), QString("192.168.1.20"));
    }

    void spinEditor_data()
    {
        QTest::addColumn<QVariant>("model");
        QTest::addColumn<int>("shown");
        QTest::newRow("inside") << QVariant(5) << 5;
        // The editor's range is 1 to 10, so 42 is shown as 10 and -3 as 1. Text that is no number
        // also ends at the lower limit.
        QTest::newRow("above clamps") << QVariant(42) << 10;
        QTest::newRow("below clamps") << QVariant(-3) << 1;
        QTest::newRow("text that is no number") << QVariant("abc") << 1;
    }
    void spinEditor()
    {
        QFETCH(QVariant, model);
        QFETCH(int, shown);
        QStandardItemModel m(1, 1);
        m.setData(m.index(0, 0), model);
        CItemDelegateSpin d(1, 10);
        QWidget parent;
        QWidget* e = d.createEditor(&parent, QStyleOptionViewItem(), m.index(0, 0));
        auto* spin = qobject_cast<QSpinBox*>(e);
        QVERIFY(spin);
        d.setEditorData(e, m.index(0, 0));
        QCOMPARE(spin->value(), shown);
        d.setModelData(e, &m, m.index(0, 0));
        // The clamped value is what gets written back, so committing an untouched editor changes a
        // cell that was out of range: 42 becomes 10.
        QCOMPARE(m.data(m.index(0, 0)).toInt(), shown);
    }

    void spinEditorInterpretsTypedText()
    {
        QStandardItemModel m(1, 1);
        m.setData(m.index(0, 0), 2);
        CItemDelegateSpin d(1, 10);
        QWidget parent;
        auto* spin = qobject_cast<QSpinBox*>(d.createEditor(&parent, QStyleOptionViewItem(), m.index(0, 0)));
        d.setEditorData(spin, m.index(0, 0));
        auto* line = spin->findChild<QLineEdit*>();
        // Selecting the old text lets the 7 replace it. Typed beside the 2 it would form a
        // two-digit number above the maximum of 10.
        line->selectAll();
        QTest::keyClicks(line, "7");
        // The commit comes without Enter or a change of focus, so it has to pick up the text just
        // typed and not the old value 2.
        d.setModelData(spin, &m, m.index(0, 0));
        QCOMPARE(m.data(m.index(0, 0)).toInt(), 7);
    }

    void comboEditor_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("committed");
        QTest::newRow("exact match") << "GHz" << 1 << "GHz";
        // Entries are matched with case. Without a match the index is -1, and committing then
        // writes an empty text over the old one.
        QTest::newRow("case differs: no entry") << "ghz" << -1 << "";
        QTest::newRow("unknown") << "THz" << -1 << "";
    }
    void comboEditor()
    {
        QFETCH(QString, model);
        QFETCH(int, index);
        QFETCH(QString, committed);
        QStandardItemModel m(1, 1);
        m.setData(m.index(0, 0), model);
        CItemDelegateCmb d({"MHz", "GHz"});
        QWidget parent;
        auto* cmb = qobject_cast<QComboBox*>(d.createEditor(&parent, QStyleOptionViewItem(), m.index(0, 0)));
        QVERIFY(cmb);
        QCOMPARE(cmb->count(), 2);
        d.setEditorData(cmb, m.index(0, 0));
        QCOMPARE(cmb->currentIndex(), index);
        d.setModelData(cmb, &m, m.index(0, 0));
        QCOMPARE(m.data(m.index(0, 0)).toString(), committed);
    }

    void readDelegateBlocksEditing()
    {
        QStandardItemModel m(2, 2);
        QTableView v;
        v.setModel(&m);
        // A view does not take ownership of its delegate; the parent passed here is what deletes
        // it.
        v.setItemDelegate(new CItemDelegateRead(&v));
        // All triggers are switched on so that the delegate alone can be what prevents editing.
        v.setEditTriggers(QAbstractItemView::AllEditTriggers);
        v.show();
        v.edit(m.index(0, 0));
        QVERIFY(!v.indexWidget(m.index(0, 0)));
        QVERIFY(!v.findChild<QLineEdit*>());
        // The plain base delegate does edit.
        v.setItemDelegate(new CCustomDelegate(&v));
        v.edit(m.index(1, 1));
        QTRY_VERIFY(v.findChild<QLineEdit*>());
    }

    void checkDelegateToggles_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("toggles");
        // Only clicks in column 0 toggle; in other columns the delegate must leave the value as it
        // is.
        QTest::newRow("column 0") << 0 << true;
        QTest::newRow("column 1") << 1 << false;
    }
    void checkDelegateToggles()
    {
        QFETCH(int, column);
        QFETCH(bool, toggles);
        QStandardItemModel m(3, 2);
        // The delegate keeps its checked state in Qt::UserRole, not in Qt's check state role, so
        // the test fills and reads that role.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                m.setData(m.index(r, c), false, Qt::UserRole);
        QTableView v;
        v.setModel(&m);
        v.setItemDelegate(new CItemDelegateChk(&v));
        v.resize(300, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QModelIndex idx = m.index(1, column);
        // Mouse events for cells go to the viewport, and visualRect is given in viewport
        // coordinates.
        QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, v.visualRect(idx).center());
        QCOMPARE(m.data(idx, Qt::UserRole).toBool(), toggles);
        QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, v.visualRect(idx).center());
        // In column 0 the second click takes the value back to false; in column 1 it was never
        // changed, so both rows expect the same here.
        QCOMPARE(m.data(idx, Qt::UserRole).toBool(), false);
    }

    void checkDelegatePaintsNoFocusFrame()
    {
        // The same cell painted with and without focus looks the same.
        QStandardItemModel m(1, 1);
        m.setData(m.index(0, 0), true, Qt::UserRole);
        CItemDelegateChk d;
        QTableView v;
        v.setModel(&m);
        QStyleOptionViewItem opt;
        // initFrom also fills in the rectangle and the state from the view, so the test's own
        // values have to be set after it.
        opt.initFrom(&v);
        opt.rect = QRect(0, 0, 60, 30);
        opt.state = QStyle::State_Enabled;
        auto paint = [&](QStyle::State extra) {
            QImage img(60, 30, QImage::Format_ARGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            // The extra state goes into a copy, so it cannot leak into the next picture. Each call
            // also starts from a fresh white image.
            QStyleOptionViewItem o(opt);
            o.state |= extra;
            d.paint(&p, o, m.index(0, 0));
            return img;
        };
        const QImage plain = paint(QStyle::State());
        QCOMPARE(paint(QStyle::State_HasFocus), plain);
        // The checked and unchecked indicators differ.
        m.setData(m.index(0, 0), false, Qt::UserRole);
        // Without this check the comparison above would also pass for a delegate that painted
        // nothing at all.
        QVERIFY(paint(QStyle::State()) != plain);
    }

    void iconDelegatePaintsCentred()
    {
        QPixmap pm(10, 10);
        pm.fill(Qt::red);
        CItemDelegateIcon d(pm);
        QStandardItemModel m(1, 1);
        m.setData(m.index(0, 0), "text not painted");
        QImage img(50, 30, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem opt;
        opt.rect = QRect(0, 0, 50, 30);
        // Selection and focus are both set, so the white corner pixels below show that neither a
        // highlight nor a focus frame is painted around the icon.
        opt.state = QStyle::State_Selected | QStyle::State_HasFocus;
        d.paint(&p, opt, m.index(0, 0));
        // Painting has to be finished before the pixels of the image are read.
        p.end();
        QCOMPARE(img.pixelColor(25, 15), QColor(Qt::red));
        // The icon starts at (50 - 10) / 2 = 20 and (30 - 10) / 2 = 10, so this is its top left
        // pixel, and being one pixel too far right or down would show here.
        QCOMPARE(img.pixelColor(20, 10), QColor(Qt::red));
        QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(img.pixelColor(45, 25), QColor(Qt::white));
    }
};

QTEST_MAIN(TstUiTables)
#include "tst_ui_tables.moc"
