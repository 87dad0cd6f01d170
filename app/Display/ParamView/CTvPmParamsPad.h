#pragma once
// Parameter pad of the instrument-panel layout: six chosen parameters of the
// parameter table side by side in large type, in place of the paged table
// (whose pages stay underneath as the source of the values). The choice is
// kept in "./psPos.dat": six little-endian 32-bit parameter codes.

#include "CTvPmParams.h"

#include <QList>

class QTableWidget;
class QTableWidgetItem;

class CTvPmParamsPad : public CTvPmParams
{
    Q_OBJECT

public:
    explicit CTvPmParamsPad(CTvPmCore* pCore, QWidget* parent = nullptr);
    ~CTvPmParamsPad() override;

    static constexpr int kPositions = 6;

    void refreshForChan(M_INT32 iChan) override;
    void retranslateTexts() override;

    // Takes a chooser's result: entry i becomes position i, positions beyond
    // the list are emptied, entries after the sixth are ignored. The choice is
    // saved at once; when it cannot be, the user is told and the new choice is
    // shown for this run only.
    void setSelectPos(const QList<int>& listSelection);
    // Loads the positions; a missing file gives the defaults, a short one the
    // defaults for the positions it does not cover, and either is written
    // back. 0, or M_ERROR_POS_FILE when the file was missing or short.
    M_INT32 readSelectPosFromFile();
    // Saves the positions (replacing the file as a whole); 0 or M_ERROR_POS_FILE.
    M_INT32 writeSelectPosToFile();

    const M_UINT32* selectPos() const { return m_auiSelectPos; }
    QTableWidget* padGrid() const { return m_pQTblPad; }
    QString padCaption(int iPos) const;
    QString padValue(int iPos) const;

    // Defaults: peak power, average power, peak-to-average ratio, pulse width,
    // rise time and duty cycle.
    static const M_UINT32 kDefaultPos[kPositions];
    static const char* const kPosFile;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString captionOf(M_UINT32 uiCode) const;
    void setCaptions();
    // Grid cell of position i: caption in column 2 x (i / 3), value beside it.
    static int padRow(int iPos) { return iPos % 3; }
    static int padColumn(int iPos) { return 2 * (iPos / 3); }

    M_UINT32 m_auiSelectPos[kPositions] = {0, 0, 0, 0, 0, 0};
    QTableWidget* m_pQTblPad = nullptr;
    QTableWidgetItem* m_apValueItems[kPositions] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};
