#pragma once
// The multi-instrument readout: the latest reading of every instrument that
// was connected when the window opened, one tile each, in a square grid. The
// menu "设备" hides and shows tiles; dropping a tile onto another moves it
// there. While the window exists the core reads all instruments in each
// acquisition pass and delivers the readings through signal_sendAllPmsPower.
// Framed like the program's other support windows (title bar, border).

#include "CTvPmWindow.h"
#include "TvPmTypes.h"

#include <QMap>
#include <QPoint>

class CTvPmCore;
class CTvPmMdiArea;
class CTvPmOneFetch;
class QAction;
class QMenu;
class QMenuBar;

class CTvPmShowAll : public CTvPmWindow
{
    Q_OBJECT

public:
    CTvPmShowAll(CTvPmCore* core, QWidget* parent);
    ~CTvPmShowAll() override;

    void retranslateTexts();

    CTvPmMdiArea* mdiArea() const { return m_pMdiArea; }
    QMenu* deviceMenu() const { return m_pMenu; }
    // The tiles in grid order (hidden ones included).
    QList<CTvPmOneFetch*> tiles() const;

public slots:
    void slot_switchOneFetch(QAction* action);
    void slot_drawAllPmsPower(QMap<M_INT32, M_REAL64> mapPowers);
    void slot_arrangeSubWindowsByPositon(QPoint pos);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A tile for the host under the menu entry, in a sub-window of the area.
    CTvPmOneFetch* addFetch(QAction* action, int iHost);
    void arrangeGrid();

    CTvPmMdiArea* m_pMdiArea;
    QMenuBar* m_pMenuBar;
    QMenu* m_pMenu;
    QMap<QAction*, CTvPmOneFetch*> m_mapFetch;
    CTvPmCore* m_pCore;
};
