#pragma once
// LAN auto-find: owns the program's mDNS discovery client and, when the main
// window searches for instruments, turns the instruments found into the IPv4
// addresses that answer a ping, warning about addresses and host names that
// occur twice.
//
// The main window creates it without a parent, moves it to a QThread of its
// own (thread finished -> deleteLater) and calls getVectorMessage() and then
// getIPMessages() directly from its instrument search on the GUI thread. The
// finder has no signals or slots of its own; its thread only runs its
// deletion, which releases the discovery client and stops its thread.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class CMdnsClient;

class CTvPmLanAutoFind : public QObject
{
    Q_OBJECT
public:
    // Separators of the joined text: after each field, after each record.
    static const QString kFieldSep;
    static const QString kRecordSep;
    static constexpr int kReadyMs = 2000;

    // What one search found: the reachable addresses, each once, in record
    // order, and the texts of the conflicts ("\n\t" before each entry).
    struct SLanFindResult
    {
        QStringList lstAddresses;
        QString strAddrConflicts;
        QString strNameConflicts;
    };

    explicit CTvPmLanAutoFind(QObject* parent = nullptr);
    ~CTvPmLanAutoFind() override;

    // Creates the discovery client; searches wait until kReadyMs after this.
    void initialize();
    // Takes the client's current records into the joined text. The first call
    // waits, with events processed, until the client has had kReadyMs.
    void getVectorMessage();
    // The reachable addresses of the joined text; shows the conflict boxes.
    QStringList getIPMessages();

    const QString& message() const { return m_strMessage; }

    // Splits a joined text, pings its addresses (all at once, events processed
    // meanwhile, see CTvSysPingBatch) and collects duplicates (exact
    // comparison; empty addresses and names take no part).
    static SLanFindResult checkMessage(const QString& strMessage);
    // The error boxes for the conflicts of a search, addresses first.
    static void showConflicts(const SLanFindResult& result);

private:
    CMdnsClient* m_pMdnsClient = nullptr;
    std::atomic<bool> m_bReady{false};
    QString m_strMessage;
    QElapsedTimer m_oSinceStart;
};
