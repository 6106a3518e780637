// C-locale conversions through one process-wide C locale object, so the user's locale never
// reaches the files.
#include "core/CLocaleNumbers.h"

#include <cassert>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// Creates the locale object on first use and shares it with the three conversions; the static
// initialisation is thread-safe and the object is never freed.
locale_t CLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    assert(c != static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

double CLocaleStrtod(const char* text, char** end) {
    return ::strtod_l(text, end, CLocale());
}

long CLocaleStrtol(const char* text, char** end, int base) {
    return ::strtol_l(text, end, base, CLocale());
}

int CLocaleSnprintf(char* buffer, std::size_t size, const char* format, ...) {
    // vsnprintf takes no locale argument, so the calling thread's locale is switched around it and
    // then put back; other threads keep theirs.
    const locale_t previous = ::uselocale(CLocale());
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    ::uselocale(previous);
    return n;
}
