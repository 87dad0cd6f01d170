/*
 * Edits a cell as a whole number in a spin box limited to the delegate's range, reading and
 * writing the model's edit role as an int.
 */
#include "CItemDelegateSpin.h"

#include <QSpinBox>

CItemDelegateSpin::CItemDelegateSpin(int iMin, int iMax, QObject* parent)
    : QItemDelegate(parent), m_iMin(iMin), m_iMax(iMax)
{
}

QWidget* CItemDelegateSpin::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    auto* pSpin = new QSpinBox(parent);
    pSpin->setRange(m_iMin, m_iMax);
    return pSpin;
}

void CItemDelegateSpin::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A value that is no number converts to 0, and the spin box then clamps it: with a range of 1
    // to 10 an empty cell opens at 1.
    if (auto* pSpin = qobject_cast<QSpinBox*>(editor))
        pSpin->setValue(index.model()->data(index, Qt::EditRole).toInt());
}

void CItemDelegateSpin::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    if (auto* pSpin = qobject_cast<QSpinBox*>(editor)) {
        // Takes in text still being typed; without it value() could return the earlier number.
        pSpin->interpretText();
        model->setData(index, pSpin->value(), Qt::EditRole);
    }
}

void CItemDelegateSpin::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    Q_UNUSED(index);
    editor->setGeometry(option.rect);
}
