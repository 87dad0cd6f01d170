#pragma once
// The error list: the error texts read from one instrument's error queue, as
// the core's error store keeps them (oldest first), with a button that makes
// the store forget that instrument's texts. The main window fills the store,
// creates the window, calls showErrors and shows it; the window deletes
// itself when it is closed.

#include "CTvPmWindow.h"

#include <QString>

class CGlobal;
class QPushButton;
class QTableWidget;

class CTvPmErrorList : public CTvPmWindow
{
    Q_OBJECT
public:
    CTvPmErrorList(CGlobal* global, QWidget* parent);
    ~CTvPmErrorList() override;

    // Shows the stored texts of one device; the table never loses rows.
    void showErrors(const QString& strDevName);

    QTableWidget* table() const { return m_pTable; }
    QPushButton* clearButton() const { return m_pBtnClear; }

public slots:
    void slot_clearErrorList();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateTexts();

    QPushButton* m_pBtnClear;
    QTableWidget* m_pTable;
    CGlobal* m_pGlobal;
};
