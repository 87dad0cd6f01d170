#pragma once
// On-screen keypad for one number with its unit: a display line, digit, point, sign
// and delete keys, up to five unit keys paging through the units of the value kind,
// OK and Cancel. It only edits text; the digit input field parses what it returns.
//
// Value kinds: 0 no unit, 1 integer, 2 frequency, 3 time, 4 time per division,
// 5 dBm, 6 W, 7 dB, 8 percent, 9 dB per division, 10 W per division. Kind k uses row
// k - 2 of the unit table; column c of a row is the engineering prefix index
// c - (base unit column), the index of GetFixValAndUnit / GetRealValue.

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CVirtualDigitKeyBoard : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        UnitRows = 9,
        UnitColumns = 12
    };

    CVirtualDigitKeyBoard(int iKind, QWidget* parent = nullptr);

    void setInputText(const QString& strText);
    void setRangeHint(const QString& strHint);
    QString inputText() const;
    QString unitText() const;
    int page() const { return m_iPage; }
    int pageCount() const { return m_iPageCount; }

    // The shared unit table. Empty text outside the table or for an absent entry.
    static QString unitText(int iRow, int iColumn);
    // Column of a unit text in a row: last exact-case match, else last match without
    // regard to case, else -1 (also for rows outside the table).
    static int unitIndex(const QString& strUnit, int iRow);
    // Number of units the keypad offers for a kind.
    static int unitCount(int iKind);
    // Column of the kind's base unit (4 for frequency, 6 for W and %, else 0).
    static int baseUnitColumn(int iKind);

signals:
    void SendNewInputToCustomLin(QString qstrInput);

public slots:
    void QPBtn1_clicked_Slot();
    void QPBtn2_clicked_Slot();
    void QPBtn3_clicked_Slot();
    void QPBtn4_clicked_Slot();
    void QPBtn5_clicked_Slot();
    void QPBtn6_clicked_Slot();
    void QPBtn7_clicked_Slot();
    void QPBtn8_clicked_Slot();
    void QPBtn9_clicked_Slot();
    void QPBtn0_clicked_Slot();
    void QPBtnDot_clicked_Slot();
    void QPBtnNeg_clicked_Slot();
    void QPBtnDel_clicked_Slot();
    void QPBtnU1_clicked_Slot();
    void QPBtnU2_clicked_Slot();
    void QPBtnU3_clicked_Slot();
    void QPBtnU4_clicked_Slot();
    void QPBtnU5_clicked_Slot();
    void QPBtnOK_clicked_Slot();

private:
    void adaptToKind();
    void startNewEntry();
    void sendKey(int iKey);
    void digit(int d);
    void unitKey(QPushButton* pBtn);
    void commitInput();
    void showUnitKeys(int iFirstColumn);
    int unitRow() const;

    QLineEdit* m_pQLEditInput;
    QLabel* m_pQLblHint;
    QLabel* m_pQLblUnit;
    QPushButton* m_pQPBtn1;
    QPushButton* m_pQPBtn2;
    QPushButton* m_pQPBtn3;
    QPushButton* m_pQPBtn4;
    QPushButton* m_pQPBtn5;
    QPushButton* m_pQPBtn6;
    QPushButton* m_pQPBtn7;
    QPushButton* m_pQPBtn8;
    QPushButton* m_pQPBtn9;
    QPushButton* m_pQPBtn0;
    QPushButton* m_pQPBtnDot;
    QPushButton* m_pQPBtnNeg;
    QPushButton* m_pQPBtnU1;
    QPushButton* m_pQPBtnU2;
    QPushButton* m_pQPBtnU3;
    QPushButton* m_pQPBtnU4;
    QPushButton* m_pQPBtnU5;
    QPushButton* m_pQPBtnOK;
    QPushButton* m_pQPBtnCancel;
    QPushButton* m_pQPBtnDel;
    QGridLayout* m_pGridLayout;
    int m_iKind;
    int m_iPageCount;
    int m_iPage;
    int m_bFresh;
};
