/*
 * Turns a VISA status code into readable text by searching a constant table of codes, names and
 * descriptions. A macro builds the rows, so that a code and its printed name cannot drift apart. A
 * code with a row yields its name and description; any other yields a generic line with its
 * hexadecimal value, and the return value tells the two apart. Nothing here changes after
 * start-up, so concurrent calls need only separate output strings.
 */
#include "CTvVisaStatusText.h"

#include <cstdio>

namespace {

// One row of the table. It is filled by position from the macro below, so the members must keep
// the order code, name, description. Both pointers refer to string literals, which live as long as
// the program, so a row owns nothing and nothing has to be freed.
struct SEntry
{
    // The search key. ViStatus is signed: errors are negative, while successes and warnings are
    // zero or above. VI_ERROR_TMO, for example, is 0xBFFF0015, or -1073807339 in decimal.
    ViStatus iCode;
    // The constant's identifier exactly as written in the row, which lets a user look the code up
    // in VISA manuals.
    const char* pszName;
    // A full sentence with its own full stop, since describe appends nothing after it.
    const char* pszDesc;
};

// The # operator takes the argument's spelling before macro expansion, while the plain use of code
// expands to the number. E(VI_ERROR_TMO, "...") thus gives the value, the text "VI_ERROR_TMO" and
// the description. Passing the code on through a second macro would expand it first and print the
// number's expression in place of the name. The short macro name is undefined again right after
// the table to keep it out of later code.
#define E(code, desc)                                                                                        \
    {                                                                                                        \
        code, #code, desc                                                                                    \
    }
// Rows run from successes through warnings to errors for the reader's sake; the search does not
// depend on the order. It does stop at the first match, so a second row with the same code would
// never be used. To support another status, add one row: the loop takes its bounds from the array.
// Where a description is split over two literals, the compiler joins them without a gap, so the
// space must stand inside one of the pieces, as in "There is " before "still".
const SEntry kTable[] = {
    E(VI_SUCCESS, "Operation completed successfully."),
    E(VI_SUCCESS_EVENT_EN,
      "Specified event is already enabled for at least one of the specified mechanisms."),
    E(VI_SUCCESS_EVENT_DIS,
      "Specified event is already disabled for at least one of the specified mechanisms."),
    E(VI_SUCCESS_QUEUE_EMPTY, "Operation completed successfully, but queue was already empty."),
    E(VI_SUCCESS_TERM_CHAR, "The specified termination character was read."),
    E(VI_SUCCESS_MAX_CNT, "The number of bytes read is equal to the input count."),
    E(VI_SUCCESS_DEV_NPRESENT,
      "Session opened successfully, but the device at the specified address is not responding."),
    E(VI_SUCCESS_TRIG_MAPPED, "The path from trigSrc to trigDest is already mapped."),
    E(VI_SUCCESS_QUEUE_NEMPTY, "Wait terminated successfully on receipt of an event notification. There is "
                               "still at least one more event available."),
    E(VI_SUCCESS_NCHAIN,
      "Event handled successfully. Do not invoke any other handlers on this session for this event."),
    E(VI_SUCCESS_NESTED_SHARED,
      "Operation completed successfully, and this session has nested shared locks."),
    E(VI_SUCCESS_NESTED_EXCLUSIVE,
      "Operation completed successfully, and this session has nested exclusive locks."),
    E(VI_SUCCESS_SYNC, "Asynchronous operation request was actually performed synchronously."),
    E(VI_WARN_QUEUE_OVERFLOW, "VISA received more event information of the specified type than the "
                              "configured queue size could hold."),
    E(VI_WARN_CONFIG_NLOADED, "The specified configuration either does not exist or could not be loaded; "
                              "using VISA-specified defaults."),
    E(VI_WARN_NULL_OBJECT, "The specified object reference is uninitialized."),
    E(VI_WARN_NSUP_ATTR_STATE, "Although the specified state of the attribute is valid, it is not supported "
                               "by this resource implementation."),
    E(VI_WARN_UNKNOWN_STATUS, "The status code passed to the operation could not be interpreted."),
    E(VI_WARN_NSUP_BUF, "The specified buffer is not supported."),
    E(VI_WARN_EXT_FUNC_NIMPL,
      "The operation succeeded, but a lower level driver did not implement the extended functionality."),
    E(VI_ERROR_SYSTEM_ERROR, "Unknown system error (miscellaneous error)."),
    E(VI_ERROR_INV_OBJECT, "The given session or object reference is invalid."),
    E(VI_ERROR_RSRC_LOCKED, "Specified type of lock cannot be obtained or specified operation cannot be "
                            "performed, because the resource is locked."),
    E(VI_ERROR_INV_EXPR, "Invalid expression specified for search."),
    E(VI_ERROR_RSRC_NFOUND,
      "Insufficient location information or the device or resource is not present in the system."),
    E(VI_ERROR_INV_RSRC_NAME, "Invalid resource reference specified. Parsing error."),
    E(VI_ERROR_INV_ACC_MODE, "Invalid access mode."),
    E(VI_ERROR_TMO, "Timeout expired before operation completed."),
    E(VI_ERROR_CLOSING_FAILED, "Unable to deallocate the previously allocated data structures corresponding "
                               "to this session or object reference."),
    E(VI_ERROR_INV_DEGREE, "Specified degree is invalid."),
    E(VI_ERROR_INV_JOB_ID, "Specified job identifier is invalid."),
    E(VI_ERROR_NSUP_ATTR,
      "The specified attribute is not defined or supported by the referenced session, event, or find list."),
    E(VI_ERROR_NSUP_ATTR_STATE, "The specified state of the attribute is not valid, or is not supported as "
                                "defined by the session, event, or find list."),
    E(VI_ERROR_ATTR_READONLY, "The specified attribute is read-only."),
    E(VI_ERROR_INV_LOCK_TYPE, "The specified type of lock is not supported by this resource."),
    E(VI_ERROR_INV_ACCESS_KEY,
      "The access key to the resource associated with the specified session is invalid."),
    E(VI_ERROR_INV_EVENT, "Specified event type is not supported by the resource."),
    E(VI_ERROR_INV_MECH, "Invalid mechanism specified."),
    E(VI_ERROR_HNDLR_NINSTALLED, "A handler was not installed."),
    E(VI_ERROR_INV_HNDLR_REF, "The given handler reference is either invalid or was not installed."),
    E(VI_ERROR_INV_CONTEXT, "Specified event context is invalid."),
    E(VI_ERROR_QUEUE_OVERFLOW, "The event queue for the specified type has overflowed (usually due to "
                               "previous events not having been closed)."),
    E(VI_ERROR_NENABLED, "You must be enabled for events of the specified type in order to receive them."),
    E(VI_ERROR_ABORT, "User abort occurred during transfer."),
    E(VI_ERROR_RAW_WR_PROT_VIOL, "Violation of raw write protocol occurred during transfer."),
    E(VI_ERROR_RAW_RD_PROT_VIOL, "Violation of raw read protocol occurred during transfer."),
    E(VI_ERROR_OUTP_PROT_VIOL, "Device reported an output protocol error during transfer."),
    E(VI_ERROR_INP_PROT_VIOL, "Device reported an input protocol error during transfer."),
    E(VI_ERROR_BERR, "Bus error occurred during transfer."),
    E(VI_ERROR_IN_PROGRESS,
      "Unable to queue the asynchronous operation because there is already an operation in progress."),
    E(VI_ERROR_INV_SETUP, "Unable to start operation because setup is invalid (due to attributes being set "
                          "to an inconsistent state)."),
    E(VI_ERROR_QUEUE_ERROR, "Unable to queue asynchronous operation."),
    E(VI_ERROR_ALLOC, "Insufficient system resources to perform necessary memory allocation."),
    E(VI_ERROR_INV_MASK, "Invalid buffer mask specified."),
    E(VI_ERROR_IO, "Could not perform operation because of I/O error."),
    E(VI_ERROR_INV_FMT, "A format specifier in the format string is invalid."),
    E(VI_ERROR_NSUP_FMT, "A format specifier in the format string is not supported."),
    E(VI_ERROR_LINE_IN_USE, "The specified trigger line is currently in use."),
    E(VI_ERROR_NSUP_MODE, "The specified mode is not supported by this VISA implementation."),
    E(VI_ERROR_SRQ_NOCCURRED, "Service request has not been received for the session."),
    E(VI_ERROR_INV_SPACE, "Invalid address space specified."),
    E(VI_ERROR_INV_OFFSET, "Invalid offset specified."),
    E(VI_ERROR_INV_WIDTH, "Invalid access width specified."),
    E(VI_ERROR_NSUP_OFFSET, "Specified offset is not accessible from this hardware."),
    E(VI_ERROR_NSUP_VAR_WIDTH, "Cannot support source and destination widths that are different."),
    E(VI_ERROR_WINDOW_NMAPPED, "The specified session is not currently mapped."),
    E(VI_ERROR_RESP_PENDING, "A previous response is still pending, causing a multiple query error."),
    E(VI_ERROR_NLISTENERS, "No listeners condition is detected (both NRFD and NDAC are deasserted)."),
    E(VI_ERROR_NCIC, "The interface associated with this session is not currently the controller in charge."),
    E(VI_ERROR_NSYS_CNTLR, "The interface associated with this session is not the system controller."),
    E(VI_ERROR_NSUP_OPER, "The given session or object reference does not support this operation."),
    E(VI_ERROR_INTR_PENDING, "An interrupt is still pending from a previous call."),
    E(VI_ERROR_ASRL_PARITY, "A parity error occurred during transfer."),
    E(VI_ERROR_ASRL_FRAMING, "A framing error occurred during transfer."),
    E(VI_ERROR_ASRL_OVERRUN, "An overrun error occurred during transfer. A character was not read from the "
                             "hardware before the next character arrived."),
    E(VI_ERROR_TRIG_NMAPPED, "The path from trigSrc to trigDest is not currently mapped."),
    E(VI_ERROR_NSUP_ALIGN_OFFSET,
      "The specified offset is not properly aligned for the access width of the operation."),
    E(VI_ERROR_USER_BUF, "A specified user buffer is not valid or cannot be accessed for the required size."),
    E(VI_ERROR_RSRC_BUSY, "The resource is valid, but VISA cannot currently access it."),
    E(VI_ERROR_NSUP_WIDTH, "Specified width is not supported by this hardware."),
    E(VI_ERROR_INV_PARAMETER, "The value of some parameter (which parameter is not known) is invalid."),
    E(VI_ERROR_INV_PROT, "The protocol specified is invalid."),
    E(VI_ERROR_INV_SIZE, "Invalid size of window specified."),
    E(VI_ERROR_WINDOW_MAPPED, "The specified session currently contains a mapped window."),
    E(VI_ERROR_NIMPL_OPER, "The given operation is not implemented."),
    E(VI_ERROR_INV_LENGTH, "Invalid length specified."),
    E(VI_ERROR_INV_MODE, "The specified mode is invalid."),
    E(VI_ERROR_SESN_NLOCKED, "The current session did not have a lock on the resource."),
    E(VI_ERROR_MEM_NSHARED, "The device does not export any memory."),
    E(VI_ERROR_LIBRARY_NFOUND, "A code library required by VISA could not be located or loaded."),
    E(VI_ERROR_NSUP_INTR, "The interface cannot generate an interrupt on the requested level or with the "
                          "requested statusID value."),
    E(VI_ERROR_INV_LINE, "The value specified by the line parameter is invalid."),
    E(VI_ERROR_FILE_ACCESS, "An error occurred while trying to open the specified file. Possible reasons "
                            "include an invalid path or lack of access rights."),
    E(VI_ERROR_FILE_IO, "An error occurred while performing I/O on the specified file."),
    E(VI_ERROR_NSUP_LINE, "One of the specified lines (trigSrc or trigDest) is not supported by this VISA "
                          "implementation, or the combination of lines is not a valid mapping."),
    E(VI_ERROR_NSUP_MECH, "The specified mechanism is not supported for the given event type."),
    E(VI_ERROR_INTF_NUM_NCONFIG,
      "The interface type is valid but the specified interface number is not configured."),
    E(VI_ERROR_CONN_LOST, "The connection for the given session has been lost."),
    E(VI_ERROR_MACHINE_NAVAIL, "The remote machine does not exist or is not accepting any connections."),
    E(VI_ERROR_NPERMISSION, "Access to the resource or remote machine is denied."),
};
#undef E

} // namespace

// Fills text in both outcomes, replacing what it held, and returns true only for a code that has a
// row. The pointer is written through without a test, so it must not be null. VI_ERROR_TMO gives
// "VI_ERROR_TMO: Timeout expired before operation completed."
bool CTvVisaStatusText::describe(ViStatus status, std::string* text)
{
    // A plain walk over the rows; only a pass through the entire table without a match leads to
    // the generic text below.
    for (const SEntry& e : kTable) {
        // The whole code must match. There is no fallback by severity or range, so a negative code
        // without a row is still reported as unknown, not as some general error.
        if (e.iCode == status) {
            *text = std::string(e.pszName) + ": " + e.pszDesc;
            // Leaving here keeps the generic text from overwriting the description just stored.
            return true;
        }
    }
    // Ample room: the fixed words, "0x", eight hex digits, the full stop and the terminating zero
    // take 32 bytes.
    char buf[80];
    // The cast gives %X the unsigned argument it expects and shows a negative status in the usual
    // VISA notation: -1 prints as 0xFFFFFFFF. The 08 pads small codes, so 1 prints as 0x00000001.
    snprintf(buf, sizeof buf, "Unknown status code 0x%08X.", static_cast<unsigned>(status));
    *text = buf;
    // The text is still usable; false only tells the caller that it is the generic line and not a
    // description.
    return false;
}
