// The typed-number parser and the number texts.
//
// Input: byte 0 picks the number of significant digits (1..18); byte 1 bit 0
// the decimal separator (',' when set), bit 1 a raw value: bytes 2..11 are
// then an x87 extended value (significand, then sign and exponent; any finite
// value down to the smallest denormal, infinities and NaNs); bits 2-3 move the
// extended values one step up (1) or down (2), next to the halves and powers
// of ten that short texts give. The rest of the input is a typed text, read
// by the parser as a double and by the C library as an extended value.
//
// Checked:
// - the parser accepts exactly the documented grammar, and gives what strtod
//   gives for the text (a magnitude beyond the extended range is refused);
// - RoundToSignificantDigits gives the leading digits of the exact decimal
//   expansion of the binary value, rounded half away from zero (computed here
//   with a big integer of its own);
// - GeneralText and ExponentText lay those digits out as documented and read
//   back within half a unit in the last shown place;
// - 17 digits bring every parsed double back exactly through the parser.

#include "FuzzCheck.h"
#include "engine/DecimalRounding.h"
#include "engine/NumberText.h"
#include "engine/TypedNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzcheck::Visible;

locale_t CNumbers()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::string Describe(long double value)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.21Lg (%La)", value, value);
    return text;
}

// ---- Exact decimal expansion ------------------------------------------------

// A natural number in base 10^9, least significant limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t kLimbBase = 1000000000;

void MultiplyBySmall(Limbs& number, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : number) {
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product % kLimbBase);
        carry = product / kLimbBase;
    }
    for (; carry != 0; carry /= kLimbBase)
        number.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
}

Limbs MultipliedBy(const Limbs& number, std::uint64_t factor)
{
    Limbs product;
    product.reserve(number.size() + 3);
    unsigned __int128 carry = 0;
    for (const std::uint32_t limb : number) {
        const unsigned __int128 value = static_cast<unsigned __int128>(limb) * factor + carry;
        product.push_back(static_cast<std::uint32_t>(value % kLimbBase));
        carry = value / kLimbBase;
    }
    for (; carry != 0; carry /= kLimbBase)
        product.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
    return product;
}

// base^(step·j), kept once computed: step·j reaches 16,445 for 5, 16,320 for 2.
const Limbs& PowerBlock(std::vector<Limbs>& blocks, std::uint32_t baseToStep, std::size_t j)
{
    if (blocks.empty())
        blocks.push_back({ 1 });
    while (blocks.size() <= j) {
        Limbs next = blocks.back();
        MultiplyBySmall(next, baseToStep);
        blocks.push_back(std::move(next));
    }
    return blocks[j];
}

Limbs PowerOfFive(int exponent)
{
    static std::vector<Limbs> blocks; // 5^(13 j)
    Limbs power = PowerBlock(blocks, 1220703125u, static_cast<std::size_t>(exponent / 13));
    std::uint32_t rest = 1;
    for (int i = 0; i < exponent % 13; ++i)
        rest *= 5;
    MultiplyBySmall(power, rest);
    return power;
}

Limbs PowerOfTwo(int exponent)
{
    static std::vector<Limbs> blocks; // 2^(29 j)
    Limbs power = PowerBlock(blocks, 1u << 29, static_cast<std::size_t>(exponent / 29));
    MultiplyBySmall(power, 1u << (exponent % 29));
    return power;
}

// |value| = 0.leading… × 10^exponent: `leading` holds the first digits (at
// least 20 of them when the expansion has that many; every one otherwise),
// the first not 0.
struct Expansion {
    std::string leading;
    int exponent = 0;
};

// For a finite value other than 0, read from its bits: significand · 2^e exactly.
Expansion ExactExpansion(long double value)
{
    unsigned char bytes[sizeof(long double)] {};
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    int binaryExponent = (biased == 0 ? 1 : biased) - 16383 - 63;
    while ((significand & 1) == 0 && binaryExponent < 0) {
        significand >>= 1;
        ++binaryExponent;
    }

    Limbs number;
    int decimalShift = 0; // |value| = number / 10^decimalShift
    if (binaryExponent >= 0) {
        number = MultipliedBy(PowerOfTwo(binaryExponent), significand);
    } else {
        decimalShift = -binaryExponent; // 2^-k = 5^k / 10^k
        number = MultipliedBy(PowerOfFive(decimalShift), significand);
    }
    while (number.size() > 1 && number.back() == 0)
        number.pop_back();

    Expansion expansion;
    expansion.leading = std::to_string(number.back());
    const int totalDigits = static_cast<int>(expansion.leading.size() + 9 * (number.size() - 1));
    for (std::size_t i = number.size() - 1; i-- > 0 && expansion.leading.size() < 20;) {
        char limb[16];
        std::snprintf(limb, sizeof limb, "%09u", static_cast<unsigned>(number[i]));
        expansion.leading += limb;
    }
    expansion.exponent = totalDigits - decimalShift;
    return expansion;
}

struct Expected {
    bool negative = false;
    bool zero = false;
    std::string digits; // N digits
    int exponent = 0;   // |rounded| = 0.digits × 10^exponent
};

// The exact expansion rounded to `n` digits, an exact half away from zero.
Expected ExpectedRounding(long double value, int n)
{
    Expected expected;
    if (value == 0) {
        expected.zero = true;
        expected.digits.assign(static_cast<std::size_t>(n), '0');
        return expected;
    }
    expected.negative = std::signbit(value);
    const Expansion expansion = ExactExpansion(value);
    std::string digits = expansion.leading.substr(0, static_cast<std::size_t>(n));
    digits.resize(static_cast<std::size_t>(n), '0');
    int exponent = expansion.exponent;
    const char next =
        expansion.leading.size() > static_cast<std::size_t>(n) ? expansion.leading[static_cast<std::size_t>(n)] : '0';
    if (next >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits[0] = '1';
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    expected.digits = digits;
    expected.exponent = exponent;
    return expected;
}

// ---- The texts as documented -------------------------------------------------

// General form: trailing zeros dropped; fixed while -3 <= E <= N, otherwise
// d1.d2…E±x with the exponent's sign only when negative.
std::string ExpectedGeneralText(const Expected& rounded, int n, char separator)
{
    if (rounded.zero)
        return "0";
    std::string digits = rounded.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int count = static_cast<int>(digits.size());
    const int e = rounded.exponent;

    std::string text = rounded.negative ? "-" : "";
    if (e >= -3 && e <= n) {
        if (e <= 0) {
            text += "0";
            text += separator;
            text += std::string(static_cast<std::size_t>(-e), '0') + digits;
        } else if (count <= e) {
            text += digits + std::string(static_cast<std::size_t>(e - count), '0');
        } else {
            text += digits.substr(0, static_cast<std::size_t>(e));
            text += separator;
            text += digits.substr(static_cast<std::size_t>(e));
        }
        return text;
    }
    text += digits[0];
    if (count > 1) {
        text += separator;
        text += digits.substr(1);
    }
    text += "E" + std::to_string(e - 1);
    return text;
}

// Exponent form: d1.d2…dN, trailing zeros kept, E, sign always, exponent.
std::string ExpectedExponentText(const Expected& rounded, char separator)
{
    std::string text = rounded.negative ? "-" : "";
    text += rounded.digits[0];
    text += separator;
    text += rounded.digits.substr(1);
    const int exponent = rounded.zero ? 0 : rounded.exponent - 1;
    text += exponent < 0 ? "E-" : "E+";
    text += std::to_string(std::abs(exponent));
    return text;
}

// The text read back by the C library lies within half a unit in the N-th
// digit of the value (plus the spacing of extended values near it: the
// reading itself rounds once).
void CheckReadsBack(const std::string& text, char separator, long double value, const Expected& rounded, int n)
{
    std::string plain = text;
    for (char& c : plain) {
        if (c == separator)
            c = '.';
    }
    char* end = nullptr;
    const long double back = strtold_l(plain.c_str(), &end, CNumbers());
    FUZZ_CHECK(end != plain.c_str() && *end == '\0', "the C library does not read " + Visible(text));
    if (std::isinf(back))
        return; // rounded up past the largest extended value; the digits were checked exactly
    FUZZ_CHECK(std::signbit(back) == std::signbit(value) || value == 0, Visible(text) + " for " + Describe(value));
    const long double halfUnit = 0.5L * std::pow(10.0L, static_cast<long double>(rounded.exponent - n));
    const long double spacing = std::nextafter(std::fabs(back), HUGE_VALL) - std::fabs(back);
    const long double tolerance = halfUnit * (1 + 1e-15L) + spacing;
    FUZZ_CHECK(std::fabs(back - value) <= tolerance,
        Visible(text) + " reads back as " + Describe(back) + ", too far from " + Describe(value));
}

void CheckTexts(long double value, int n, char separator)
{
    const std::string general = mireval::GeneralText(value, n, separator);
    const std::string exponent = mireval::ExponentText(value, n, separator);
    if (!std::isfinite(value)) {
        // Never rounded: the plain words.
        const char* word = std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
        FUZZ_CHECK(general == word, "GeneralText of " + Describe(value) + " is " + Visible(general));
        FUZZ_CHECK(exponent == word, "ExponentText of " + Describe(value) + " is " + Visible(exponent));
        return;
    }

    const Expected expected = ExpectedRounding(value, n);
    const mireval::RoundedDecimal rounded = mireval::RoundToSignificantDigits(value, n);
    const std::string what = Describe(value) + " to " + std::to_string(n) + " digits";
    FUZZ_CHECK(rounded.zero == expected.zero, what);
    FUZZ_CHECK(rounded.negative == expected.negative, what);
    FUZZ_CHECK(rounded.digits == expected.digits && rounded.exponent == expected.exponent,
        what + ": 0." + rounded.digits + "E" + std::to_string(rounded.exponent) + ", exactly 0." + expected.digits + "E"
            + std::to_string(expected.exponent));

    const std::string expectedGeneral = ExpectedGeneralText(expected, n, separator);
    FUZZ_CHECK(general == expectedGeneral,
        "GeneralText of " + what + " is " + Visible(general) + ", expected " + Visible(expectedGeneral));
    std::string expectedExponent = ExpectedExponentText(expected, separator);
    if (n == 1 && exponent != expectedExponent) {
        std::string bare = expectedExponent; // one digit: the separator may go
        bare.erase(bare.find(separator), 1);
        expectedExponent = bare;
    }
    FUZZ_CHECK(exponent == expectedExponent,
        "ExponentText of " + what + " is " + Visible(exponent) + ", expected " + Visible(expectedExponent));

    CheckReadsBack(general, separator, value, expected, n);
    CheckReadsBack(exponent, separator, value, expected, n);
}

// ---- The parser ----------------------------------------------------------------

// Blanks, [+-], digits with at most one separator and at least one digit,
// then [Ee][+-]digits, then blanks: the text with '.' for the separator, or
// nothing when the grammar does not hold.
std::optional<std::string> GrammarText(std::string_view text, char separator)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view core = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    std::string plain;
    std::size_t i = 0;
    if (core[0] == '+' || core[0] == '-')
        plain += core[i++];
    int digits = 0;
    bool separatorSeen = false;
    for (; i < core.size(); ++i) {
        if (isDigit(core[i])) {
            ++digits;
            plain += core[i];
        } else if (core[i] == separator && !separatorSeen) {
            separatorSeen = true;
            plain += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i == core.size())
        return plain;

    if (core[i] != 'e' && core[i] != 'E')
        return std::nullopt;
    plain += core[i++];
    if (i < core.size() && (core[i] == '+' || core[i] == '-'))
        plain += core[i++];
    if (i == core.size())
        return std::nullopt;
    for (; i < core.size(); ++i) {
        if (!isDigit(core[i]))
            return std::nullopt;
        plain += core[i];
    }
    return plain;
}

std::uint64_t Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

long double Nudged(long double value, int nudge)
{
    if (!std::isfinite(value) || (nudge != 1 && nudge != 2))
        return value;
    return std::nextafter(value, nudge == 1 ? HUGE_VALL : -HUGE_VALL);
}

void CheckParser(std::string_view text, char separator, int n, int nudge)
{
    const std::optional<double> parsed = mireval::ConvertTypedNumber(text, separator);
    const std::optional<std::string> plain = GrammarText(text, separator);

    std::optional<double> expected;
    if (plain) {
        errno = 0;
        const long double extended = strtold_l(plain->c_str(), nullptr, CNumbers());
        if (!(errno == ERANGE && std::isinf(extended)))
            expected = strtod_l(plain->c_str(), nullptr, CNumbers());
    }
    FUZZ_CHECK(parsed.has_value() == expected.has_value(),
        Visible(text) + (parsed ? " accepted" : " refused") + " with separator " + Visible({ &separator, 1 }));
    if (!parsed)
        return;
    FUZZ_CHECK(Bits(*parsed) == Bits(*expected),
        Visible(text) + " parsed as " + Describe(*parsed) + ", strtod gives " + Describe(*expected));

    CheckTexts(*parsed, n, separator);
    // The same text as an extended value: the table shows extended levels.
    CheckTexts(Nudged(strtold_l(plain->c_str(), nullptr, CNumbers()), nudge), n, separator);
    if (!std::isfinite(*parsed))
        return;
    // Seventeen digits single out every double.
    for (const std::string& text17 :
        { mireval::GeneralText(*parsed, 17, separator), mireval::ExponentText(*parsed, 17, separator) }) {
        const std::optional<double> again = mireval::ConvertTypedNumber(text17, separator);
        FUZZ_CHECK(again && *again == *parsed,
            Describe(*parsed) + " shown as " + Visible(text17) + " does not parse back to itself");
    }
}

// A valid x87 extended encoding from 10 bytes: the explicit integer bit is
// set exactly when the exponent is not 0 (no pseudo-denormals or unnormals,
// which no arithmetic produces).
long double RawExtended(const std::uint8_t* bytes)
{
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    constexpr std::uint64_t kIntegerBit = std::uint64_t(1) << 63;
    if ((signAndExponent & 0x7FFF) == 0)
        significand &= ~kIntegerBit;
    else
        significand |= kIntegerBit;
    unsigned char storage[sizeof(long double)] {};
    std::memcpy(storage, &significand, sizeof significand);
    std::memcpy(storage + 8, &signAndExponent, sizeof signAndExponent);
    long double value = 0;
    std::memcpy(&value, storage, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int n = 1 + data[0] % 18;
    const char separator = (data[1] & 1) ? ',' : '.';
    const int nudge = (data[1] >> 2) & 3;
    std::size_t textStart = 2;
    if (data[1] & 2) {
        if (size < 12)
            return 0;
        CheckTexts(Nudged(RawExtended(data + 2), nudge), n, separator);
        textStart = 12;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + textStart, size - textStart);
    CheckParser(text, separator, n, nudge);
    return 0;
}
