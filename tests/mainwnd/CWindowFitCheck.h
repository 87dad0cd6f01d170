#pragma once
// Looks at a window as the program laid it out and lists every text a user
// could not read whole: a label, button, tab, header section, menu entry or
// tool-bar command whose text is wider or taller than its room, cut by the
// edge of its widget, an ancestor or the window, drawn over another text, or
// hardly set off from what lies under it (contrast ratio of the grabbed
// pixels below 3:1); a tool bar that hides commands behind its extension
// button; a check indicator hardly set off from its row, or whose check mark
// or radio dot hardly differs from its unchecked box (drawn both ways by the
// widget's style, style sheets included, on its row); a text closer than
// a few pixels to a picture; a window without the program's own frame; a plot axis whose tick labels repeat
// or are too few, or whose caption runs past its axis into the title; a picture on a plot (marker, grip,
// lamp) that is cut, covers a text of the plot or, placed on the plot's frame, lies over the graph. Each
// check also writes the window's picture. A text showing a zero with a minus
// sign ("-0.00") is reported too.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QCPAxis;
class QCustomPlot;
class QWidget;

class CWindowFitCheck
{
public:
    // Pictures go to strOutDir as <name>_<tag>.png.
    CWindowFitCheck(const QString& strOutDir, const QString& strTag);

    // The problems of one window (a top-level widget or a sub-window), each
    // "<name>: <widget class> "<text>" <what is wrong>"; empty when all fits.
    QStringList check(QWidget* pWindow, const QString& strName);

private:
    struct SText
    {
        QWidget* pWidget = nullptr;
        QString strText;
        QRect oRoom; // window coordinates: where the text may go
        QRect oInk;  // window coordinates: where it is drawn
        bool bTurned = false;
        bool bPlotItem = false; // placed on a plot, apart from its other texts
        bool bItem = false;     // an item of an item view
    };

    // A check indicator, or a picture that texts keep clear of.
    struct SMark
    {
        QWidget* pWidget = nullptr;
        QRect oRect; // window coordinates
    };

    // A check box's, radio button's or item view's indicator, drawn by the
    // widget's style both checked and unchecked.
    struct SIndicator
    {
        QWidget* pWidget = nullptr;
        QRect oRect; // widget coordinates
        int iPrimitive = 0;
    };

    void collect(QWidget* pWindow, QWidget* w);
    // The share of an indicator's middle where the checked drawing differs
    // from the unchecked one by 3:1 or more (0 to 1).
    double markShare(const SIndicator& ind) const;
    void collectChildren(QWidget* pWindow, QWidget* w);
    void addSized(QWidget* w, const QString& strText, const QRect& oRoomLocal, const QRect& oInkLocal);
    void addText(QWidget* w, const QString& strText, const QRect& oRoomLocal, int iFlags,
                 bool bTurned = false);
    void checkPlot(QCustomPlot* pPlot, const QString& strName);
    // The tick labels of an axis, each with its rectangle in the plot's pixels.
    static QList<QPair<QString, QRect>> tickLabelRects(QCPAxis* pAxis);
    void checkPlotPictures(QCustomPlot* pPlot, const QString& strWho,
                           const QList<QPair<QString, QRect>>& listTexts);
    QRect clipOf(QWidget* w) const;
    double inkContrast(const QRect& oRect) const;
    QString describe(const SText& t) const;

    QString m_strOutDir;
    QString m_strTag;
    QWidget* m_pWindow = nullptr;
    QImage m_oShot;
    qreal m_dRatio = 1;
    QList<SText> m_listTexts;
    QList<SMark> m_listMarks;
    QList<SMark> m_listPictures;
    QList<SIndicator> m_listIndicators;
    QStringList m_listProblems;
};
