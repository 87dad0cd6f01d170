#pragma once
// Table view whose first rows and columns stay in place: one overlay view covers the
// frozen columns, another the frozen rows; both share the table's model and
// selection and scroll in step with it.

#include <QTableView>

class CTvPmFreezeTable : public QTableView
{
    Q_OBJECT
public:
    explicit CTvPmFreezeTable(QAbstractItemModel* model, QWidget* parent = nullptr);
    ~CTvPmFreezeTable() override;

    void setFrozen(int lastRow, int lastColumn);
    void hideHorizontalHeaders();
    void hideVerticalHeaders();

    QTableView* columnView() const { return m_pColumnView; }
    QTableView* rowView() const { return m_pRowView; }
    int frozenColumn() const { return m_iFrozenColumn; }
    int frozenRow() const { return m_iFrozenRow; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

public slots:
    void slot_updateSectionWidth(int logicalIndex, int oldSize, int newSize);
    void slot_updateSectionHeight(int logicalIndex, int oldSize, int newSize);

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    QTableView* createOverlay();
    void createColumnView();
    void createRowView();
    void placeColumnView();
    void placeRowView();
    int frozenWidth() const;
    int frozenHeight() const;

    QTableView* m_pColumnView;
    QTableView* m_pRowView;
    int m_iFrozenColumn;
    int m_iFrozenRow;
};
