#pragma once
// The debug panel: the service window in which a technician looks into one
// connected instrument and changes its hardware settings. A top row names the
// instrument and the program version; below it the page set of the
// instrument's host type. The panel deletes itself when closed.

#include "TvPmTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class CTvPmCore;
class CTvPmDebug4;
class CTvPmDebug5;
class QGridLayout;
class QLabel;

class CTvPmDebug : public QWidget
{
    Q_OBJECT

public:
    CTvPmDebug(CTvPmCore* core, M_INT32 host, QWidget* parent);
    ~CTvPmDebug() override;

    // The program's version text of the top row.
    static QString versionText();

    // A new current channel: rebinds the panel to the channel's host (-1, a
    // channel of no host and a channel of the bound host change nothing).
    void setChan(M_INT32 chan);
    // Binds the panel to host; a host of another host type gets a new page set.
    void setDevice(M_INT32 host);
    void retranslateTexts();
    void setPointSize(int pointSize);

    M_INT32 host() const { return m_iHost; }
    M_INT32 hostType() const { return m_iHostType; }
    // The page set shown; null when the host type has none.
    CTvPmDebug4* peakPages() const;
    CTvPmDebug5* multiPathPages() const;

signals:
    // Non-zero when a zeroing of the pages starts, 0 when it has ended.
    void signal_zeroStartOrEnd(M_INT32 iFlag);

public slots:
    void slot_forwardZeroStartOrEnd(M_INT32 iFlag);

protected:
    void changeEvent(QEvent* event) override;

private:
    void createPageSet();

    QGridLayout* m_pLayout;
    QLabel* m_pLblDeviceCaption;
    QLabel* m_pLblDevice;
    QLabel* m_pLblVersion;
    QPointer<CTvPmDebug4> m_pDebug4;
    QPointer<CTvPmDebug5> m_pDebug5;
    CTvPmCore* m_pCore;
    M_INT32 m_iHost;
    M_INT32 m_iHostType;
    QString m_strDevName;
    // A zeroing of the pages has started and not ended: the measurement cycle
    // is paused and must be restarted when the pages go away meanwhile.
    bool m_bZeroActive = false;
};
