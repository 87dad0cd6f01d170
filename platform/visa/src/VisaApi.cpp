// The exported VISA operations: argument checks, vendor forwarding, and the
// dispatch of our own sessions to their transports.
#include "CTvVisaConfig.h"
#include "CTvVisaFormat.h"
#include "CTvVisaPattern.h"
#include "CTvVisaRsrcName.h"
#include "CTvVisaSessionTable.h"
#include "CTvVisaSocketTransport.h"
#include "CTvVisaStatusText.h"
#include "CTvVisaUsbtmcEnum.h"
#include "CTvVisaUsbtmcTransport.h"
#include "CTvVisaVendor.h"
#include "CTvVisaVxi11Transport.h"
#include "visa.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_set>

namespace {

using SessionPtr = std::shared_ptr<CTvVisaSession>;

// Connection set-up limits: short enough that an absent host never stalls a
// search for long, long enough for a slow LAN instrument.
const ViUInt32 kMinConnectMs = 2000;
const ViUInt32 kMaxConnectMs = 10000;
// A formatted read asks the transport for at most this many bytes. Its buffer is one byte larger,
// which leaves room for the terminator that vsscanf needs.
const size_t kScanfReadMax = 65536;

CTvVisaSessionTable& table()
{
    return CTvVisaSessionTable::instance();
}

// Returns null exactly when *status is an error: VI_ERROR_INV_OBJECT for an id the table does not
// know, VI_ERROR_NSUP_OPER for a live object of another kind. The returned pointer shares
// ownership, so the session outlives a viClose on another thread until the caller lets go of it.
SessionPtr findKind(ViObject vi, ETvVisaObjKind kind, ViStatus* status)
{
    SessionPtr s = table().find(vi);
    *status = !s ? VI_ERROR_INV_OBJECT : s->m_eKind != kind ? VI_ERROR_NSUP_OPER : VI_SUCCESS;
    return *status == VI_SUCCESS ? s : nullptr;
}

// The caller's array has to hold VI_FIND_BUFLEN characters, because no size is passed in. Longer
// text is cut to VI_FIND_BUFLEN - 1 bytes and the result is terminated in either case. A null desc
// means the caller does not want the text.
void copyDesc(ViChar* desc, const std::string& text)
{
    if (!desc)
        return;
    const size_t n = std::min<size_t>(text.size(), VI_FIND_BUFLEN - 1);
    memcpy(desc, text.data(), n);
    desc[n] = '\0';
}

// Needs a session with m_pVendor set. The entry point is looked up by name on each call, and our
// object id is replaced by the vendor's before the remaining arguments follow by position. A
// library without that entry point gives VI_ERROR_NSUP_OPER.
template <class F, class... A> ViStatus forward(const SessionPtr& s, const char* name, A... args)
{
    F f = s->m_pVendor->fn<F>(name);
    return f ? f(s->m_uiVendorId, args...) : VI_ERROR_NSUP_OPER;
}
// Function type and symbol name both come from fnName, so the two cannot drift apart. The ##
// before __VA_ARGS__ drops the comma for operations that take nothing but the object.
#define VT_FORWARD(fnName, s, ...) forward<decltype(&::fnName)>(s, #fnName, ##__VA_ARGS__)

// An operation on object vi: a vendor object forwards it under name with args,
// one of ours runs own(s). instrOp accepts instrument sessions only.
template <class F, class Own, class... A>
ViStatus objectOp(ViObject vi, const char* name, const Own& own, A... args)
{
    const SessionPtr s = table().find(vi);
    if (!s)
        return VI_ERROR_INV_OBJECT;
    return s->m_pVendor ? forward<F>(s, name, args...) : own(s);
}

// The kind is checked before the vendor, so a vendor-backed resource manager or find list is
// refused here with VI_ERROR_NSUP_OPER and never reaches the library. own can rely on m_pVendor
// being null, but not on a transport being present: withTransport checks that under the lock.
template <class F, class Own, class... A>
ViStatus instrOp(ViObject vi, const char* name, const Own& own, A... args)
{
    ViStatus lookupSt = VI_SUCCESS;
    const SessionPtr s = findKind(vi, ETvVisaObjKind::Instr, &lookupSt);
    if (!s)
        return lookupSt;
    return s->m_pVendor ? forward<F>(s, name, args...) : own(s);
}
// Both macros take the object from a parameter that must be called vi in the enclosing function.
// The arguments after own are used only for the vendor call; own captures what it needs itself.
#define VT_OBJECT_OP(fnName, own, ...) objectOp<decltype(&::fnName)>(vi, #fnName, own, ##__VA_ARGS__)
#define VT_INSTR_OP(fnName, own, ...) instrOp<decltype(&::fnName)>(vi, #fnName, own, ##__VA_ARGS__)

// The variadic form of an operation: collects its arguments and calls the va_list form.
#define VT_VARIADIC(fnName, vaFnName, params, lastNamed, ...)                                                \
    ViStatus _VI_FUNCC fnName params                                                                         \
    {                                                                                                        \
        va_list ap;                                                                                          \
        va_start(ap, lastNamed);                                                                             \
        const ViStatus st = vaFnName(__VA_ARGS__, ap);                                                       \
        va_end(ap);                                                                                          \
        return st;                                                                                           \
    }

// Wraps a vendor object id into one of ours.
ViStatus wrapVendor(const SessionPtr& parent, ETvVisaObjKind kind, ViObject vendorId, ViObject* out)
{
    // The new object records the parent's id and inherits its vendor library, so everything
    // reached through a vendor resource manager keeps going to that same library.
    auto s = std::make_shared<CTvVisaSession>(kind, parent->m_uiId);
    s->m_pVendor = parent->m_pVendor;
    s->m_uiVendorId = vendorId;
    const ViSession id = table().add(s);
    // An id of 0 means the table did not take the object. The caller will never get a handle to
    // the vendor object then, so it is closed here or it would stay open in the library. *out is
    // written only on success; the callers have already set it to VI_NULL.
    if (id == 0) {
        if (auto close = parent->m_pVendor->fn<decltype(&::viClose)>("viClose"))
            close(vendorId);
        return VI_ERROR_INV_OBJECT;
    }
    *out = id;
    return VI_SUCCESS;
}

// Runs after the session has left the table, so no new operation can find it. Threads that looked
// it up earlier may still hold a pointer and be inside an operation or waiting for the lock.
void closeObject(const SessionPtr& s)
{
    if (s->m_pVendor) {
        if (auto close = s->m_pVendor->fn<decltype(&::viClose)>("viClose"))
            close(s->m_uiVendorId);
        return;
    }
    // Resource managers and find lists of our own have no transport and need nothing more than
    // their removal from the table.
    if (!s->m_pTransport)
        return;
    // A read of another thread on this session must not hold the close up for
    // its whole time-out: wake it, then wait for it to leave.
    std::unique_lock<std::mutex> lock(s->m_oIoMutex, std::try_to_lock);
    // An idle session gives up the lock at once and is not aborted. Only a busy one is
    // interrupted, after which lock() blocks until the running operation has returned.
    if (!lock.owns_lock()) {
        s->m_pTransport->abort();
        lock.lock();
    }
    // Destroying the transport under the lock keeps it from vanishing beneath a running call. A
    // thread that gets the lock later finds the null pointer in withTransport and returns
    // VI_ERROR_INV_OBJECT.
    s->m_pTransport.reset();
}

std::vector<std::string> candidates(const CTvVisaConfig& conf)
{
    // One entry per resource, however its text is spelled; the first spelling stays.
    std::vector<std::string> out;
    // Holds the lower-cased canonical names. Entries whose canonical texts are
    // TCPIP0::Scope::INSTR and TCPIP0::scope::INSTR give one key, so the second is dropped, while
    // out keeps the text as it was first written.
    std::unordered_set<std::string> keys;
    auto addUnique = [&](const std::string& text) {
        CTvVisaRsrcName name;
        if (name.parse(text) != VI_SUCCESS)
            return; // a mistyped entry would only fail at viOpen
        std::string key = name.canonical();
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the cast to unsigned char first.
        for (char& c : key)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (keys.insert(key).second)
            out.push_back(text);
    };
    // Attached USB devices come before configured resources. This order decides which spelling
    // survives a duplicate and also the order in which viFindRsrc and viFindNext report the
    // results.
    for (const STvVisaUsbtmcDevice& d : CTvVisaUsbtmcEnum::devices())
        addUnique(d.rsrcName());
    for (const std::string& r : conf.resources())
        addUnique(r);
    return out;
}

// Resource text after alias resolution, parsed.
ViStatus resolveName(const CTvVisaConfig& conf, const char* text, CTvVisaRsrcName* name, std::string* alias)
{
    if (!text)
        return VI_ERROR_INV_RSRC_NAME;
    std::string rsrc = text;
    // An empty result means that the text is no alias and is parsed as it stands. A replacement is
    // not looked up a second time here.
    const std::string aliased = conf.resolveAlias(rsrc);
    if (!aliased.empty()) {
        if (alias)
            *alias = rsrc;
        rsrc = aliased;
    }
    const ViStatus st = name->parse(rsrc);
    // Text that was not an alias is looked up the other way round, from resource to alias. That
    // needs the canonical name, so it has to wait for a successful parse. viOpen passes a null
    // alias and skips this lookup.
    if (st == VI_SUCCESS && alias && aliased.empty())
        *alias = conf.aliasOf(name->canonical());
    return st;
}

// Clamps the caller's open time-out to the range from kMinConnectMs to kMaxConnectMs. An openTmo
// of 0 gives 2000, 5000 stays 5000, and 60000 gives 10000, so the immediate time-out still leaves
// a connection time to form.
ViUInt32 connectTimeout(ViUInt32 openTmo)
{
    return std::max(kMinConnectMs, std::min(openTmo, kMaxConnectMs));
}

// Picks the transport from the parsed name and hands it over through *out only once it is open. On
// failure the local unique_ptr destroys the half-opened transport and *out stays as it was.
ViStatus openTransport(const CTvVisaConfig& conf, const CTvVisaRsrcName& name, ViUInt32 openTmo,
                       std::unique_ptr<CTvVisaTransport>* out)
{
    const ViUInt32 tmo = connectTimeout(openTmo);
    // SOCKET has to be tested before the general TCPIP branch, which treats the remaining TCPIP
    // names as VXI-11.
    if (name.m_usIntfType == VI_INTF_TCPIP && name.m_strClass == "SOCKET") {
        auto t = std::make_unique<CTvVisaSocketTransport>();
        const ViStatus st = t->open(name.m_strHost, name.m_usPort, tmo);
        if (st != VI_SUCCESS)
            return st;
        *out = std::move(t);
        return VI_SUCCESS;
    }
    if (name.m_usIntfType == VI_INTF_TCPIP) {
        // Only the first six characters count, in either case: hislip0 and HiSLIP1 are both
        // refused, while inst0 goes on to VXI-11.
        if (strncasecmp(name.m_strDevice.c_str(), "hislip", 6) == 0)
            return VI_ERROR_NSUP_OPER; // HiSLIP needs a vendor VISA
        // Ports are looked up per host, so one instrument can have a fixed core port while another
        // is found through its portmapper.
        const STvVisaHostSetts h = conf.hostSetts(name.m_strHost);
        auto t = std::make_unique<CTvVisaVxi11Transport>();
        const ViStatus st =
            t->open(name.m_strHost, name.m_strDevice, static_cast<unsigned short>(h.iVxi11Port),
                    static_cast<unsigned short>(h.iPortmapperPort), tmo);
        if (st != VI_SUCCESS)
            return st;
        *out = std::move(t);
        return VI_SUCCESS;
    }
    if (name.m_usIntfType == VI_INTF_USB && name.m_strClass == "INSTR") {
        for (const STvVisaUsbtmcDevice& d : CTvVisaUsbtmcEnum::devices()) {
            // Vendor id, product id and serial number must agree, the serial in any letter case.
            // The interface is compared only when the name gives one; a negative m_sUsbIntfc
            // accepts any. For a device listed with interfaces 0 and 1, a name without an
            // interface therefore opens whichever is listed first.
            if (d.usVid != name.m_usVid || d.usPid != name.m_usPid ||
                strcasecmp(d.strSerial.c_str(), name.m_strSerial.c_str()) != 0 ||
                (name.m_sUsbIntfc >= 0 && d.sIntfc != name.m_sUsbIntfc))
                continue;
            auto t = std::make_unique<CTvVisaUsbtmcTransport>();
            // The first match decides: if it fails to open, its error goes back to the caller and
            // no later device is tried. The connect time-out plays no part for USB.
            const ViStatus st = t->open(d.strNode);
            if (st != VI_SUCCESS)
                return st;
            *out = std::move(t);
            return VI_SUCCESS;
        }
        return VI_ERROR_RSRC_NFOUND;
    }
    return VI_ERROR_RSRC_NFOUND; // GPIB, serial and USB RAW need a vendor VISA
}

// Runs fn on the session's transport under its I/O lock.
template <class Fn> ViStatus withTransport(const SessionPtr& s, const Fn& fn)
{
    // The lock is held for the whole of fn, so a session runs one transport operation at a time.
    // fn must not come back here for the same session, because std::mutex is not recursive, and
    // must not keep the transport reference after it returns.
    std::lock_guard<std::mutex> lock(s->m_oIoMutex);
    if (!s->m_pTransport)
        return VI_ERROR_INV_OBJECT;
    return fn(*s->m_pTransport);
}

// A read or write that reports how many bytes it moved, also when it fails.
template <class Fn> ViStatus countedIo(const SessionPtr& s, bool bNoBuf, ViPUInt32 retCnt, const Fn& fn)
{
    // Cleared before any check that can fail, so that the caller does not read a stale count after
    // a null buffer or a closed session.
    if (retCnt)
        *retCnt = 0;
    if (bNoBuf)
        return VI_ERROR_USER_BUF;
    // The transport gets the address of this local, which spares it from handling a caller who
    // passed no retCnt. The copy back below ignores st, so a read that times out after 10 bytes
    // can still report 10.
    ViUInt32 done = 0;
    const ViStatus st = withTransport(s, [&](CTvVisaTransport& t) { return fn(t, &done); });
    if (retCnt)
        *retCnt = done;
    return st;
}

// A null buffer is refused only when bytes are requested; a request for zero bytes still reaches
// the transport.
ViStatus doRead(const SessionPtr& s, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return countedIo(s, !buf && cnt > 0, retCnt,
                     [&](CTvVisaTransport& t, ViUInt32* got) { return t.read(buf, cnt, got, s->m_oIo); });
}

ViStatus doWrite(const SessionPtr& s, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return countedIo(s, !buf && cnt > 0, retCnt,
                     [&](CTvVisaTransport& t, ViUInt32* done) { return t.write(buf, cnt, done, s->m_oIo); });
}

// Formatted write: C printf conversions, arguments taken from *ap.
ViStatus formatWrite(const SessionPtr& s, const char* fmt, va_list* ap)
{
    // The whole text is built before anything is sent, so a bad format leaves the instrument
    // untouched. ap is passed by pointer because viVQueryf goes on reading the same list after the
    // write.
    std::string text;
    const ViStatus st = CTvVisaFormat::format(fmt, ap, &text);
    if (st != VI_SUCCESS)
        return st;
    ViUInt32 done = 0;
    return doWrite(s, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()), &done);
}

// Formatted read: one message (up to the termination character or END), then C scanf conversions.
ViStatus formatRead(const SessionPtr& s, const char* fmt, va_list ap)
{
    if (!fmt)
        return VI_ERROR_INV_FMT;
    std::vector<char> text(kScanfReadMax + 1);
    ViUInt32 got = 0;
    const ViStatus st = withTransport(s, [&](CTvVisaTransport& t) {
        // Works on a copy, so the termination character ends this read without changing the
        // setting that viRead uses on the same session.
        STvVisaIoSetts io = s->m_oIo;
        io.bTermCharEn = true;
        return t.read(reinterpret_cast<ViPBuf>(text.data()), kScanfReadMax, &got, io);
    });
    // Only negative codes are errors in VISA. Positive ones, such as the code for a read that
    // ended at the termination character, still come with data to convert.
    if (st < 0)
        return st;
    // got is at most kScanfReadMax, which is the index of the extra last byte, so even a full read
    // stays inside the buffer.
    text[got] = '\0';
    // vsscanf gives a negative result when the text ends before the first conversion: "%d" on an
    // empty message becomes VI_ERROR_INV_FMT. Any count from 0 up is VI_SUCCESS, so the number of
    // items converted is not passed on to the caller.
    return vsscanf(text.data(), fmt, ap) < 0 ? VI_ERROR_INV_FMT : VI_SUCCESS;
}

} // namespace

extern "C" {

ViStatus _VI_FUNC viOpenDefaultRM(ViPSession vi)
{
    if (!vi)
        return VI_ERROR_INV_PARAMETER;
    *vi = VI_NULL;
    ViStatus confSt = VI_SUCCESS;
    const CTvVisaConfig conf = CTvVisaConfig::loadDefault(&confSt);
    // Parent id 0 stands for no parent. The table uses 0 to report failure, so it cannot clash
    // with a real object id.
    auto s = std::make_shared<CTvVisaSession>(ETvVisaObjKind::Rm, 0);
    // The choice made here holds for the life of this resource manager: with a vendor library, its
    // find lists and sessions are all wrapped vendor objects; without one, they all use our own
    // transports.
    if (!conf.vendorLibrary().empty()) {
        ViStatus st = VI_SUCCESS;
        CTvVisaVendor* vendor = CTvVisaVendor::load(conf.vendorLibrary(), &st);
        // A configured library that cannot be loaded ends the call. There is no fallback to our
        // own transports.
        if (!vendor)
            return st;
        ViSession vendorRm = 0;
        st = vendor->fn<decltype(&::viOpenDefaultRM)>("viOpenDefaultRM")(&vendorRm);
        if (st < 0)
            return st;
        s->m_pVendor = vendor;
        s->m_uiVendorId = vendorRm;
    }
    const ViSession id = table().add(s);
    if (id == 0)
        return VI_ERROR_ALLOC;
    *vi = id;
    return confSt; // a refused configuration: the defaults are in use, and the caller is told
}

ViStatus _VI_FUNC viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt,
                             ViChar desc[])
{
    ViStatus lookupSt = VI_SUCCESS;
    SessionPtr rm = findKind(sesn, ETvVisaObjKind::Rm, &lookupSt);
    // Both outputs are cleared before the lookup result is examined, so a bad session also leaves
    // a null list and a zero count.
    if (vi)
        *vi = VI_NULL;
    if (retCnt)
        *retCnt = 0;
    if (!rm)
        return lookupSt;
    if (rm->m_pVendor) {
        ViFindList vendorList = 0;
        ViStatus st = VT_FORWARD(viFindRsrc, rm, expr, &vendorList, retCnt, desc);
        if (st < 0 || !vi)
            return st;
        const ViStatus wrapSt = wrapVendor(rm, ETvVisaObjKind::FindList, vendorList, vi);
        // The vendor's own status is kept when wrapping succeeds, because it may be a positive
        // completion code that the caller wants to see.
        return wrapSt < 0 ? wrapSt : st;
    }
    if (!expr)
        return VI_ERROR_INV_EXPR;
    CTvVisaPattern pattern;
    const ViStatus pst = pattern.compile(expr);
    if (pst != VI_SUCCESS)
        return pst;
    std::vector<std::string> found;
    // The configuration is loaded anew for this search; only the choice of vendor library was
    // fixed when the resource manager was opened. Candidates are matched by text alone and not
    // contacted, so a configured instrument is reported even while it is switched off.
    for (const std::string& name : candidates(CTvVisaConfig::loadDefault())) {
        if (pattern.matches(name))
            found.push_back(name);
    }
    if (found.empty())
        return VI_ERROR_RSRC_NFOUND;
    if (retCnt)
        *retCnt = static_cast<ViUInt32>(found.size());
    // Has to come before the move below, which empties found.
    copyDesc(desc, found.front());
    if (vi) {
        auto list = std::make_shared<CTvVisaSession>(ETvVisaObjKind::FindList, sesn);
        list->m_listFound = std::move(found);
        // Entry 0 has already gone out through desc, so the list continues at 1. With three
        // matches, this call returns the count 3 and entry 0, two viFindNext calls return entries
        // 1 and 2, and the next one returns VI_ERROR_RSRC_NFOUND.
        list->m_uNextFound = 1;
        const ViSession id = table().add(list);
        if (id == 0)
            return VI_ERROR_INV_OBJECT;
        *vi = id;
    }
    return VI_SUCCESS;
}

ViStatus _VI_FUNC viFindNext(ViFindList vi, ViChar desc[])
{
    ViStatus lookupSt = VI_SUCCESS;
    SessionPtr list = findKind(vi, ETvVisaObjKind::FindList, &lookupSt);
    if (!list)
        return lookupSt;
    if (list->m_pVendor)
        return VT_FORWARD(viFindNext, list, desc);
    // A find list does no I/O; the session's mutex serves here to guard the cursor, so two threads
    // sharing a list get different entries.
    std::lock_guard<std::mutex> lock(list->m_oIoMutex);
    if (list->m_uNextFound >= list->m_listFound.size())
        return VI_ERROR_RSRC_NFOUND;
    // The cursor moves on even when desc is null, which skips an entry.
    copyDesc(desc, list->m_listFound[list->m_uNextFound++]);
    return VI_SUCCESS;
}

ViStatus _VI_FUNC viParseRsrcEx(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum,
                                ViChar rsrcClass[], ViChar expandedUnaliasedName[], ViChar aliasIfExists[])
{
    ViStatus lookupSt = VI_SUCCESS;
    SessionPtr rm = findKind(rmSesn, ETvVisaObjKind::Rm, &lookupSt);
    if (!rm)
        return lookupSt;
    if (rm->m_pVendor)
        return VT_FORWARD(viParseRsrcEx, rm, rsrcName, intfType, intfNum, rsrcClass, expandedUnaliasedName,
                          aliasIfExists);
    CTvVisaRsrcName name;
    std::string alias;
    // Works on the text and the configuration alone and never connects to the instrument. The
    // outputs are written only after success, and each of them may be null.
    const ViStatus st = resolveName(CTvVisaConfig::loadDefault(), rsrcName, &name, &alias);
    if (st != VI_SUCCESS)
        return st;
    if (intfType)
        *intfType = name.m_usIntfType;
    if (intfNum)
        *intfNum = name.m_usIntfNum;
    copyDesc(rsrcClass, name.m_strClass);
    copyDesc(expandedUnaliasedName, name.canonical());
    copyDesc(aliasIfExists, alias);
    return VI_SUCCESS;
}

ViStatus _VI_FUNC viParseRsrc(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum)
{
    ViStatus lookupSt = VI_SUCCESS;
    SessionPtr rm = findKind(rmSesn, ETvVisaObjKind::Rm, &lookupSt);
    // A vendor resource manager gets viParseRsrc under its own name. Every other case falls
    // through, including a failed lookup, which viParseRsrcEx repeats and reports.
    if (rm && rm->m_pVendor)
        return VT_FORWARD(viParseRsrc, rm, rsrcName, intfType, intfNum);
    return viParseRsrcEx(rmSesn, rsrcName, intfType, intfNum, nullptr, nullptr, nullptr);
}

ViStatus _VI_FUNC viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi)
{
    if (!vi)
        return VI_ERROR_INV_PARAMETER;
    *vi = VI_NULL;
    ViStatus lookupSt = VI_SUCCESS;
    SessionPtr rm = findKind(sesn, ETvVisaObjKind::Rm, &lookupSt);
    if (!rm)
        return lookupSt;
    if (rm->m_pVendor) {
        ViSession vendorVi = 0;
        const ViStatus st = VT_FORWARD(viOpen, rm, name, mode, timeout, &vendorVi);
        if (st < 0)
            return st;
        const ViStatus wrapSt = wrapVendor(rm, ETvVisaObjKind::Instr, vendorVi, vi);
        return wrapSt < 0 ? wrapSt : st;
    }
    // Unknown mode bits are refused before the configuration is loaded or a connection is
    // attempted. A vendor library judges the mode itself, since its branch has already returned.
    if (mode & ~static_cast<ViAccessMode>(VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK | VI_LOAD_CONFIG))
        return VI_ERROR_INV_ACC_MODE;
    const CTvVisaConfig conf = CTvVisaConfig::loadDefault();
    auto s = std::make_shared<CTvVisaSession>(ETvVisaObjKind::Instr, sesn);
    ViStatus st = resolveName(conf, name, &s->m_oName, nullptr);
    if (st != VI_SUCCESS)
        return st;
    // Stores the canonical name, so a session opened through an alias carries the resolved
    // resource.
    s->m_strRsrcName = s->m_oName.canonical();
    // The session enters the table only after its transport is open. Other threads cannot find a
    // half-open one, and a slow connection does not involve the table.
    st = openTransport(conf, s->m_oName, timeout, &s->m_pTransport);
    if (st != VI_SUCCESS)
        return st;
    s->m_strPeerAddr = s->m_pTransport->peerAddress();
    const ViSession id = table().add(s);
    // Leaving here drops the last reference to s, which destroys the transport and with it the
    // connection just made.
    if (id == 0)
        return VI_ERROR_INV_OBJECT; // the resource manager was closed meanwhile
    *vi = id;
    return VI_SUCCESS;
}

ViStatus _VI_FUNC viClose(ViObject vi)
{
    if (vi == VI_NULL)
        return VI_WARN_NULL_OBJECT;
    // Removal comes first so that no other thread can look the objects up while they are being
    // closed. The result can hold more than the object itself, since sessions belong to a resource
    // manager; the vendor test below relies on the requested object being at the front.
    const std::vector<SessionPtr> removed = table().remove(vi);
    if (removed.empty())
        return VI_ERROR_INV_OBJECT;
    // Closing a vendor resource manager closes its sessions there; ours close one by one.
    if (removed.front()->m_pVendor) {
        // Only the front object is closed in the library. Closing the rest as well would hand it
        // ids that it has already released.
        closeObject(removed.front());
        return VI_SUCCESS;
    }
    for (const SessionPtr& s : removed)
        closeObject(s);
    return VI_SUCCESS;
}

// Accepts an object of any kind, unlike the read and write operations, because resource managers
// and find lists have attributes too.
ViStatus _VI_FUNC viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue)
{
    return VT_OBJECT_OP(
        viSetAttribute, [&](const SessionPtr& s) -> ViStatus { return s->setAttribute(attrName, attrValue); },
        attrName, attrValue);
}

ViStatus _VI_FUNC viGetAttribute(ViObject vi, ViAttr attrName, void* attrValue)
{
    SessionPtr s = table().find(vi);
    if (!s)
        return VI_ERROR_INV_OBJECT;
    // Checked before the vendor branch, so a null pointer is never forwarded. This is why the
    // function does its own lookup instead of using VT_OBJECT_OP, which would forward first.
    if (!attrValue)
        return VI_ERROR_USER_BUF;
    if (s->m_pVendor)
        return VT_FORWARD(viGetAttribute, s, attrName, attrValue);
    return s->getAttribute(attrName, attrValue);
}

ViStatus _VI_FUNC viStatusDesc(ViObject vi, ViStatus status, ViChar desc[])
{
    // An unknown object is no error here: the text then comes from our own table. A caller can so
    // describe a failed viOpenDefaultRM, for which there is no valid object to pass.
    SessionPtr s = table().find(vi);
    if (s && s->m_pVendor)
        return VT_FORWARD(viStatusDesc, s, status, desc);
    if (!desc)
        return VI_ERROR_USER_BUF;
    std::string text;
    const bool known = CTvVisaStatusText::describe(status, &text);
    copyDesc(desc, text);
    return known ? VI_SUCCESS : VI_WARN_UNKNOWN_STATUS;
}

// An invalid session is turned away before doRead runs, so *retCnt is then left as the caller had
// it.
ViStatus _VI_FUNC viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return VT_INSTR_OP(
        viRead, [&](const SessionPtr& s) -> ViStatus { return doRead(s, buf, cnt, retCnt); }, buf, cnt,
        retCnt);
}

ViStatus _VI_FUNC viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return VT_INSTR_OP(
        viWrite, [&](const SessionPtr& s) -> ViStatus { return doWrite(s, buf, cnt, retCnt); }, buf, cnt,
        retCnt);
}

// Our sessions keep no read buffer, so this takes the same path as viRead and the two can be mixed
// freely. A vendor session still gets the buffered call under its own name.
ViStatus _VI_FUNC viBufRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return VT_INSTR_OP(
        viBufRead, [&](const SessionPtr& s) -> ViStatus { return doRead(s, buf, cnt, retCnt); }, buf, cnt,
        retCnt);
}

ViStatus _VI_FUNC viBufWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return VT_INSTR_OP(
        viBufWrite, [&](const SessionPtr& s) -> ViStatus { return doWrite(s, buf, cnt, retCnt); }, buf, cnt,
        retCnt);
}

ViStatus _VI_FUNC viReadSTB(ViSession vi, ViPUInt16 status)
{
    return VT_INSTR_OP(
        viReadSTB,
        [&](const SessionPtr& s) -> ViStatus {
            // Checked inside own, so for a vendor session the library decides how to answer a null
            // pointer.
            if (!status)
                return VI_ERROR_USER_BUF;
            return withTransport(s, [&](CTvVisaTransport& t) { return t.readStb(status, s->m_oIo); });
        },
        status);
}

ViStatus _VI_FUNC viClear(ViSession vi)
{
    return VT_INSTR_OP(viClear, [&](const SessionPtr& s) -> ViStatus {
        // Takes the I/O lock like a read does, so a clear issued during another thread's read
        // waits for that read to end and does not interrupt it.
        return withTransport(s, [&](CTvVisaTransport& t) { return t.clear(s->m_oIo); });
    });
}

ViStatus _VI_FUNC viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size)
{
    return VT_INSTR_OP(
        viSetBuf,
        [&](const SessionPtr& s) -> ViStatus {
            (void)s;
            return VI_SUCCESS; // formatted I/O is unbuffered here
        },
        mask, size);
}

ViStatus _VI_FUNC viFlush(ViSession vi, ViUInt16 mask)
{
    return VT_INSTR_OP(
        viFlush,
        [&](const SessionPtr& s) -> ViStatus {
            (void)s;
            // Nothing is ever pending, since formatWrite hands its text to the transport before it
            // returns.
            return VI_SUCCESS;
        },
        mask);
}

ViStatus _VI_FUNC viVPrintf(ViSession vi, ViConstString writeFmt, ViVAList params)
{
    return VT_INSTR_OP(
        viVPrintf,
        [&](const SessionPtr& s) -> ViStatus {
            // formatWrite needs a va_list*. Where va_list is an array type, the parameter params
            // has decayed to a pointer and its address would have the wrong type, so a true local
            // va_list is made with va_copy.
            va_list ap;
            va_copy(ap, params);
            const ViStatus st = formatWrite(s, writeFmt, &ap);
            va_end(ap);
            return st;
        },
        writeFmt, params);
}

// The parameter list is wrapped in parentheses so that its commas stay within one macro argument.
// The name after it must be the last one before the dots, as va_start requires, and the rest are
// passed on ahead of the collected list.
VT_VARIADIC(viPrintf, viVPrintf, (ViSession vi, ViConstString writeFmt, ...), writeFmt, vi, writeFmt)

ViStatus _VI_FUNC viVSPrintf(ViSession vi, ViPBuf buf, ViConstString writeFmt, ViVAList parms)
{
    return VT_INSTR_OP(
        viVSPrintf,
        [&](const SessionPtr& s) -> ViStatus {
            (void)s;
            if (!buf)
                return VI_ERROR_USER_BUF;
            std::string text;
            va_list ap;
            va_copy(ap, parms);
            // Formats into a string first, so a bad format leaves the caller's buffer unchanged.
            const ViStatus st = CTvVisaFormat::format(writeFmt, &ap, &text);
            va_end(ap);
            if (st != VI_SUCCESS)
                return st;
            // The interface gives no buffer size; the caller guarantees it is large enough.
            memcpy(buf, text.c_str(), text.size() + 1);
            return VI_SUCCESS;
        },
        buf, writeFmt, parms);
}

VT_VARIADIC(viSPrintf, viVSPrintf, (ViSession vi, ViPBuf buf, ViConstString writeFmt, ...), writeFmt, vi, buf,
            writeFmt)

ViStatus _VI_FUNC viVScanf(ViSession vi, ViConstString readFmt, ViVAList params)
{
    // The list is read only once, so it is passed on without a copy; its value is indeterminate
    // afterwards, as after any v-function of the C library.
    return VT_INSTR_OP(
        viVScanf, [&](const SessionPtr& s) -> ViStatus { return formatRead(s, readFmt, params); }, readFmt,
        params);
}

VT_VARIADIC(viScanf, viVScanf, (ViSession vi, ViConstString readFmt, ...), readFmt, vi, readFmt)

ViStatus _VI_FUNC viVSScanf(ViSession vi, ViConstBuf buf, ViConstString readFmt, ViVAList parms)
{
    return VT_INSTR_OP(
        viVSScanf,
        [&](const SessionPtr& s) -> ViStatus {
            (void)s;
            if (!buf)
                return VI_ERROR_USER_BUF;
            if (!readFmt)
                return VI_ERROR_INV_FMT;
            // Follows the same rule as formatRead: only a negative result is an error. The session
            // merely selects between vendor and own handling, so neither the transport nor its
            // lock is used.
            return vsscanf(reinterpret_cast<const char*>(buf), readFmt, parms) < 0 ? VI_ERROR_INV_FMT
                                                                                   : VI_SUCCESS;
        },
        buf, readFmt, parms);
}

VT_VARIADIC(viSScanf, viVSScanf, (ViSession vi, ViConstBuf buf, ViConstString readFmt, ...), readFmt, vi, buf,
            readFmt)

ViStatus _VI_FUNC viVQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, ViVAList params)
{
    return VT_INSTR_OP(
        viVQueryf,
        [&](const SessionPtr& s) -> ViStatus {
            // The write takes its arguments first; what is left of the list feeds the read.
            va_list ap;
            va_copy(ap, params);
            // For viQueryf(vi, "CH%d?\n", "%lf", 2, &v) the write consumes the 2 and leaves ap at
            // &v for the read. Passing ap by value here would leave its position undefined.
            ViStatus st = formatWrite(s, writeFmt, &ap);
            // A failed write ends the query, because there would be no answer to wait for. Write
            // and read take the I/O lock separately, so threads that share a session must keep
            // their queries apart themselves.
            if (st >= 0)
                st = formatRead(s, readFmt, ap);
            va_end(ap);
            return st;
        },
        writeFmt, readFmt, params);
}

// readFmt is the last named parameter here, so va_start has to be given that one and not writeFmt.
VT_VARIADIC(viQueryf, viVQueryf, (ViSession vi, ViConstString writeFmt, ViConstString readFmt, ...), readFmt,
            vi, writeFmt, readFmt)

} // extern "C"

// Operations served by a vendor library; our own sessions answer with ownResult.
#define VT_VENDOR_OR(ownResult, fnName, params, ...)                                                         \
    extern "C" ViStatus _VI_FUNC fnName params                                                               \
    {                                                                                                        \
        return VT_OBJECT_OP(                                                                                 \
            fnName, [](const SessionPtr&) { return ViStatus(ownResult); }, ##__VA_ARGS__);                   \
    }
// These go through objectOp: an unknown id still gives VI_ERROR_INV_OBJECT, and any kind of object
// is accepted. The lambda captures nothing, so the result cannot depend on the arguments, and for
// our own sessions the output parameters stay unwritten. The trailing arguments must repeat the
// parameters after vi in their declared order, because forward passes them on by position.
#define VT_VENDOR_ONLY(fnName, params, ...) VT_VENDOR_OR(VI_ERROR_NSUP_OPER, fnName, params, ##__VA_ARGS__)

// Our sessions raise no events: nothing can be enabled, so disabling and
// discarding always succeed and waiting reports that nothing is enabled.

VT_VENDOR_ONLY(viTerminate, (ViObject vi, ViUInt16 degree, ViJobId jobId), degree, jobId)
VT_VENDOR_ONLY(viLock,
               (ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey,
                ViChar accessKey[]),
               lockType, timeout, requestedKey, accessKey)
VT_VENDOR_OR(VI_ERROR_SESN_NLOCKED, viUnlock, (ViSession vi))
VT_VENDOR_OR(VI_ERROR_INV_EVENT, viEnableEvent,
             (ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context), eventType,
             mechanism, context)
VT_VENDOR_OR(VI_SUCCESS_EVENT_DIS, viDisableEvent, (ViSession vi, ViEventType eventType, ViUInt16 mechanism),
             eventType, mechanism)
VT_VENDOR_OR(VI_SUCCESS_QUEUE_EMPTY, viDiscardEvents,
             (ViSession vi, ViEventType eventType, ViUInt16 mechanism), eventType, mechanism)
VT_VENDOR_OR(VI_ERROR_NENABLED, viWaitOnEvent,
             (ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViPEventType outEventType,
              ViPEvent outContext),
             inEventType, timeout, outEventType, outContext)
VT_VENDOR_OR(VI_ERROR_INV_EVENT, viInstallHandler,
             (ViSession vi, ViEventType eventType, ViHndlr handler, ViAddr userHandle), eventType, handler,
             userHandle)
VT_VENDOR_OR(VI_ERROR_HNDLR_NINSTALLED, viUninstallHandler,
             (ViSession vi, ViEventType eventType, ViHndlr handler, ViAddr userHandle), eventType, handler,
             userHandle)
VT_VENDOR_ONLY(viReadAsync, (ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPJobId jobId), buf, cnt, jobId)
VT_VENDOR_ONLY(viWriteAsync, (ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPJobId jobId), buf, cnt, jobId)
VT_VENDOR_ONLY(viReadToFile, (ViSession vi, ViConstString filename, ViUInt32 cnt, ViPUInt32 retCnt), filename,
               cnt, retCnt)
VT_VENDOR_ONLY(viWriteFromFile, (ViSession vi, ViConstString filename, ViUInt32 cnt, ViPUInt32 retCnt),
               filename, cnt, retCnt)
VT_VENDOR_ONLY(viAssertTrigger, (ViSession vi, ViUInt16 protocol), protocol)
VT_VENDOR_ONLY(viGpibControlREN, (ViSession vi, ViUInt16 mode), mode)
VT_VENDOR_ONLY(viGpibControlATN, (ViSession vi, ViUInt16 mode), mode)
VT_VENDOR_ONLY(viGpibSendIFC, (ViSession vi))
VT_VENDOR_ONLY(viGpibCommand, (ViSession vi, ViConstBuf cmd, ViUInt32 cnt, ViPUInt32 retCnt), cmd, cnt,
               retCnt)
VT_VENDOR_ONLY(viGpibPassControl, (ViSession vi, ViUInt16 primAddr, ViUInt16 secAddr), primAddr, secAddr)
VT_VENDOR_ONLY(viAssertUtilSignal, (ViSession vi, ViUInt16 line), line)
VT_VENDOR_ONLY(viAssertIntrSignal, (ViSession vi, ViInt16 mode, ViUInt32 statusID), mode, statusID)
VT_VENDOR_ONLY(viMapTrigger, (ViSession vi, ViInt16 trigSrc, ViInt16 trigDest, ViUInt16 mode), trigSrc,
               trigDest, mode)
VT_VENDOR_ONLY(viUnmapTrigger, (ViSession vi, ViInt16 trigSrc, ViInt16 trigDest), trigSrc, trigDest)
VT_VENDOR_ONLY(viUsbControlOut,
               (ViSession vi, ViInt16 bmRequestType, ViInt16 bRequest, ViUInt16 wValue, ViUInt16 wIndex,
                ViUInt16 wLength, ViConstBuf buf),
               bmRequestType, bRequest, wValue, wIndex, wLength, buf)
VT_VENDOR_ONLY(viUsbControlIn,
               (ViSession vi, ViInt16 bmRequestType, ViInt16 bRequest, ViUInt16 wValue, ViUInt16 wIndex,
                ViUInt16 wLength, ViPBuf buf, ViPUInt16 retCnt),
               bmRequestType, bRequest, wValue, wIndex, wLength, buf, retCnt)
