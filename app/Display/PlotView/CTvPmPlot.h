#pragma once
// Base of the three graph windows (pulse trace, CCDF trace, power history):
// one QCustomPlot with one graph fed from two value vectors, two draggable
// markers, two draggable horizontal reference lines with grips at their right
// ends, a title row, a y caption, a run/pause lamp and an event counter that
// turns a run of failed traces into an invalid-data state. It labels the axes
// of six axis kinds, lets the user drag markers and lines and reports the
// results to the subclass, offers the context menu with the export of the
// plotted points, and draws the common part of every refresh.

#include "CTvPmValueSpan.h"
#include "CTvPmView.h"
#include "TvPmPlotTypes.h"

#include <QDateTime>
#include <QPointF>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class CPMCounter;
class CTvPmPlotLineEnd;
class CTvPmPlotMark;
class CTvPmPlotPilotLamp;
class QAction;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCPTextElement;
class QCustomPlot;
class QGridLayout;
class QMenu;
class QMouseEvent;

class CTvPmPlot : public CTvPmView
{
    Q_OBJECT

public:
    CTvPmPlot(CTvPmCore* pCore, QWidget* parent = nullptr);
    ~CTvPmPlot() override;

    void showTitle() override;
    // The common refresh step; subclasses fill m_vecX/m_vecY and call it last.
    void readData() override;
    void retranslateTexts() override;

    // Trace availability from the acquisition worker (ETraceAvail): a failure
    // is counted, 1 makes the data valid, -1 freezes the graph silently.
    virtual void setTraceAvail(M_INT32 iState);

    // Operations for the subclasses (public for the main window's tools and tests).
    void setXAxisKind(int iKind);
    void setYAxisKind(int iKind);
    // Tick texts of an axis kind (see the axis table of the class comment).
    QStringList axisTickLabels(int iKind) const;
    // m_vecX[i] = m_dXMin + i * width / (count - 1), i < count, to 15
    // digits of the larger limit (no rounding noise of the steps).
    void fillXValues(int iCount);
    // Value axis spanning all stored values (m_vecY), then relabelled.
    // Linear axes take the span kept as samples are appended (m_oValueSpan),
    // not a scan of the data; code that replaces m_vecY as a whole with more
    // values calls m_oValueSpan.reset().
    void autoScaleY();
    // History windows: [first x, first x + m_iPoints * 0.1], and the latest
    // m_iPoints samples once that many are stored. Neither replots.
    void setHistoryXRange();
    void scrollXToLatest();
    // Markers and reference lines placed from the settings of channel iChan.
    void setMark1Pos(M_INT32 iChan, M_REAL64 dX);
    void setMark2Pos(M_INT32 iChan, M_REAL64 dX);
    void setRef1Level(M_INT32 iChan, M_REAL64 dLevel);
    void setRef2Level(M_INT32 iChan, M_REAL64 dLevel);
    void updateRefLines();
    void placeRefLineEnds();
    void setRefLinesVisible(bool bVisible);
    void hideMarkersAndRefLines();
    // Pixel point of x and of the trace's value at x.
    QPointF tracePixelAt(double dX) const;
    QPointF coordToPixelPoint(double dX, double dY) const;
    // Index of m_vecY under x, -1 when x maps to no stored value.
    int traceIndexAt(double dX) const;
    static void showWarning(QWidget* parent, const QString& strText);

    // --- Members (see the class comment) ------------------------------------
    CPMCounter* m_pCounter;
    bool m_bDragMark1;
    bool m_bDragMark2;
    bool m_bDragRef1;
    bool m_bDragRef2;
    QCPItemStraightLine* m_LineRef1;
    QCPItemStraightLine* m_LineRef2;
    CTvPmPlotLineEnd* m_pLineEndRef1;
    CTvPmPlotLineEnd* m_pLineEndRef2;
    CTvPmPlotMark* m_pMark1;
    CTvPmPlotMark* m_pMark2;
    double m_dXMin;
    double m_dXMax;
    double m_dYMin;
    double m_dYMax;
    double m_dMark1X;
    double m_dMark2X;
    double m_dRef1Level;
    double m_dRef2Level;
    QGridLayout* m_pGridLayout;
    QCustomPlot* m_pCustomPlot;
    QVector<double> m_vecX;
    QVector<double> m_vecY;
    // Lowest and highest of the stored values (see autoScaleY).
    CTvPmValueSpan m_oValueSpan;
    int m_iXAxisKind;
    int m_iYAxisKind;
    QCPTextElement* m_pTitle;
    QFont m_oTitleFont; // the title's font where the pane is wide enough
    CTvPmPlotPilotLamp* m_pLamp;
    QCPItemText* m_pYLabel;
    bool m_bWarnArmed;
    bool m_bDataValid;
    // 0: a refresh replaces the graph's data; 1: it appends the last point.
    int m_iUpdateMode;
    int m_iPoints;
    bool m_bAxisDrag;
    QAction* m_pActExport;
    QString m_strHistoryDir;
    // m_vecY holds the instrument's 32-bit values (traces, CCDF curves):
    // exports write them as the decimals they stand for.
    bool m_bSingleY;
    // The time an export names its file by; empty: the current local time.
    std::function<QDateTime()> m_fnNow;
    QVariantList m_listAxisLabels;
    // Layer of markers, lines, grips, lamp and caption: it has a paint buffer
    // of its own, so dragging an item redraws only this layer.
    QCPLayer* m_pItemLayer;

protected:
    void redrawLamp() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Warning once the data became invalid through the counter, and the
    // values the user dragged on the plot. Only the trace has a trigger to
    // miss and items to drag; the other graphs keep these empty.
    virtual void showExtTrigWarning() {}
    virtual void forwardMark1Time(M_INT32, M_REAL64) {}
    virtual void forwardMark2Time(M_INT32, M_REAL64) {}
    virtual void forwardRef1Amp(M_INT32, M_REAL64) {}
    virtual void forwardRef2Amp(M_INT32, M_REAL64) {}
    // Extra context-menu entries before the export entry.
    virtual void addMenuActions(QMenu* pMenu);

    // Replots unless a refresh step is under way (it replots once at its end).
    void replotPlot();
    // Redraws the item layer only (markers or lines moved, data unchanged).
    void replotItems();
    // Context-menu texts that follow the interface language.
    virtual void retranslateActions();
    // Whether the bound channel's mode lets this graph acquire: the lamp
    // works then; otherwise it is switched off and shows the pause image.
    void enableLamp(bool bAcquired);
    bool isBoundChan(M_INT32 iChan) const { return iChan != -1 && iChan == m_iChan; }
    // dValue limited to [dMin, dMax] (dMin wins when the window is inverted).
    static double clampTo(double dValue, double dMin, double dMax);

public slots:
    void slot_itemPressed(QMouseEvent* event);
    void slot_itemReleased(QMouseEvent* event);
    void slot_itemMoved(QMouseEvent* event);
    void slot_mouseRightPressed(QMouseEvent* event);
    void slot_setDataInvalid();
    void slot_saveAsFormFile();
    void slot_pausePilopLamp() override;
    // A single measurement was started on channel iChan: the lamp runs while
    // its trigger is awaited (trace and history graphs).
    void slot_waitingForTrigger(M_INT32 iChan);
    void slot_finishedAfterSingleTrigger(M_INT32 iChan);

private:
    void createPlot();
    void createTitleLampAndCaption();
    void createItems();
    void placeLamp();
    // Height of the row above the graph that holds title, caption and lamp.
    int headerRowHeight() const;
    bool captionShown() const;
    // Sizes that row and places caption and lamp in it, and keeps room for
    // the line grips between it and the graph.
    void placeHeaderRow();
    // Keeps the title between the caption at the top left and the lamp at
    // the top right, smaller where the pane is too narrow for all three.
    void placeTitle();
    void placeMark(CTvPmPlotMark* pMark, double dX);
    // Settings move a marker or a line: a drag in progress lets go of it.
    void setMarkPosFromSetts(M_INT32 iChan, double dX, CTvPmPlotMark* pMark, double& dMarkX);
    void setRefLevelFromSetts(M_INT32 iChan, double dLevel, double& dRefLevel);
    void placeLine(QCPItemStraightLine* pLine, CTvPmPlotLineEnd* pEnd, double dLevel);
    void showRunLamp();
    bool inViewport(const QPoint& pt) const;

    // Set while readData runs: axis changes inside it leave the replot to its end.
    bool m_bInRefresh;
};
