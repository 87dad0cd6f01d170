#pragma once
// One VISA session through libvisa32 with a resource manager of its own; both
// are closed when the object goes. For tests that talk to an instrument (a
// test server, pmsim) without the driver, or hand a session to a driver.

#include <visa.h>

#include <QByteArray>
#include <QStringList>

#include <memory>

class CVisaTestSession
{
public:
    // Opens baRsrc (waiting up to uiOpenTmoMs for it) and sets the I/O time-out.
    explicit CVisaTestSession(const QByteArray& baRsrc, ViUInt32 uiTmoMs = 2000, ViUInt32 uiOpenTmoMs = 2000);
    ~CVisaTestSession();
    // A session set up as the driver's own open does it (2 s time-outs; on a
    // raw socket, reads end at a line feed), for handing to code that takes the
    // driver's sessions; null when the resource does not open.
    static std::unique_ptr<CVisaTestSession> openLikeDriver(const QByteArray& baRsrc);
    // Every resource viFindRsrc and viFindNext list for expr, in their order
    // (with a marker entry when the list breaks off or runs on); empty when the
    // search fails, with its status in *pStatus.
    static QStringList findAll(ViSession rm, const char* expr, ViStatus* pStatus);
    CVisaTestSession(const CVisaTestSession&) = delete;
    CVisaTestSession& operator=(const CVisaTestSession&) = delete;

    ViStatus openStatus() const { return m_iOpenStatus; }
    bool isOpen() const { return m_iOpenStatus >= VI_SUCCESS; }
    ViSession rm() const { return m_uiRm; }
    ViSession vi() const { return m_uiVi; }

    // Closes the session itself (the resource manager stays until the object goes).
    ViStatus close();

    ViStatus setAttribute(ViAttr uiAttr, ViAttrState value);
    // Reads end at a line feed, as the driver sets it up for raw sockets.
    void useLineFeed(bool bOn);

    ViStatus write(const QByteArray& baText, ViUInt32* pCount = nullptr);
    // One read of up to uiSize bytes.
    ViStatus read(ViUInt32 uiSize, QByteArray* pOut);
    // Writes baCmd and a line feed, then reads the reply in 4 KiB pieces for as
    // long as they come back full.
    QByteArray query(const QByteArray& baCmd, ViStatus* pStatus = nullptr);
    // Reads a definite-length block by its counts, the way the driver does;
    // what arrived when the reply is not one.
    QByteArray readBlock();

private:
    ViSession m_uiRm = 0;
    ViSession m_uiVi = 0;
    ViStatus m_iOpenStatus = VI_ERROR_SYSTEM_ERROR;
};
