#pragma once
// Chooser of the parameter pad: a grid of the sixteen pulse parameters of
// which the user checks at most six. OK replaces the choice with the checked
// parameters and accepts; Cancel and the title bar leave it as it was. The
// caller applies selection() only when exec() returns QDialog::Accepted.

#include "CTvPmDialog.h"
#include "TvPmTypes.h"

#include <QList>

class QTableWidget;

class CTvPmParamsDIY : public CTvPmDialog
{
    Q_OBJECT

public:
    explicit CTvPmParamsDIY(QWidget* parent = nullptr);
    // Opened on the pad's current choice (parameter codes).
    explicit CTvPmParamsDIY(const QList<int>& listSelection, QWidget* parent = nullptr);

    // The non-zero entries of positions[0..iCount-1], in order.
    static QList<int> selectPosToList(const M_UINT32* pPositions, int iCount);

    // The choice OK produced, one pulse code per checked parameter in index
    // order; empty until OK is pressed.
    QList<int> selection() const { return m_listSelection; }
    // Parameters that count towards the limit: the checked ones and the
    // opening choice's entries of other pages (not shown here).
    int checkedCount() const { return m_iCount; }
    bool isParamChecked(int iIndex) const;
    QTableWidget* grid() const { return m_pQTblParams; }

    static constexpr int kLimit = 6;

public slots:
    void slot_setItemChecked(M_INT32 iRow, M_INT32 iColumn);
    void slot_okeyClicked() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildGrid(const QList<int>& listSelection);
    void setTexts();
    // The grid's 20 points, made smaller only where a word of a caption would
    // not fit its cell beside the check mark (longer English words).
    void fitGridFont();

    int m_iCount = 0;
    QTableWidget* m_pQTblParams = nullptr;
    QList<int> m_listSelection;
};
