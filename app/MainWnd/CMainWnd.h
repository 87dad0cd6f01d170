#pragma once
// The program's only top-level window: a frameless frame with the custom
// title bar, the logo and the program title, and the main window as a child
// at a fixed inset. It is resized by dragging its 4-pixel border, reads
// "pmcustom.conf" when it is built and writes it when it closes, installs the
// translator of the interface language and switches language and font sizes
// at run time.

#include "TvGlobalTypes.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTranslator>

class CMainWndEx;
class CTvPmTitleBar;
class QLabel;

class CMainWnd : public QFrame
{
    Q_OBJECT

public:
    // Border regions: 0 inside, then the edges and corners clockwise from the
    // left edge.
    enum EEdge
    {
        EE_INSIDE = 0,
        EE_LEFT = 1,
        EE_TOP_LEFT = 2,
        EE_TOP = 3,
        EE_TOP_RIGHT = 4,
        EE_RIGHT = 5,
        EE_BOTTOM_RIGHT = 6,
        EE_BOTTOM = 7,
        EE_BOTTOM_LEFT = 8
    };

    explicit CMainWnd(QWidget* parent);
    ~CMainWnd() override;

    CMainWndEx* mainWindow() const { return m_pMainWnd; }
    CTvPmTitleBar* titleBar() const { return m_pTitleBar; }
    int language() const { return m_iTransFlag; }
    QString titleText() const;

    // Border region of a point in the frame's coordinates.
    int edgeAt(const QPoint& pos) const;
    // New geometry of a border drag of region iEdge by (dx, dy) from the
    // geometry oPressGeom, for a frame of minimum size oMin. The edge that is
    // not dragged stays where it was, also when the minimum stops the size.
    static QRect dragGeometry(int iEdge, const QRect& oPressGeom, int dx, int dy, const QSize& oMin);

signals:
    // The frame has been painted on screen for the first time.
    void signal_firstFrameShown();

public slots:
    void slot_languageChanged(M_E_LANGUAGE eLang);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readConfig();
    void writeConfig();
    void applyWindowSize();
    void applyLanguage(bool bStartUp);
    void createTitleLabels();
    void updateTitle();
    void fitTitle();
    void loadStyleSheet(const QString& strFile);
    void updateCursor(const QPoint& pos);

    CTvPmTitleBar* m_pTitleBar;
    CMainWndEx* m_pMainWnd;
    QLabel* m_pLblLogo;
    QLabel* m_pLblTitle;
    QPixmap m_oLogo;
    QString m_strTitleCN;
    QString m_strTitleEN;
    int m_iTransFlag;
    unsigned int m_uiMwndState;
    QSize m_oMainWndSize;
    QTranslator m_oTranslator;
    // Qt's own texts (file dialogs, message box buttons) in the same language.
    QTranslator m_oQtTranslator;
    QList<int> m_listEdgeOrder;
    QPoint m_oPressPos;
    QRect m_oPressGeom;
    int m_iPressEdge;
    bool m_bResizing;
    // The user-rights flag as stored: kept across runs, granted only by the
    // service login.
    bool m_bOpenTraceStored;
    bool m_bFirstFrameSeen;
    // A close came while a command of the main window ran.
    bool m_bCloseWaiting = false;
};
