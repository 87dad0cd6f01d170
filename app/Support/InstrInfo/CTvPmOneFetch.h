#pragma once
// One tile of the multi-instrument readout: the instrument's name, the
// frequency of its first measurement's input and its latest reading in large
// letters. A left-button drag moves the tile's sub-window; the release tells
// the readout where the drag ended, so that it can reorder its grid.

#include "TvPmTypes.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class CTvPmCore;
class CTvPmLabel;

class CTvPmOneFetch : public QWidget
{
    Q_OBJECT

public:
    CTvPmOneFetch(CTvPmCore* core, QWidget* parent);
    ~CTvPmOneFetch() override;

    // Binds the tile to a host once (-1 and the current host are ignored).
    void setHost(M_INT32 iHost);
    M_INT32 host() const { return m_iHost; }
    QString name() const { return m_strName; }
    // Shows a reading with the unit, resolution and kind of the host's first
    // measurement; a tile whose instrument is no longer connected says so.
    void setValue(M_REAL64 dValue);
    // The text of a reading of display class iKind (0 power, 1 ratio, 2
    // unitless, 3 percent); "--.--" for the no-value marker.
    static QString valueText(M_INT32 iKind, M_INT32 iUnit, M_INT32 iResolution, M_REAL64 dValue);

    // The instrument of the tile has left the instrument table or was
    // disconnected since the tile was built.
    bool isGone() const;
    QString nameText() const;
    QString freqText() const;
    QString valueLabelText() const;

signals:
    // A drag of the tile ended; pos is the last global mouse position.
    void signal_windowIsMoved(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showGone();

    CTvPmLabel* m_pLblName;
    CTvPmLabel* m_pLblFreq;
    CTvPmLabel* m_pLblValue;
    CTvPmCore* m_pCore;
    M_INT32 m_iHost;
    QString m_strName;
    bool m_bDirHost;
    QPoint m_ptLast;
    bool m_bDragging;
    bool m_bGone;
};
