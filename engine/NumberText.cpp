/*
 * Turns floating-point values into text in several forms. AppendExtendedText first tries exact
 * 128-bit integer arithmetic and falls back to std::to_chars where that does not fit, so both
 * routes must produce the same general form. GeneralText and ExponentText lay the digits of
 * RoundToSignificantDigits around the caller's separator, and the two Exact functions call them
 * with more and more digits until the text reads back as the same double. The pattern and shortest
 * forms write a point whatever the caller's separator. Nothing mutable is shared between calls, so
 * their order does not matter.
 */
#include "engine/NumberText.h"

#include "engine/DecimalRounding.h"
#include "engine/TypedNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace mireval {

namespace {

// Infinities and NaN cannot be rounded; they get the platform's plain words.
bool nonFiniteText(Extended value, std::string& text)
{
    if (std::isnan(value))
        text = "NAN";
    else if (std::isinf(value))
        text = value < 0 ? "-INF" : "INF";
    else
        return false;
    return true;
}

// The exponent is not padded: 5 gives "E5", or "E+5" when alwaysSigned is set.
void appendExponent(std::string& text, int exponent, bool alwaysSigned)
{
    text += 'E';
    if (exponent < 0)
        text += '-';
    else if (alwaysSigned)
        text += '+';
    text += std::to_string(std::abs(exponent));
}

// The value's digits in exact integer arithmetic, for the magnitudes a
// Fermi level takes: 1e-7 ≤ |v| < 1e21. Its significand m (64 bits) times
// 5^k (k ≤ 27, below 2^63) fits 128 bits, and ·2^(k + e) is then a shift.
__extension__ using Wide = unsigned __int128;

// 5^28 would no longer fit the 64-bit table entries.
constexpr int kMostScale = 27;
constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kMostScale + 1> powers {};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k)
        powers[k] = powers[k - 1] * 5;
    return powers;
}();
constexpr std::uint64_t kTenToThe19 = 10'000'000'000'000'000'000ULL;
// 10^20 exceeds 64 bits, so it is built by a 128-bit multiplication rather than written as a
// literal.
constexpr Wide kTenToThe20 = Wide { kTenToThe19 } * 10;
constexpr Wide kTenToThe21 = kTenToThe20 * 10;

// ⌊m·2^e·10^k⌋ and whether the rest rounds it up (half to even, as printf
// rounds); none where it would not fit.
std::optional<std::pair<Wide, bool>> scaled(std::uint64_t m, int e, int k)
{
    if (k < 0 || k > kMostScale)
        return std::nullopt;
    const Wide product = Wide { m } * kPowersOfFive[static_cast<std::size_t>(k)];
    const int shift = k + e;
    // The bits that the left shift would push out must be zero. A shift of 0 is tested apart,
    // because shifting a 128-bit value right by 128 is undefined.
    if (shift >= 0)
        return shift < 64 && (shift == 0 || product >> (128 - shift) == 0)
            ? std::optional(std::pair { product << shift, false })
            : std::nullopt;
    // Shifting by the full width would be undefined too.
    if (shift <= -128)
        return std::nullopt;
    const Wide quotient = product >> -shift;
    const Wide rest = product - (quotient << -shift);
    const Wide half = Wide { 1 } << (-shift - 1);
    return std::pair { quotient, rest > half || (rest == half && (quotient & 1) != 0) };
}

// The 21 digits of |value| rounded, and the decimal exponent of the first.
std::optional<std::pair<Wide, int>> twentyOneDigits(Extended magnitude)
{
    int binary = 0;
    const Extended fraction = std::frexp(magnitude, &binary); // magnitude = fraction·2^binary, fraction in [0.5, 1)
    // Scaling the fraction by 2^64 makes the significand a whole number of up to 64 bits, so the
    // cast loses nothing and magnitude = m·2^(binary − 64).
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    // magnitude ≥ 2^(binary − 1): a first guess at most one too low.
    int exponent = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120)); // · log10 2
    // For 12, binary is 4 and the guess is 0; scaling by 10^20 gives 1.2e21, which has 22 digits,
    // so the next pass takes exponent 1 and gets 1.2e20. The first guess is at most one too low,
    // so the passes suffice.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto digits = scaled(m, binary - 64, kExtendedTextDigits - 1 - exponent);
        if (!digits)
            return std::nullopt;
        if (digits->first >= kTenToThe21) {
            ++exponent;
            continue;
        }
        if (digits->first < kTenToThe20)
            return std::nullopt;
        const Wide rounded = digits->first + (digits->second ? 1 : 0);
        // Rounding up 21 nines gives 10^21, one digit too many; it becomes 10^20 with the exponent
        // raised by one.
        return rounded == kTenToThe21 ? std::pair { kTenToThe20, exponent + 1 } : std::pair { rounded, exponent };
    }
    return std::nullopt;
}

} // namespace

void AppendExtendedText(std::string& text, Extended value)
{
    const auto digits = std::isfinite(value) && value != 0 ? twentyOneDigits(std::fabs(value)) : std::nullopt;
    // Zero, infinities, NaN and magnitudes outside the integer range take the library route.
    if (!digits) {
        char buffer[64];
        text.append(buffer,
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, kExtendedTextDigits).ptr);
        return;
    }
    char d[kExtendedTextDigits];
    // The 21 digits are split into the last 19, which fit 64 bits, and the first two, so the digit
    // loop needs no 128-bit divisions.
    auto low = static_cast<std::uint64_t>(digits->first % kTenToThe19);
    const auto high = static_cast<std::uint64_t>(digits->first / kTenToThe19); // 10 … 99
    for (std::size_t i = kExtendedTextDigits; i-- > 2; low /= 10)
        d[i] = static_cast<char>('0' + low % 10);
    d[1] = static_cast<char>('0' + high % 10);
    d[0] = static_cast<char>('0' + high / 10);
    std::size_t count = kExtendedTextDigits;
    // %g drops trailing zeros; the first digit is nonzero and always stays.
    while (count > 1 && d[count - 1] == '0')
        --count;
    const int X = digits->second;
    if (value < 0)
        text += '-';
    if (X < -4) { // %g's exponent form: d.ddde-05
        text += d[0];
        if (count > 1)
            text.append(1, '.').append(d + 1, count - 1);
        text += "e-0"; // -7 ≤ X ≤ -5 here
        text += static_cast<char>('0' - X);
    } else if (X >= 0) {
        // Zeros trimmed above may belong to the whole part: 1200 leaves "12" with X = 3, and two
        // zeros are put back. X stays below the 21 digits of precision, so %g's exponent form for
        // large values does not arise.
        const std::size_t whole = static_cast<std::size_t>(X) + 1;
        text.append(d, std::min(count, whole));
        if (count > whole)
            text.append(1, '.').append(d + whole, count - whole);
        else
            text.append(whole - count, '0');
    } else {
        text.append("0.").append(static_cast<std::size_t>(-X - 1), '0').append(d, count);
    }
}

std::string GeneralText(Extended value, int significantDigits, char separator)
{
    std::string text;
    if (nonFiniteText(value, text))
        return text;

    // The digits stand behind the point, value = 0.digits·10^exponent: 1234.5 is "12345" with
    // exponent 4.
    const RoundedDecimal rounded = RoundToSignificantDigits(value, significantDigits);
    if (rounded.zero)
        return "0";

    std::string digits = rounded.digits;
    digits.erase(digits.find_last_not_of('0') + 1);
    const int count = static_cast<int>(digits.size());
    const int E = rounded.exponent;

    if (rounded.negative)
        text += '-';
    // Plain decimals run from 0.0001 (E = −3) up to as many whole digits as were asked for.
    // 0.00012 has E = −3 and becomes "0", the separator, three zeros and "12"; 0.000012 has E = −4
    // and becomes "1.2E-5".
    if (E >= -3 && E <= significantDigits) {
        if (E <= 0) {
            text += '0';
        } else {
            text.append(digits, 0, static_cast<std::size_t>(std::min(E, count)));
            if (count < E)
                text.append(static_cast<std::size_t>(E - count), '0');
        }
        if (count > E) {
            text += separator;
            if (E < 0)
                text.append(static_cast<std::size_t>(-E), '0');
            text.append(digits, static_cast<std::size_t>(std::max(E, 0)));
        }
    } else {
        text += digits[0];
        if (count > 1) {
            text += separator;
            text.append(digits, 1);
        }
        appendExponent(text, E - 1, false);
    }
    return text;
}

// Unlike GeneralText this keeps trailing zeros and signs the exponent, so two digits of 1e16 give
// "1.0E+16".
std::string ExponentText(Extended value, int significantDigits, char separator)
{
    std::string text;
    if (nonFiniteText(value, text))
        return text;

    const RoundedDecimal rounded = RoundToSignificantDigits(value, significantDigits);
    if (rounded.negative)
        text += '-';
    text += rounded.digits[0];
    text += separator;
    text.append(rounded.digits, 1);
    // Zero has no leading digit to take an exponent from, so it is written with exponent 0.
    appendExponent(text, rounded.zero ? 0 : rounded.exponent - 1, true);
    return text;
}

namespace {

// The first text of `form` from `fewestDigits` digits up that the boxes read
// back as `value`; 17 digits always do.
template <typename Form> std::string exactText(double value, int fewestDigits, char separator, Form form)
{
    // 3.74e18 from two digits: "3.7E+18" reads back as another value, "3.74E+18" matches and is
    // returned. Infinities and NaN leave on the first pass, since NaN would never compare equal.
    for (int digits = fewestDigits; digits < 17; ++digits) {
        std::string text = form(value, digits, separator);
        const std::optional<double> back = ConvertTypedNumber(text, separator);
        if (!std::isfinite(value) || (back && *back == value))
            return text;
    }
    return form(value, 17, separator);
}

} // namespace

std::string ExactDensityText(double value, char separator)
{
    return exactText(value, 2, separator, ExponentText);
}

// A decimal of up to 15 significant digits survives the trip through a double, so starting there
// gives 0.1 as "0.1", with GeneralText dropping the zeros.
std::string ExactDecimalText(double value, char separator)
{
    return exactText(value, 15, separator, GeneralText);
}

namespace {

// Drops trailing zeros of a fraction, and the point with them.
std::string trimmedFraction(std::string text)
{
    // Without a point the zeros are part of a whole number: "100" must not become "1".
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// Two significant digits at most, with no plus sign: 3.74e18 gives "3.7e18" and 2e16 gives "2e16".
// Infinities and NaN give an empty text.
std::string ExponentPatternText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return "0";
    const RoundedDecimal rounded = RoundToSignificantDigits(value, 2);
    std::string text = rounded.negative ? "-" : "";
    text += trimmedFraction(rounded.digits.substr(0, 1) + "." + rounded.digits.substr(1));
    text += 'e' + std::to_string(rounded.exponent - 1);
    return text;
}

// At most two decimals, counted in whole hundredths: 0.125 is 12.5 hundredths, rounds to 13 and
// gives "0.13", while 2.5 gives "2.50", trimmed to "2.5".
std::string FixedPatternText(double value)
{
    if (!std::isfinite(value))
        return {};
    // A double times 100 needs at most 60 bits: exact in extended, and so is
    // rounding it half away from zero.
    const Extended hundredths = std::round(static_cast<Extended>(value) * 100);
    std::string text;
    // Below 2^63 the cast to long long is in range.
    if (std::fabs(hundredths) < 0x1p63L) {
        const auto whole = static_cast<long long>(hundredths);
        const unsigned long long magnitude =
            whole < 0 ? 0ull - static_cast<unsigned long long>(whole) : static_cast<unsigned long long>(whole);
        // The sign comes from the rounded count, so −0.001 gives "0".
        if (whole < 0)
            text += '-';
        text += std::to_string(magnitude / 100) + '.';
        text += static_cast<char>('0' + magnitude % 100 / 10);
        text += static_cast<char>('0' + magnitude % 10);
    } else {
        // Beyond 2^63 / 100 every double is a whole number.
        char buffer[400];
        // The largest double has 309 digits, which fit the buffer with a sign.
        text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0).ptr);
    }
    text = trimmedFraction(text);
    return text == "-0" ? "0" : text;
}

std::string ShortestText(double value)
{
    std::string text;
    AppendShortestText(text, value);
    return text;
}

// Without a precision, to_chars writes the fewest digits that read back as exactly this double.
// The text is appended, and what the string already holds stays.
void AppendShortestText(std::string& text, double value)
{
    char buffer[32]; // the longest is 24: -2.2250738585072014e-308
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

} // namespace mireval
