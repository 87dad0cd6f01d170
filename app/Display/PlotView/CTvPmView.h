#pragma once
// Base of the four measurement windows (numeric readout, pulse trace, CCDF
// trace, power history): binds a window to one instrument and channel, keeps
// its title and kind, and carries the pilot-lamp state that tells the window
// whether its data are being acquired. The acquisition worker reads the bound
// host, channel, kind and measurement of every view in the main window's view
// table and marks each view running or paused from its own thread.

#include "CTvPmViewSetts.h"
#include "TvPmTypes.h"

#include <QString>
#include <QWidget>

#include <atomic>

class CTvPmCore;

class CTvPmView : public QWidget
{
    Q_OBJECT

public:
    explicit CTvPmView(CTvPmCore* pCore, QWidget* parent = nullptr);
    ~CTvPmView() override;

    // Rebuilds title, axes, markers and flags from the bound channel or host.
    virtual void updateFromSetts() = 0;
    // Shows m_strTitle.
    virtual void showTitle() = 0;
    // Takes the latest data from the driver's store and redraws (display step).
    virtual void readData() = 0;
    // Re-sets the translated texts after a language change.
    virtual void retranslateTexts() = 0;
    // The file a view replays; empty for live views.
    virtual QString importedFile();

    // Stores the device number and rebuilds the title ("设备%1 : %2").
    void setDevice(int iDevNum);
    // Binds the view to a channel and the instrument that holds it.
    void setChan(M_INT32 iChan);
    // Binds the view to an instrument and its current channel.
    void setHost(M_INT32 iHost);
    // Entries of the main window: trace and CCDF views bind a channel,
    // readouts and histories an instrument and one of its measurements.
    void assignChan(M_INT32 iChan, int iDevNum);
    void assignHost(M_INT32 iHost, int iDevNum, M_INT32 iMeasIndex);
    // Running (true) or paused (false); the change to paused emits
    // signal_pausePilopLamp once. Safe to call from the acquisition thread.
    void markAcquiring(bool bRunning);
    // Appends a style-sheet file (Latin-1, up to the first zero byte).
    void applyStyleFile(const QString& strPath);

    // 1 for the host types whose measurements carry a direction instead of a
    // gate (7, 13 and 14), else 0.
    static int dirHostFlag(int iHostType);
    // Whether a running lamp shows its run image at this refresh: the tick
    // count of the last display step is at most the lamp's threshold (with
    // display steps on the odd counts of 1 to 10 and the threshold 5: three
    // refreshes lit, two dark).
    bool lampLit(int iThreshold) const { return m_iTickCount <= iThreshold; }
    // The tick count of a view the display step could not refresh: above every
    // blink threshold, so a running lamp is drawn dark.
    static constexpr int NOT_REFRESHED_TICK = 10;
    // The main window's display step could not refresh the view (the worker
    // is held up by an instrument): a running lamp stops blinking and stays
    // dark until the next refresh, so a view that is not live never looks it.
    void markNotRefreshed();

signals:
    void signal_pausePilopLamp();

public slots:
    virtual void slot_pausePilopLamp() = 0;
    virtual void slot_timerStartOrStop(bool bOn);

protected:
    // Draws the lamp by the tick rule from the view's current state, without
    // reading data (the views with a lamp implement it).
    virtual void redrawLamp() {}
    // Takes the settings container (not owned; may be null).
    void adoptSettings(CTvPmViewSetts* pSettings) { m_pSettings = pSettings; }
    // Value class of a measurement as the container reports it (0 power,
    // 1 ratio, 2 unitless, 3 percent); a power without a container.
    int measValueKind(int iHost, int iMeas, int iDirHost) const;

public:
    CTvPmCore* m_pCore;
    int m_iHost;
    int m_iHostType;
    int m_iChan;
    QString m_strChanIDN;
    int m_iChanType;
    QString m_strHostIDN;
    int m_iDevNum;
    int m_iMeasIndex;
    int m_iTickCount;
    QString m_strTitle;
    bool m_bLampEnabled;
    // Written by the acquisition thread and the GUI thread alike.
    std::atomic<bool> m_bAcquiring;
    bool m_bActive;
    int m_iViewType;
    // The settings container (not owned); null when the view has none.
    CTvPmViewSetts* m_pSettings;
};
