/*
 * Edits a cell as text in a line edit whose validator refuses typing that cannot become a dotted
 * address. The text passes unchanged from the model's edit role to the editor and back.
 */
#include "CItemDelegateIp.h"

#include <QLineEdit>
#include <QRegExpValidator>

CItemDelegateIp::CItemDelegateIp(QObject* parent) : QItemDelegate(parent) {}

QValidator* CItemDelegateIp::createAddressValidator(QObject* parent)
{
    // Each group tries 250-255, then 200-249, then 0-199 with optional leading zeros: "192" fits
    // the last form, "256" fits none. The validator matches the whole text, so a partial "10.0."
    // can be typed but does not count as acceptable.
    const QRegExp rx(QStringLiteral("\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                                    "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b"),
                     Qt::CaseSensitive, QRegExp::RegExp);
    return new QRegExpValidator(rx, parent);
}

QWidget* CItemDelegateIp::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    auto* pEdit = new QLineEdit(parent);
    pEdit->setValidator(createAddressValidator(parent));
    return pEdit;
}

void CItemDelegateIp::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* pEdit = qobject_cast<QLineEdit*>(editor))
        pEdit->setText(index.model()->data(index, Qt::EditRole).toString());
}

void CItemDelegateIp::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* pEdit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, pEdit->text(), Qt::EditRole);
}

void CItemDelegateIp::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    Q_UNUSED(index);
    editor->setGeometry(option.rect);
}
