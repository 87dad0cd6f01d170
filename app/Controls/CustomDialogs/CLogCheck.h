#pragma once
// Asks what a new power history (data statistics) window shows: one
// measurement of a connected instrument, as CMeasCheck, or a history file
// written earlier. After exec() returned 1 the caller reads m_strHistoryPath
// when it is not empty, otherwise m_iHost and m_iMeas.

#include "CMeasCheck.h"

#include <QString>

class QButtonGroup;
class QPushButton;
class QRadioButton;

class CLogCheck : public CMeasCheck
{
    Q_OBJECT

public:
    explicit CLogCheck(CTvPmCore* pCore, QWidget* parent = nullptr);

    // Caption and filter of the history file dialog, by whether spreadsheet
    // files can be read.
    static void historyFileTexts(bool bSpreadsheet, QString& strCaption, QString& strFilter);

    QRadioButton* m_pQRdoHistory;
    QRadioButton* m_pQRdoLive;
    QButtonGroup* m_pRdoGroup;
    QPushButton* m_pQPBtnHistory;
    QString m_strHistoryPath;
    bool m_bOkEnabled;

public slots:
    // Acts on the report of the button that gains its check.
    void slot_useHistoryOrNot(int iId = -1, bool bChecked = true);
    void slot_setHistoryPath();
};
