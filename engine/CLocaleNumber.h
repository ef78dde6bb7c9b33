#pragma once

#include <clocale>
#include <cstdlib>
#include <locale.h> // NOLINT(modernize-deprecated-headers): locale_t and newlocale are POSIX, not in <clocale>

namespace mireval {

// The "C" locale, so that reading a number never depends on the process's
// LC_NUMERIC (a Qt application switches to the user's locale at start-up).
inline locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace mireval
