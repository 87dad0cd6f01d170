/*
 * Wraps a resource manager session and one instrument session opened through it. The constructor
 * opens both and keeps the first failing status, which isOpen() judges; the other calls work on
 * the instrument session. write() and read() are single transfers, while query() and readBlock()
 * build whole replies from them, query() by the read status and readBlock() by counts.
 */
#include "CVisaTestSession.h"

CVisaTestSession::CVisaTestSession(const QByteArray& baRsrc, ViUInt32 uiTmoMs, ViUInt32 uiOpenTmoMs)
{
    m_iOpenStatus = viOpenDefaultRM(&m_uiRm);
    if (m_iOpenStatus < VI_SUCCESS)
        return;
    m_iOpenStatus = viOpen(m_uiRm, baRsrc.constData(), VI_NULL, uiOpenTmoMs, &m_uiVi);
    if (m_iOpenStatus >= VI_SUCCESS)
        viSetAttribute(m_uiVi, VI_ATTR_TMO_VALUE, uiTmoMs);
}

CVisaTestSession::~CVisaTestSession()
{
    // Closing the resource manager session also closes the sessions opened through it, so m_uiVi
    // needs no call of its own.
    if (m_uiRm)
        viClose(m_uiRm);
}

ViStatus CVisaTestSession::close()
{
    const ViStatus st = viClose(m_uiVi);
    // Only the handle is reset: isOpen() goes on telling how the open went, even after this.
    m_uiVi = 0;
    return st;
}

ViStatus CVisaTestSession::setAttribute(ViAttr uiAttr, ViAttrState value)
{
    return viSetAttribute(m_uiVi, uiAttr, value);
}

void CVisaTestSession::useLineFeed(bool bOn)
{
    viSetAttribute(m_uiVi, VI_ATTR_TERMCHAR, '\n');
    viSetAttribute(m_uiVi, VI_ATTR_TERMCHAR_EN, bOn ? VI_TRUE : VI_FALSE);
}

std::unique_ptr<CVisaTestSession> CVisaTestSession::openLikeDriver(const QByteArray& baRsrc)
{
    auto pSession = std::make_unique<CVisaTestSession>(baRsrc);
    if (!pSession->isOpen())
        return nullptr;
    if (baRsrc.contains("SOCKET"))
        pSession->useLineFeed(true);
    return pSession;
}

ViStatus CVisaTestSession::write(const QByteArray& baText, ViUInt32* pCount)
{
    ViUInt32 uiCount = 0;
    const ViStatus st = viWrite(m_uiVi, reinterpret_cast<ViConstBuf>(baText.constData()),
                                static_cast<ViUInt32>(baText.size()), &uiCount);
    if (pCount)
        *pCount = uiCount;
    return st;
}

ViStatus CVisaTestSession::read(ViUInt32 uiSize, QByteArray* pOut)
{
    QByteArray baBuf(static_cast<int>(uiSize), '\0');
    ViUInt32 uiCount = 0;
    const ViStatus st = viRead(m_uiVi, reinterpret_cast<ViPBuf>(baBuf.data()), uiSize, &uiCount);
    *pOut = baBuf.left(static_cast<int>(uiCount));
    return st;
}

QByteArray CVisaTestSession::query(const QByteArray& baCmd, ViStatus* pStatus)
{
    ViStatus st = write(baCmd + '\n');
    QByteArray baOut;
    // VI_SUCCESS_MAX_CNT means the piece filled up and more may follow: a 5000-byte reply comes as
    // 4096 bytes and then 904. A failed write skips the loop; a failed read keeps the pieces
    // already gathered.
    while (st >= VI_SUCCESS) {
        QByteArray baPiece;
        st = read(4096, &baPiece);
        if (st < VI_SUCCESS)
            break;
        baOut += baPiece;
        if (st != VI_SUCCESS_MAX_CNT)
            break;
    }
    if (pStatus)
        *pStatus = st;
    return baOut;
}

QByteArray CVisaTestSession::readBlock()
{
    auto readExactly = [this](int iCount) {
        QByteArray baAll;
        // A read may succeed with fewer bytes than asked, for instance at a line feed inside
        // binary data, so the rest is requested again. A failed read drops the partial result.
        while (baAll.size() < iCount) {
            QByteArray baPiece;
            if (read(static_cast<ViUInt32>(iCount - baAll.size()), &baPiece) < VI_SUCCESS)
                return QByteArray();
            baAll += baPiece;
        }
        return baAll;
    };
    const QByteArray baHead = readExactly(2);
    if (baHead.size() != 2 || baHead.at(0) != '#')
        return baHead;
    const QByteArray baDigits = readExactly(baHead.at(1) - '0');
    // For "#15hello" and a line feed, the head is "#1", the digits are "5", and the last read
    // takes 6 bytes: the data and the line feed.
    return baHead + baDigits + readExactly(baDigits.toInt() + 1);
}

QStringList CVisaTestSession::findAll(ViSession rm, const char* expr, ViStatus* pStatus)
{
    QStringList out;
    ViFindList list = 0;
    ViUInt32 count = 0;
    char desc[VI_FIND_BUFLEN];
    *pStatus = viFindRsrc(rm, expr, &list, &count, desc);
    if (*pStatus < 0)
        return out;
    out << QString::fromLatin1(desc);
    // viFindRsrc already delivered the first match, so only count - 1 are left to fetch.
    for (ViUInt32 i = 1; i < count; ++i) {
        if (viFindNext(list, desc) != VI_SUCCESS)
            return out << "<viFindNext failed>";
        out << QString::fromLatin1(desc);
    }
    // One call past the count must find nothing; another answer means count and list disagree.
    if (viFindNext(list, desc) != VI_ERROR_RSRC_NFOUND)
        out << "<list not exhausted>";
    viClose(list);
    return out;
}
