/*
 * Pins leading sections by laying child views over the main view, each hiding the sections that do
 * not belong to it. setFrozen is the entry point: it creates, grows, shrinks or deletes the
 * overlays and stores the last frozen indexes, which the sizing, cursor and scrolling code then
 * reads. Header resizes are copied into the overlays, and linked scroll bars carry scrolling both
 * ways. Overlay geometry is derived from the main view's frame, headers and viewport, so it is
 * recomputed when the view is resized or its headers are hidden.
 */
#include "CTvPmFreezeTable.h"

#include <QHeaderView>
#include <QScrollBar>

// An index of -1 means that nothing is frozen in that direction. Scrolling is per pixel here and
// in the overlays because scroll bar values are passed between them unchanged and must mean the
// same distance.
CTvPmFreezeTable::CTvPmFreezeTable(QAbstractItemModel* model, QWidget* parent)
    : QTableView(parent), m_pColumnView(nullptr), m_pRowView(nullptr), m_iFrozenColumn(-1), m_iFrozenRow(-1)
{
    setModel(model);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            &CTvPmFreezeTable::slot_updateSectionWidth);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            &CTvPmFreezeTable::slot_updateSectionHeight);
}

// The overlays are children and would be deleted with the table anyway. Deleting a child first
// removes it from its parent, so nothing is deleted twice.
CTvPmFreezeTable::~CTvPmFreezeTable()
{
    delete m_pRowView;
    delete m_pColumnView;
}

// Copies the table's settings as they are at this moment; a later change to the grid, edit
// triggers or selection mode does not reach an existing overlay, so such settings belong before
// setFrozen.
QTableView* CTvPmFreezeTable::createOverlay()
{
    auto* v = new QTableView(this);
    v->setModel(model());
    // Keyboard input stays with the main table, whose moveCursor allows for the covered area.
    v->setFocusPolicy(Qt::NoFocus);
    // Must follow setModel, which gives the view a selection model of its own; this call replaces
    // that with the shared one.
    v->setSelectionModel(selectionModel());
    v->setShowGrid(showGrid());
    v->setEditTriggers(editTriggers());
    v->setAlternatingRowColors(alternatingRowColors());
    v->setSelectionBehavior(selectionBehavior());
    v->setSelectionMode(selectionMode());
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setHorizontalScrollMode(ScrollPerPixel);
    v->setVerticalScrollMode(ScrollPerPixel);
    return v;
}

// Needs m_iFrozenColumn set beforehand, since it decides which columns are hidden. Row heights are
// copied for all rows because this overlay scrolls through all of them, while widths matter just
// for the frozen columns.
void CTvPmFreezeTable::createColumnView()
{
    m_pColumnView = createOverlay();
    m_pColumnView->verticalHeader()->hide();
    m_pColumnView->horizontalHeader()->setHidden(horizontalHeader()->isHidden());
    viewport()->stackUnder(m_pColumnView);
    const int iColumns = model() ? model()->columnCount(rootIndex()) : 0;
    for (int c = m_iFrozenColumn + 1; c < iColumns; ++c)
        m_pColumnView->setColumnHidden(c, true);
    for (int c = 0; c <= m_iFrozenColumn && c < iColumns; ++c)
        m_pColumnView->setColumnWidth(c, columnWidth(c));
    const int iRows = model() ? model()->rowCount(rootIndex()) : 0;
    for (int r = 0; r < iRows; ++r)
        m_pColumnView->setRowHeight(r, rowHeight(r));
    m_pColumnView->show();
    placeColumnView();
    // The two connections form a loop that ends by itself: setting a slider to the value it
    // already has emits nothing.
    connect(m_pColumnView->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_pColumnView->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The connections pass on later changes only, so a table that is already scrolled has to hand
    // over its position once.
    m_pColumnView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// Mirror of createColumnView, with m_iFrozenRow needed first. If a column overlay exists, this one
// is stacked above it and is the one seen where they overlap.
void CTvPmFreezeTable::createRowView()
{
    m_pRowView = createOverlay();
    m_pRowView->horizontalHeader()->hide();
    m_pRowView->verticalHeader()->setHidden(verticalHeader()->isHidden());
    if (m_pColumnView)
        m_pColumnView->stackUnder(m_pRowView);
    else
        viewport()->stackUnder(m_pRowView);
    const int iRows = model() ? model()->rowCount(rootIndex()) : 0;
    for (int r = m_iFrozenRow + 1; r < iRows; ++r)
        m_pRowView->setRowHidden(r, true);
    for (int r = 0; r <= m_iFrozenRow && r < iRows; ++r)
        m_pRowView->setRowHeight(r, rowHeight(r));
    const int iColumns = model() ? model()->columnCount(rootIndex()) : 0;
    for (int c = 0; c < iColumns; ++c)
        m_pRowView->setColumnWidth(c, columnWidth(c));
    m_pRowView->show();
    placeRowView();
    connect(m_pRowView->horizontalScrollBar(), &QAbstractSlider::valueChanged, horizontalScrollBar(),
            &QAbstractSlider::setValue);
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_pRowView->horizontalScrollBar(),
            &QAbstractSlider::setValue);
    m_pRowView->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

// Sums the widths of columns 0 to m_iFrozenColumn inclusive: with index 1 and widths 80 and 60 the
// result is 140. With -1 the loop does not run and the result is 0.
int CTvPmFreezeTable::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c <= m_iFrozenColumn; ++c)
        w += columnWidth(c);
    return w;
}

int CTvPmFreezeTable::frozenHeight() const
{
    int h = 0;
    for (int r = 0; r <= m_iFrozenRow; ++r)
        h += rowHeight(r);
    return h;
}

// Aligns the overlay's cells with those of the main viewport; subtracting the overlay's own frame
// cancels its border. With both frames 1, a vertical header 30 wide, a horizontal header 25 high,
// 140 frozen pixels and a viewport 300 high, the geometry is x 30, y 0, width 142, height 327. The
// horizontal header's height is included because the overlay shows its own copy of it.
void CTvPmFreezeTable::placeColumnView()
{
    if (!m_pColumnView)
        return;
    const int fw = frameWidth();
    const int ofw = m_pColumnView->frameWidth();
    const int vhW = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    const int hhH = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    m_pColumnView->setGeometry(vhW + fw - ofw, fw - ofw, frozenWidth() + 2 * ofw,
                               viewport()->height() + hhH + 2 * ofw);
}

// Same calculation with the axes exchanged: the overlay starts at the left frame, since it brings
// its own vertical header, and below the horizontal header.
void CTvPmFreezeTable::placeRowView()
{
    if (!m_pRowView)
        return;
    const int fw = frameWidth();
    const int ofw = m_pRowView->frameWidth();
    const int vhW = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    const int hhH = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    m_pRowView->setGeometry(fw - ofw, hhH + fw - ofw, viewport()->width() + vhW + 2 * ofw,
                            frozenHeight() + 2 * ofw);
}

// Both arguments are inclusive indexes, and a negative one removes that overlay. The two
// directions are handled independently.
void CTvPmFreezeTable::setFrozen(int lastRow, int lastColumn)
{
    if (lastColumn < 0) {
        m_iFrozenColumn = -1;
        delete m_pColumnView;
        m_pColumnView = nullptr;
    } else if (m_pColumnView) {
        if (lastColumn > m_iFrozenColumn) {
            // Going from 0 to 2 reveals columns 1 and 2. Their widths are fetched now because
            // slot_updateSectionWidth does not forward resizes of columns beyond the frozen one.
            for (int c = m_iFrozenColumn + 1; c <= lastColumn; ++c) {
                m_pColumnView->setColumnHidden(c, false);
                m_pColumnView->setColumnWidth(c, columnWidth(c));
            }
        } else {
            for (int c = lastColumn + 1; c <= m_iFrozenColumn; ++c)
                m_pColumnView->setColumnHidden(c, true);
        }
        // Stored after the loops, which need the old index, and before placing, which needs the
        // new one.
        m_iFrozenColumn = lastColumn;
        placeColumnView();
    } else {
        m_iFrozenColumn = lastColumn;
        createColumnView();
    }

    if (lastRow < 0) {
        m_iFrozenRow = -1;
        delete m_pRowView;
        m_pRowView = nullptr;
    } else if (m_pRowView) {
        if (lastRow > m_iFrozenRow) {
            for (int r = m_iFrozenRow + 1; r <= lastRow; ++r) {
                m_pRowView->setRowHidden(r, false);
                m_pRowView->setRowHeight(r, rowHeight(r));
            }
        } else {
            for (int r = lastRow + 1; r <= m_iFrozenRow; ++r)
                m_pRowView->setRowHidden(r, true);
        }
        m_iFrozenRow = lastRow;
        placeRowView();
    } else {
        m_iFrozenRow = lastRow;
        createRowView();
    }
}

// The overlays' headers go too, otherwise their cells would sit lower than the table's. Both
// overlays are placed again because the header height is part of their geometry.
void CTvPmFreezeTable::hideHorizontalHeaders()
{
    horizontalHeader()->hide();
    if (m_pColumnView)
        m_pColumnView->horizontalHeader()->hide();
    if (m_pRowView)
        m_pRowView->horizontalHeader()->hide();
    placeColumnView();
    placeRowView();
}

void CTvPmFreezeTable::hideVerticalHeaders()
{
    verticalHeader()->hide();
    if (m_pColumnView)
        m_pColumnView->verticalHeader()->hide();
    if (m_pRowView)
        m_pRowView->verticalHeader()->hide();
    placeColumnView();
    placeRowView();
}

// The row overlay spans all columns and takes any width, whereas the column overlay takes those of
// frozen columns and grows or shrinks with them.
void CTvPmFreezeTable::slot_updateSectionWidth(int logicalIndex, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    if (m_pColumnView && logicalIndex <= m_iFrozenColumn) {
        m_pColumnView->setColumnWidth(logicalIndex, newSize);
        placeColumnView();
    }
    if (m_pRowView) {
        m_pRowView->setColumnWidth(logicalIndex, newSize);
        placeRowView();
    }
}

void CTvPmFreezeTable::slot_updateSectionHeight(int logicalIndex, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    if (m_pRowView && logicalIndex <= m_iFrozenRow) {
        m_pRowView->setRowHeight(logicalIndex, newSize);
        placeRowView();
    }
    if (m_pColumnView) {
        m_pColumnView->setRowHeight(logicalIndex, newSize);
        placeColumnView();
    }
}

// The base class runs first so that the overlays are placed from its updated layout.
void CTvPmFreezeTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeColumnView();
    placeRowView();
}

// The base class regards a cell beneath an overlay as visible, so moves left and up scroll further
// until the target clears it. With scroll value 200, a cell edge at 100 and 140 frozen pixels, the
// new value is 160 and the cell lands at 140. An invalid index has row and column -1 and passes
// through untouched.
QModelIndex CTvPmFreezeTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex c = QTableView::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && c.column() > m_iFrozenColumn) {
        const int edge = visualRect(c).topLeft().x();
        const int sw = frozenWidth();
        if (edge < sw)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + edge - sw);
    } else if (cursorAction == MoveUp && c.row() > m_iFrozenRow) {
        const int edge = visualRect(c).topLeft().y();
        const int sh = frozenHeight();
        if (edge < sh)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + edge - sh);
    }
    return c;
}

// A cell that is frozen in both directions needs no scrolling, and skipping it keeps the current
// position. An invalid index is ignored too, as -1 never exceeds the stored indexes.
void CTvPmFreezeTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() > m_iFrozenColumn || index.row() > m_iFrozenRow)
        QTableView::scrollTo(index, hint);
}
