#pragma once
// The main window the outer frame creates, the end of the chain
// CMainWndVar -> CMainWndBase -> CMainWndEx. It adds the input-overload
// warning (a blinking tip listing the instruments that report an overload),
// the reaction to failed trace acquisitions, and a parameter-selection action
// and a "More" tool button that it keeps hidden on the tool bar.

#include "CMainWndBase.h"

#include <QStringList>

class CTvPmTip;
class QMenu;
class QToolButton;

class CMainWndEx : public CMainWndBase
{
    Q_OBJECT

public:
    explicit CMainWndEx(QWidget* parent);
    ~CMainWndEx() override;

    void updateActionsState(int iHostType, int iParamPage) override;
    void retranslateTexts() override;
    void closeHostTools(int iHost) override;

    // A new overload tip listing the names: warning text, icon, non-modal.
    static CTvPmTip* newOverloadTip(QWidget* parent, const QStringList& listNames);

    // The overload tip while there is one, and the instruments it lists.
    CTvPmTip* overloadTip() const { return m_pTipOverload; }
    QStringList overloadedNames() const { return m_listOverloaded; }

public slots:
    void slot_selectParam();
    // A trace acquisition of a channel ended (ETA_VALID) or found no valid
    // trace (ETA_FAILED); its trace windows are told.
    void slot_dealTraceFailed(M_INT32 iChan, M_INT32 iTraceAvail);
    // One overload report of the worker per readout or history window and pass.
    void slot_dealPowerOverload(M_INT32 iHost, M_INT32 iOver);
    void slot_chanModeChangeSubWnd(M_INT32 iChan);

private:
    void createOverloadTip(const QString& strName);
    // Lists the names and shows the tip (again, if the user closed it).
    void showOverloadTip();
    void dropOverloadTip();
    // Restyles the tip by the tick counter at every timer tick.
    void blinkOverloadTip();

    QAction* m_pQActSelParam;
    QToolButton* m_pQTBtnMore;
    QMenu* m_pQMenuMore;
    CTvPmTip* m_pTipOverload;
    // Names listed in the tip, compared whole.
    QStringList m_listOverloaded;
    // Whether the tip shows its red look (it is made red).
    bool m_bTipLit;
};
