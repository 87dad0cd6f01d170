#pragma once
// One instrument as a USBTMC device: a pseudo-terminal in raw mode stands in
// for /dev/usbtmc<n> (CPmSimUsbtmcEntry writes its sysfs entry), the status
// byte and clear requests arrive on the control socket of PmSimUsbtmcControl.h.
//
// The kernel's usbtmc driver hands over one reply per read(): a read shorter
// than asked for ends the message. A terminal delivers what has arrived, so
// every reply leaves in one write and reaches the reader whole when it fits
// the terminal's input buffer (4095 bytes, more than a trace block of 501
// points takes); a longer reply arrives in parts.
//
// Unplugging takes the entry away and closes the terminal: the open node then
// reads end of file and fails to write, as a device that is gone does.

#include "CPmSimMessageBuffer.h"
#include "CPmSimUsbtmcEntry.h"

#include <QByteArray>
#include <QObject>

class CPmSimDevice;
class QSocketNotifier;

class CPmSimUsbtmcServer : public QObject
{
    Q_OBJECT
public:
    CPmSimUsbtmcServer(CPmSimDevice* pDevice, QObject* parent = nullptr);
    ~CPmSimUsbtmcServer() override;

    // Opens the terminal and enters it as usbtmc<index> under strRoot.
    bool plug(const QString& strRoot, int iIndex, const SPmSimUsbIdentity& id, QString* pError);
    void unplug();
    bool isPlugged() const { return m_iMaster >= 0; }
    // The device node under the root (a link to the terminal).
    QString node() const { return m_oEntry.node(); }

private:
    void readInput();
    void process();
    void sendReply(const QByteArray& reply);
    void writeOutput();
    void serveControl();
    bool controlAnswer(char cRequest, char* pValue); // false: unknown request
    void clear();
    bool messageAvailable() const;

    CPmSimDevice* m_pDevice;
    CPmSimUsbtmcEntry m_oEntry;
    int m_iMaster = -1;
    int m_iSlave = -1; // held open: the terminal stays up while no client has it open
    int m_iControl = -1;
    QSocketNotifier* m_pInput = nullptr;
    QSocketNotifier* m_pOutput = nullptr;
    QSocketNotifier* m_pControl = nullptr;
    CPmSimMessageBuffer m_oInput;
    QByteArray m_oOutput; // reply bytes the terminal has not taken yet
    int m_iCount = 0;
    bool m_bBusy = false;       // a late reply is still to leave
    bool m_bScheduled = false;  // a turn is queued on the event loop
    bool m_bDeadlocked = false; // replies are being dropped: the client does not read them
    quint64 m_uiGeneration = 0; // bumped by a clear: late replies of before are dropped
};
