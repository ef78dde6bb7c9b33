/*
 * Checks how numbers become text, and the decimal rounding beneath it. Tables of expected texts
 * fix each format's digit count, its switch between fixed and exponent form and its treatment of
 * zero and of halves. The rounding and the 21-digit text are compared with the standard library
 * over many generated values, whose fixed seeds make a failure repeatable. Texts meant to be read
 * back are parsed again and must give the same double. The expected values presuppose an 80-bit
 * long double with a 64-bit significand, reaching down to about 1e-4951.
 */
#include "engine/NumberText.h"

#include "engine/DecimalRounding.h"
#include "engine/TypedNumber.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace mireval {
namespace {

// Holding long double lets one table type serve the double and the extended formatters, since a
// double widens without loss.
struct TextCase {
    long double value;
    const char* expected;
};

// Takes a plain function pointer, so callers wrap the formatter in a lambda without captures,
// which also leaves the separator at its default.
void ExpectTexts(std::string (*format)(long double), const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        char shown[64];
        // Twenty-one significant digits tell any two 80-bit values apart, so the message
        // identifies the exact input.
        std::snprintf(shown, sizeof shown, "%.21Lg", c.value);
        EXPECT_EQ(format(c.value), c.expected) << "value " << shown;
    }
}

// At most fifteen significant digits, trailing zeros dropped. The exponent e in the notes below
// belongs to the form 0.ddd·10^e: 123456789012345 has e = 15 and stays fixed, 1e15 has e = 16 and
// does not, and 0.0001 is 0.1·10^-3, so e = -3.
TEST(ShortDecimalText, ExamplesAndTheFixedRangeBoundaries)
{
    // Narrowing back to double loses nothing, because the table's values began as doubles or as
    // integers that a double holds.
    ExpectTexts([](long double v) { return ShortDecimalText(static_cast<double>(v)); },
        {
            { 636, "636" },
            { 0.067, "0.067" },
            { 1e16, "1E16" },
            { 0, "0" },
            { 45, "45" },
            { 1.17, "1.17" },
            { -636, "-636" },
            { -0.067, "-0.067" },
            { 1e10, "10000000000" },
            // e = 15 is the last fixed exponent, e = 16 switches to E form
            { 123456789012345, "123456789012345" },
            { 1e14, "100000000000000" },
            { 1e15, "1E15" },
            { 1234567890123456, "1.23456789012346E15" },
            // e = -3 is the last fixed exponent below 1
            { 0.0001, "0.0001" },
            { 0.00012, "0.00012" },
            { 0.00001, "1E-5" },
            { 0.0000123, "1.23E-5" },
            // sixteen digits rounded to fifteen; an exact tie rounds away from zero
            { 0.1 + 0.2, "0.3" },
            { 1000000000000005, "1.00000000000001E15" },
            { 9.9999999999999991, "10" },
            { -1000000000000005, "-1.00000000000001E15" },
            { -0.0, "0" },
        });
}

// Both digits are kept even when the second is zero, and the exponent has a sign but no padding.
// 12.5 is an exact half and gives 1.3E+1, where printf's rounding to even would give 1.2.
TEST(TwoDigitExponentText, RoundsTheExactValueHalvesAwayFromZero)
{
    ExpectTexts([](long double v) { return TwoDigitExponentText(static_cast<double>(v)); },
        {
            { 1e16, "1.0E+16" },
            { 1e10, "1.0E+10" },
            { 0, "0.0E+0" },
            { 12.5, "1.3E+1" },
            { -12.5, "-1.3E+1" },
            { 0.125, "1.3E-1" },
            { 1.25e16, "1.3E+16" },
            { 1.24e16, "1.2E+16" },
            // 9.95 is stored as 9.9499999999999992895: below the half
            { 9.95, "9.9E+0" },
            { 9.99999999, "1.0E+1" },
            { 3.79e-38, "3.8E-38" },
            { 5, "5.0E+0" },
        });
}

// Eight significant digits without trailing zeros, fixed from 0.0001 up to just under 1E8. The tie
// 123456785 shows the direction: rounding to even would stop at 1.2345678E8. For 123456775 both
// rules give the same digits.
TEST(TableGeneralText, ExamplesAndBoundaries)
{
    ExpectTexts([](long double v) { return TableGeneralText(v); },
        {
            { 300, "300" },
            { 12.5, "12.5" },
            { 1.1245192307L, "1.1245192" },
            { 0, "0" },
            { 0.000012345L, "1.2345E-5" },
            { 99999999, "99999999" },
            { 100000000, "1E8" },
            { 123456789, "1.2345679E8" },
            { 0.0001L, "0.0001" },
            { 0.00009999L, "9.999E-5" },
            { 9.99999999L, "10" },
            { 0.5, "0.5" },
            { -0.91863938L, "-0.91863938" },
            // 123456785 is exact in binary: an exact tie, rounded away from zero
            { 123456785, "1.2345679E8" },
            { -123456785, "-1.2345679E8" },
            { 123456775, "1.2345678E8" },
            { 6242197253433208572.5L, "6.2421973E18" },
            { std::numeric_limits<long double>::denorm_min(), "3.6451995E-4951" },
            { std::numeric_limits<long double>::max(), "1.1897315E4932" },
        });
}

// The same eight digits as the general form, but always with an exponent and with trailing zeros
// kept.
TEST(TableExponentText, ExamplesAndBoundaries)
{
    ExpectTexts([](long double v) { return TableExponentText(v); },
        {
            { 1e16, "1.0000000E+16" },
            { 3832.031L, "3.8320310E+3" },
            { 0, "0.0000000E+0" },
            { 3.79e-38L, "3.7900000E-38" },
            { 9.99999999L, "1.0000000E+1" },
            { 1, "1.0000000E+0" },
            { 0.1L, "1.0000000E-1" },
            { -2.5e-7L, "-2.5000000E-7" },
            { 123456785, "1.2345679E+8" },
        });
}

TEST(NumberText, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(TableGeneralText(12.5L, ','), "12,5");
    EXPECT_EQ(TableExponentText(1e16L, ','), "1,0000000E+16");
    EXPECT_EQ(ShortDecimalText(0.067, ','), "0,067");
    EXPECT_EQ(TwoDigitExponentText(0, ','), "0,0E+0");
}

// These formats use capitals; ShortestText further down writes a lower-case inf, and the chart
// patterns return an empty text.
TEST(NumberText, NonFiniteValuesGetWords)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ShortDecimalText(inf), "INF");
    EXPECT_EQ(ShortDecimalText(-inf), "-INF");
    EXPECT_EQ(TableExponentText(std::numeric_limits<long double>::quiet_NaN()), "NAN");
}

// The rounding must agree with an exact reference on values that are not
// ties: printf rounds the exact binary value too, only ties differ.
TEST(RoundToSignificantDigits, AgreesWithExactPrintfAwayFromTies)
{
    // The xorshift generator needs a nonzero seed: from zero it would yield zero for ever.
    std::uint64_t state = 88172645463325252ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        const int exponent = static_cast<int>(next() % 120) - 60;
        // Dropping eleven bits leaves a 53-bit integer, which the scaling maps into [0, 1) before
        // the power of ten from 1e-60 to 1e59 is applied.
        const long double value = std::ldexp(static_cast<long double>(next() >> 11), -53) * std::pow(10.0L, exponent);
        for (const int digits : { 2, 8, 15 }) {
            char reference[64];
            // The precision counts digits after the point, hence one less than the significant
            // digits asked for.
            std::snprintf(reference, sizeof reference, "%.*Le", digits - 1, value);
            const RoundedDecimal rounded = RoundToSignificantDigits(value, digits);
            std::string mine = rounded.digits.substr(0, 1) + "." + rounded.digits.substr(1);
            char exponentText[16];
            // The rounded exponent belongs to 0.ddd, printf's to d.ddd, so one is subtracted. For
            // 1.0 the stored exponent 1 becomes e+00; the format supplies the sign and at least
            // two digits, as printf does.
            std::snprintf(exponentText, sizeof exponentText, "e%+03d", rounded.exponent - 1);
            mine += exponentText;
            ASSERT_EQ(mine, reference) << "digits " << digits;
        }
    }
}

// The whole extended range, subnormals included: the quick estimate scales
// such values in two steps and must still give printf's exact digits; the
// exact comparison must too.
TEST(RoundToSignificantDigits, AgreesWithExactPrintfAcrossTheExtendedRange)
{
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const auto printfDigits = [](long double value, int digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*Le", digits - 1, value);
        return std::string(text);
    };
    const auto asPrintf = [](const RoundedDecimal& rounded) {
        std::string text = rounded.digits.substr(0, 1);
        // With a single digit printf writes no point, so none may be added here.
        if (rounded.digits.size() > 1)
            text += "." + rounded.digits.substr(1);
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "e%+03d", rounded.exponent - 1);
        return text + exponentText;
    };
    std::vector<long double> values { std::numeric_limits<long double>::denorm_min(),
        std::numeric_limits<long double>::min(), std::numeric_limits<long double>::max(), 2.2754e-4932L, 1e-4000L,
        1e4000L, 9.99999999999999999e-4900L };
    for (int i = 0; i < 3000; ++i) {
        // Any 64-bit significand at any binary exponent, subnormal results included.
        const int binaryExponent = static_cast<int>(next() % 32830) - 16509;
        // Setting the lowest bit keeps the significand from being zero. The exponent runs from
        // -16509 to 16320: at the top a 64-bit significand stays just below 2^16384, the overflow
        // limit, while at the bottom smaller ones underflow.
        values.push_back(std::ldexp(static_cast<long double>(next() | 1), binaryExponent));
    }
    for (const long double value : values) {
        // Skips values that underflowed to zero, which have no significant digits to compare.
        if (value == 0 || !std::isfinite(value))
            continue;
        for (const int digits : { 1, 2, 8, 15, 18 }) {
            const std::string reference = printfDigits(value, digits);
            // The quick routine is held to printf's digits up to fifteen, the exact one at
            // eighteen as well.
            if (digits <= 15) {
                ASSERT_EQ(asPrintf(RoundToSignificantDigits(value, digits)), reference) << "digits " << digits;
            }
            ASSERT_EQ(asPrintf(RoundToSignificantDigitsExactly(value, digits)), reference) << "digits " << digits;
        }
    }
}

// Just below a power of ten whose double logarithm rounds up to it, the
// quick estimate scales one digit short; the digits must still be exact.
TEST(RoundToSignificantDigits, JustBelowAPowerOfTen)
{
    struct Case {
        long double value;
        int digits;
        const char* expected; // digits
        int exponent;
    };
    // The first value has fourteen nines and then a zero. Fourteen or fifteen digits therefore
    // keep it below the power of ten with exponent -82, while at thirteen the next nine carries
    // through, leaving a one with zeros and exponent -81. The string always has the requested
    // length.
    const Case cases[] = {
        { 0xc.24452da2298ep-276L, 14, "99999999999999", -82 }, // 9.99999999999990013e-83
        { 0xc.24452da2298ep-276L, 15, "999999999999990", -82 },
        { 0xc.24452da2298ep-276L, 13, "1000000000000", -81 },
        { 1.0L, 8, "10000000", 1 },
        { 1e16L, 2, "10", 17 },
    };
    for (const Case& c : cases) {
        const RoundedDecimal rounded = RoundToSignificantDigits(c.value, c.digits);
        EXPECT_EQ(rounded.digits, c.expected) << c.digits;
        EXPECT_EQ(rounded.exponent, c.exponent) << c.digits;
    }
}

// Doubles end near 1.8e308 and 4.9e-324, so these texts come out right only if the value never
// passes through a double. 2.2754e-4932 is already subnormal in the extended format.
TEST(TableTexts, ValuesFarBeyondTheDoubleRange)
{
    ExpectTexts([](long double v) { return TableGeneralText(v); },
        {
            { 2.2754e-4932L, "2.2754E-4932" },
            { -2.2754e-4932L, "-2.2754E-4932" },
            { std::numeric_limits<long double>::denorm_min(), "3.6451995E-4951" },
            { std::numeric_limits<long double>::max(), "1.1897315E4932" },
        });
    ExpectTexts([](long double v) { return TableExponentText(v); },
        {
            { 2.2754e-4932L, "2.2754000E-4932" },
            { std::numeric_limits<long double>::max(), "1.1897315E+4932" },
        });
}

TEST(ChartPatternTexts, ExponentAndFixedPatterns)
{
    // One decimal at most, dropped when zero, and no plus sign in the exponent. Rounding may carry
    // into the exponent: 9.96e15 becomes 1e16.
    const std::pair<double, const char*> exponent[] = { { 1.5e16, "1.5e16" }, { 3e-38, "3e-38" }, { 1e16, "1e16" },
        { 1, "1e0" }, { 0, "0" }, { 9.96e15, "1e16" }, { 2.25e-5, "2.3e-5" }, { -2.5e3, "-2.5e3" },
        { 1e-300, "1e-300" }, { HUGE_VAL, "" }, { NAN, "" } };
    for (const auto& [value, text] : exponent)
        EXPECT_EQ(ExponentPatternText(value), text) << value;
    // Two decimals at most, never an exponent. A value that rounds to zero loses its sign, as
    // -0.004 does. 92233720368547758 is no double and is stored as ...760; a hundred times that
    // exceeds a signed 64-bit integer.
    const std::pair<double, const char*> fixed[] = { { 0.55, "0.55" }, { 1, "1" }, { 1.1, "1.1" }, { 0.004, "0" },
        { -0.5, "-0.5" }, { 12.345, "12.35" }, { 0.125, "0.13" }, { -0.125, "-0.13" }, { 0.005, "0.01" },
        { -0.004, "0" }, { -0.0, "0" }, { 1e20, "100000000000000000000" }, { 92233720368547758.0, "92233720368547760" },
        { NAN, "" } };
    for (const auto& [value, text] : fixed)
        EXPECT_EQ(FixedPatternText(value), text) << value;
}

// The texts the CSV and the fit report have always written: the shortest
// digits that read back as the same double, fixed or exponent whichever is
// shorter, a sign on zero and on every exponent.
TEST(ShortestText, WritesTheShortestTextThatReadsBackAsTheSameDouble)
{
    // When both forms are equally long the fixed one wins: 0.00025 and 2.5e-04 take seven
    // characters each. 1.5e-05 wins because 0.000015 takes eight.
    const std::pair<double, const char*> cases[] = { { 0.1, "0.1" }, { 1e-300, "1e-300" }, { 5e-324, "5e-324" },
        { 1.7976931348623157e308, "1.7976931348623157e+308" }, { -2.2250738585072014e-308, "-2.2250738585072014e-308" },
        { -0.0, "-0" }, { 0.0, "0" }, { 3.0, "3" }, { 1e16, "1e+16" }, { 123456789012345680.0, "123456789012345680" },
        { 299792458.0, "299792458" }, { 0.00025, "0.00025" }, { 1e-7, "1e-07" }, { 1.5e-5, "1.5e-05" },
        { HUGE_VAL, "inf" } };
    for (const auto& [value, text] : cases) {
        const std::string written = ShortestText(value);
        EXPECT_EQ(written, text) << "value " << value;
        double read = 0;
        const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), read);
        EXPECT_TRUE(error == std::errc() && end == written.data() + written.size()) << written;
        // Compares bits because -0.0 == 0.0 holds, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value)) << written;

        // Starts from a filled string to show that appending leaves the earlier columns in place.
        std::string line = "T_K,";
        AppendShortestText(line, value);
        EXPECT_EQ(line, "T_K," + written);
    }
}

// A box keeps its designed form where that form is exact, and otherwise
// gets just the digits that make the run use the value it was given.
TEST(ExactBoxTexts, TheBoxFormWhereExactElseJustEnoughDigits)
{
    // Two digits suffice for 1e16, but 1.234e16 would shrink to 1.2E+16 and so gets the digits it
    // needs.
    const std::pair<double, const char*> densities[] = { { 1e16, "1.0E+16" }, { 0, "0.0E+0" },
        { 1.234e16, "1.234E+16" }, { 2.994e15, "2.994E+15" }, { 2.9941234567891235e15, "2.9941234567891235E+15" },
        { 1e10, "1.0E+10" }, { 0.1 + 0.2, "3.0000000000000004E-1" } };
    for (const auto& [value, text] : densities)
        EXPECT_EQ(ExactDensityText(value), text) << value;
    // The fifteen digits of ShortDecimalText would turn 0.1 + 0.2 into 0.3, a different double, so
    // here the text grows to seventeen.
    const std::pair<double, const char*> levels[] = { { 45, "45" }, { 0.067, "0.067" },
        { 44.98321205979153, "44.98321205979153" }, { 0.1 + 0.2, "0.30000000000000004" }, { 6.9, "6.9" } };
    for (const auto& [value, text] : levels)
        EXPECT_EQ(ExactDecimalText(value), text) << value;

    // Whatever the value and separator, the box reads back the same double.
    for (const char separator : { '.', ',' })
        for (const double value :
            { 1.0 / 3, 2.0 / 3 * 1e15, 44.983212059791, 7.0e-5 / 3, 5e-324, 1.7976931348623157e308 }) {
            // Writer and reader must be given the same separator.
            EXPECT_EQ(ConvertTypedNumber(ExactDensityText(value, separator), separator), value) << value;
            EXPECT_EQ(ConvertTypedNumber(ExactDecimalText(value, separator), separator), value) << value;
        }
}

// The CSV's EF text, against the library's own %.21Lg: Fermi levels of every
// size a sweep gives, the edges of the exact path (1e-7 and 1e21, powers of
// ten, 9.99…95 rounding up to the next power), exact ties (m·2^-21 has 22
// digits ending in 5) and random significands over the whole range.
TEST(ExtendedText, IsTheLibrarysTwentyOneDigitText)
{
    const auto library = [](Extended value) {
        char buffer[64];
        // to_chars writes no terminating zero, so the string is built from the end pointer it
        // returns.
        return std::string(buffer,
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, kExtendedTextDigits).ptr);
    };
    const auto ours = [](Extended value) {
        // The leading x makes the call append to a string that is not empty; it is cut off again
        // before comparing.
        std::string text = "x";
        AppendExtendedText(text, value);
        return text.substr(1);
    };
    std::vector<Extended> values { 0.0L, -0.0L, 1.17068966107178119967L, -0.0421L, 1e-7L, 1e-5L, 1e-4L, 9.99e-5L, 1e20L,
        1e21L, 1e-8L, 0.999999999999999999995L, 9.999999999999999999995L, 1.0L / 3, 2.0L / 3,
        std::numeric_limits<Extended>::infinity(), -std::numeric_limits<Extended>::infinity(),
        std::numeric_limits<Extended>::quiet_NaN(), std::numeric_limits<Extended>::max(),
        std::numeric_limits<Extended>::denorm_min(), std::numeric_limits<Extended>::min() };
    // Under rounding half to even, odd = 1 gives 1.000000476837158203125, which goes down to
    // ...312, and odd = 3 gives 1.000001430511474609375, which goes up to ...938.
    for (int odd = 1; odd < 2000; odd += 2)
        values.push_back(1 + std::ldexp(static_cast<Extended>(odd), -21)); // ties, both ways
    for (int power = -30; power <= 30; ++power) {
        const Extended ten = std::pow(10.0L, static_cast<Extended>(power));
        // The neighbours on either side test the decimal exponent where it changes: just below a
        // power the digits are a run of nines that may carry.
        values.insert(values.end(), { ten, std::nextafter(ten, 0.0L), std::nextafter(ten, 1e40L) });
    }
    std::uint64_t state = 0x9E3779B97F4A7C15ULL; // splitmix64
    const auto next = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = next();
        // Forcing the top bit gives a full 64-bit significand, which the extended type holds
        // exactly.
        const auto significand = static_cast<Extended>(bits | (1ULL << 63)) * 0x1p-64L; // [0.5, 1)
        const int exponent = static_cast<int>(next() % 170) - 100;                      // 1e-30 … 1e21
        // The lowest random bit picks the sign. With exponents from -100 to 69 the magnitudes run
        // from about 4e-31 to 6e20.
        values.push_back((bits & 1 ? -1 : 1) * std::ldexp(significand, exponent));
    }
    int differing = 0;
    for (const Extended value : values) {
        // Comparing texts also covers NaN and negative zero, which a comparison of values could
        // not check. The counter rises only on a mismatch and caps the messages at ten, while the
        // final check still reports the total.
        if (ours(value) != library(value) && ++differing <= 10)
            ADD_FAILURE() << library(value) << " written as " << ours(value);
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace mireval
