#include "engine/TypedNumber.h"

#include "engine/CLocaleNumber.h"
#include "engine/ExtendedFloat.h"

#include <cerrno>
#include <cmath>
#include <string>

namespace mireval {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Checks the grammar and rewrites the number with '.' as the separator.
std::optional<std::string> canonicalText(std::string_view text, char separator)
{
    std::size_t i = 0;
    const std::size_t end = text.size();
    while (i < end && text[i] == ' ')
        ++i;

    std::string canonical;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        canonical += text[i++];

    int mantissaDigits = 0;
    for (; i < end && isDigit(text[i]); ++i, ++mantissaDigits)
        canonical += text[i];
    if (i < end && text[i] == separator) {
        canonical += '.';
        for (++i; i < end && isDigit(text[i]); ++i, ++mantissaDigits)
            canonical += text[i];
    }
    if (mantissaDigits == 0)
        return std::nullopt;

    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        canonical += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            canonical += text[i++];
        int exponentDigits = 0;
        for (; i < end && isDigit(text[i]); ++i, ++exponentDigits)
            canonical += text[i];
        if (exponentDigits == 0)
            return std::nullopt;
    }

    while (i < end && text[i] == ' ')
        ++i;
    if (i != end)
        return std::nullopt;
    return canonical;
}

} // namespace

std::optional<double> ConvertTypedNumber(std::string_view text, char separator)
{
    const std::optional<std::string> canonical = canonicalText(text, separator);
    if (!canonical)
        return std::nullopt;

    errno = 0;
    const Extended extended = strtold_l(canonical->c_str(), nullptr, CLocale());
    if (errno == ERANGE && std::isinf(extended))
        return std::nullopt; // beyond the extended range

    // The double nearest to the decimal text (not the double nearest to the
    // extended value, which could round twice).
    return strtod_l(canonical->c_str(), nullptr, CLocale());
}

} // namespace mireval
