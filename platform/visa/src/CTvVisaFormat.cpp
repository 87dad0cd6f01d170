/*
 * Expands a printf-style format in one walk, copying plain text and rebuilding each conversion as
 * a small spec of its own that goes to snprintf with a single argument. Arguments are taken
 * through a pointer to the caller's va_list, so after success the list stands just past the last
 * one used. The output is cleared at entry and grows during the walk, so an error return leaves in
 * it the text made before the bad conversion.
 */
#include "CTvVisaFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Measures with a null buffer first, then prints into one with room for the terminator. T must be
// the type that spec names, since snprintf reads it as a variadic argument. Appending by length
// keeps the zero byte that "%c" with 0 produces.
template <class T> void append(std::string* out, const std::string& spec, T value)
{
    const int n = snprintf(nullptr, 0, spec.c_str(), value);
    if (n <= 0)
        return;
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    snprintf(&buf[0], buf.size(), spec.c_str(), value);
    out->append(buf.data(), static_cast<size_t>(n));
}

} // namespace

ViStatus CTvVisaFormat::format(const char* fmt, va_list* ap, std::string* out)
{
    out->clear();
    if (!fmt)
        return VI_ERROR_INV_FMT;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out->push_back(*p);
            continue;
        }
        if (p[1] == '%') {
            out->push_back('%');
            ++p;
            continue;
        }
        // One conversion: rebuild it with '*' replaced by the numbers taken.
        std::string spec = "%";
        ++p;
        // strchr also finds the terminating zero, so the *p test is what stops this loop at the
        // end of the format.
        while (*p && strchr("-+ #0", *p))
            spec.push_back(*p++);
        // A star takes its int before the value, in printf's order: "%*d" with 8 and 42 becomes
        // "%8d" with 42. A width of -8 becomes "%-8d", left-justified as printf would do.
        if (*p == '*') {
            spec += std::to_string(va_arg(*ap, int));
            ++p;
        }
        while (*p >= '0' && *p <= '9')
            spec.push_back(*p++);
        if (*p == '.') {
            spec.push_back(*p++);
            if (*p == '*') {
                spec += std::to_string(va_arg(*ap, int));
                ++p;
            }
            while (*p >= '0' && *p <= '9')
                spec.push_back(*p++);
        }
        std::string len;
        while (*p && strchr("hlLzjt", *p))
            len.push_back(*p++);
        const char conv = *p;
        // The format ended inside a conversion, as in "50%".
        if (!conv)
            return VI_ERROR_INV_FMT;
        spec += len;
        spec.push_back(conv);
        // The length modifier selects the va_arg type; reading another type than was passed would
        // put the list out of step for later conversions.
        switch (conv) {
        case 'd':
        case 'i':
            if (len == "l")
                append(out, spec, va_arg(*ap, long));
            else if (len == "ll")
                append(out, spec, va_arg(*ap, long long));
            else if (len == "z" || len == "t")
                append(out, spec, va_arg(*ap, ptrdiff_t));
            else if (len == "j")
                append(out, spec, va_arg(*ap, intmax_t));
            else
                append(out, spec, va_arg(*ap, int)); // also hh and h: promoted to int
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (len == "l")
                append(out, spec, va_arg(*ap, unsigned long));
            else if (len == "ll")
                append(out, spec, va_arg(*ap, unsigned long long));
            else if (len == "z" || len == "t")
                append(out, spec, va_arg(*ap, size_t));
            else if (len == "j")
                append(out, spec, va_arg(*ap, uintmax_t));
            else
                append(out, spec, va_arg(*ap, unsigned int));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (len == "L")
                append(out, spec, va_arg(*ap, long double));
            else
                append(out, spec, va_arg(*ap, double));
            break;
        case 'c':
            append(out, spec, va_arg(*ap, int));
            break;
        case 's': {
            const char* s = va_arg(*ap, const char*);
            // A null string prints as empty, because passing null to %s is undefined; "%5s" still
            // gives five blanks.
            append(out, spec, s ? s : "");
            break;
        }
        case 'p':
            append(out, spec, va_arg(*ap, void*));
            break;
        case 'b':
        case 'B':
        case 'y':
            return VI_ERROR_NSUP_FMT;
        default:
            return VI_ERROR_INV_FMT; // includes %n: never write through a caller's format
        }
    }
    return VI_SUCCESS;
}
