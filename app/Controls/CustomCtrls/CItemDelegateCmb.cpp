/*
 * Edits a cell through a combo box filled from the delegate's list. The view has createEditor
 * build the box, setEditorData select the cell's present text and setModelData write the chosen
 * text back, so the model holds the text and not its position.
 */
#include "CItemDelegateCmb.h"

#include <QComboBox>

CItemDelegateCmb::CItemDelegateCmb(const QStringList& lstItems, QObject* parent)
    : QItemDelegate(parent), m_lstItems(lstItems)
{
}

QWidget* CItemDelegateCmb::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    auto* pCmb = new QComboBox(parent);
    pCmb->addItems(m_lstItems);
    return pCmb;
}

void CItemDelegateCmb::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* pCmb = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.model()->data(index, Qt::EditRole).toString();
        // A text missing from the list gives -1 and leaves nothing selected; "auto" does not match
        // "Auto".
        pCmb->setCurrentIndex(pCmb->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void CItemDelegateCmb::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    if (auto* pCmb = qobject_cast<QComboBox*>(editor))
        model->setData(index, pCmb->currentText(), Qt::EditRole);
}

void CItemDelegateCmb::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    Q_UNUSED(index);
    editor->setGeometry(option.rect);
}
