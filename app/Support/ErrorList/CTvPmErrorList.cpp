/*
 * Shows one device's stored error texts in a two-column table and removes them from the shared
 * store on request. showErrors copies the texts from the global object's map into the table; the
 * clear slot goes the other way and takes the device name from the first row, as no member
 * remembers it. Both sides therefore depend on column 0 holding the device name.
 */
#include "CTvPmErrorList.h"

#include "CGlobal.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int INITIAL_ROWS = 30;
constexpr int DEVICE_COLUMN_WIDTH = 180;

// The image rule is filled once per button state and the results go into the style sheet in one
// arg call, which replaces %1 to %4 in a single pass. The selectors match by object name, so the
// constructor must give the button exactly this name.
QString clearButtonStyle()
{
    const QString strImage =
        QStringLiteral("border-image: url(:/image/images/controls/button/%1) 6 1 1 28 %2;"
                       "border-width: 6px 1px 1px 28px; padding: -5px 0px 0px -27px;");
    return QStringLiteral(
               "QPushButton#CTvPmErrorList_clear{color: white; min-height: 36px; min-width: 120px;%1}"
               "QPushButton#CTvPmErrorList_clear:disabled{%2}"
               "QPushButton#CTvPmErrorList_clear:hover,QPushButton#CTvPmErrorList_clear:focus{%3}"
               "QPushButton#CTvPmErrorList_clear:pressed{%4}")
        .arg(strImage.arg("btn_enable.png", "stretch"), strImage.arg("btn_disable.png", "stretch"),
             strImage.arg("btn_hover.png", "stretch"), strImage.arg("btn_pressed.png", "repeat"));
}
} // namespace

CTvPmErrorList::CTvPmErrorList(CGlobal* global, QWidget* parent)
    : CTvPmWindow(parent), m_pBtnClear(new QPushButton(m_pQWgtContent)),
      m_pTable(new QTableWidget(INITIAL_ROWS, 2, m_pQWgtContent)), m_pGlobal(global)
{
    setTitleIcon(":/image/images/icon/errorlist.png");

    m_pTable->setShowGrid(false);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setAlternatingRowColors(true);
    // Every other row a shade lighter than the program's dark table background.
    m_pTable->setStyleSheet(QStringLiteral("QTableWidget{alternate-background-color: #00376F;}"));
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The device column keeps its 180 pixels; the error texts take whatever width is left.
    m_pTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_pTable->setColumnWidth(0, DEVICE_COLUMN_WIDTH);
    m_pTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    m_pBtnClear->setObjectName("CTvPmErrorList_clear");
    m_pBtnClear->setStyleSheet(clearButtonStyle());

    auto* column = new QVBoxLayout(m_pQWgtContent);
    column->addWidget(m_pTable);
    column->addWidget(m_pBtnClear);

    retranslateTexts();
    setMinimumSize(600, 500);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    connect(m_pBtnClear, &QPushButton::clicked, this, &CTvPmErrorList::slot_clearErrorList);
}

CTvPmErrorList::~CTvPmErrorList() = default;

void CTvPmErrorList::showErrors(const QString& strDevName)
{
    // clearContents deletes the old items but keeps rows and headers, so a shorter list leaves no
    // texts of the previous device behind.
    m_pTable->clearContents();
    const QStringList listErrors = m_pGlobal->m_mapDevErrors.value(strDevName);
    // Rows are only added: 42 texts grow the table from 30 to 42 rows, while 5 texts leave 25
    // blank ones.
    if (m_pTable->rowCount() < listErrors.size())
        m_pTable->setRowCount(listErrors.size());
    for (int i = 0; i < listErrors.size(); ++i) {
        m_pTable->setItem(i, 0, new QTableWidgetItem(strDevName));
        m_pTable->setItem(i, 1, new QTableWidgetItem(listErrors.at(i)));
    }
}

void CTvPmErrorList::slot_clearErrorList()
{
    // No item in the first row means no errors are shown, so there is no device to clear.
    const QTableWidgetItem* pItem = m_pTable->item(0, 0);
    if (pItem == nullptr)
        return;
    // The name must be copied before clearContents deletes the item it comes from.
    const QString strDevName = pItem->text();
    m_pTable->clearContents();
    m_pGlobal->m_mapDevErrors.remove(strDevName);
}

void CTvPmErrorList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmWindow::changeEvent(event);
}

// Also run by the constructor, so the texts are set in one place. The rows stay as they are: they
// hold device names and stored error texts.
void CTvPmErrorList::retranslateTexts()
{
    setTitle(tr("错误列表"));
    m_pTable->setHorizontalHeaderLabels({tr("设备"), tr("错误")});
    m_pBtnClear->setText(tr("清除错误"));
}
