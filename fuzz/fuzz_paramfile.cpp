// Feeds arbitrary bytes to the .n_p reader and checks what it promises:
// - at most 17 numbers are read, each finite; the fields it did not reach keep
//   what they held before (each starts as its own NaN);
// - names come only after all 17 numbers, in order, as valid UTF-8 without
//   separators;
// - a file made of whole tokens reads as strtod reads each token;
// - a parameter set read in full and written out reads back to the same bytes
//   (a subnormal value may settle one step later: see CheckRoundTrip).
// Inputs of 136 bytes or more are also taken as 17 raw doubles for the writer.

#include "FuzzCheck.h"
#include "paramfile/Cp932.h"
#include "paramfile/ParamFile.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using fuzzcheck::Visible;
using mireval::kParamFileNameCount;
using mireval::kParamFileNumberCount;
using mireval::SelectorTexts;
using mireval::TCarrierParams;

constexpr std::array<const char*, kParamFileNumberCount> kFieldNames {
    "ND",
    "dED",
    "NA",
    "dEA",
    "ND2",
    "dED2",
    "NA2",
    "dEA2",
    "TStart",
    "TEnd",
    "TStep",
    "Eg0",
    "Alpha",
    "Beta",
    "Mc",
    "MeRatio",
    "MhRatio",
};

// The fields in the order the file holds them.
std::array<double*, kParamFileNumberCount> FileOrder(TCarrierParams& p)
{
    return { &p.ND, &p.dED, &p.NA, &p.dEA, &p.ND2, &p.dED2, &p.NA2, &p.dEA2, &p.TStart, &p.TEnd, &p.TStep, &p.Host.Eg0,
        &p.Host.Alpha, &p.Host.Beta, &p.Host.Mc, &p.Host.MeRatio, &p.Host.MhRatio };
}

std::uint64_t Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A quiet NaN whose payload names the field: no number the reader can give.
std::uint64_t SentinelBits(std::size_t field)
{
    return 0x7FF80000000F1E00u + field;
}

void FillWithSentinels(TCarrierParams& params)
{
    const auto fields = FileOrder(params);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::uint64_t bits = SentinelBits(i);
        std::memcpy(fields[i], &bits, sizeof bits);
    }
}

locale_t CNumbers()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::vector<std::string_view> Tokens(std::string_view bytes)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && IsSeparator(bytes[i]))
            ++i;
        const std::size_t start = i;
        while (i < bytes.size() && !IsSeparator(bytes[i]))
            ++i;
        if (i > start)
            tokens.push_back(bytes.substr(start, i - start));
    }
    return tokens;
}

// [+-] digits [. digits] [(e|E) [+-] digits], at least one mantissa digit, nothing else.
bool IsWholeNumber(std::string_view token)
{
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        ++i;
    std::size_t mantissaDigits = 0;
    for (; i < token.size() && IsDigit(token[i]); ++i)
        ++mantissaDigits;
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && IsDigit(token[i]); ++i)
            ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        for (; i < token.size() && IsDigit(token[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == token.size();
}

// Whether a number can start the token at all: [+-] then a digit, or '.' and a digit.
bool BeginsNumber(std::string_view token)
{
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        ++i;
    if (i < token.size() && IsDigit(token[i]))
        return true;
    return i + 1 < token.size() && token[i] == '.' && IsDigit(token[i + 1]);
}

std::string Write(const TCarrierParams& params, const SelectorTexts& names)
{
    std::ostringstream out;
    const bool written = mireval::WriteParamFile(out, params, names);
    FUZZ_CHECK(written, "WriteParamFile failed on a string stream");
    return out.str();
}

struct ReadBack {
    TCarrierParams params;
    mireval::ParamFileReadResult result;
};

ReadBack Read(std::string_view bytes)
{
    ReadBack back;
    FillWithSentinels(back.params);
    std::istringstream in { std::string(bytes) };
    back.result = mireval::ReadParamFile(in, back.params);
    return back;
}

// What every read promises, whatever the bytes.
void CheckAnyRead(const ReadBack& back)
{
    const int count = back.result.numbersRead;
    FUZZ_CHECK(count >= 0 && count <= kParamFileNumberCount, "numbersRead = " + std::to_string(count));

    TCarrierParams params = back.params;
    const auto fields = FileOrder(params);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const double value = *fields[i];
        if (static_cast<int>(i) < count) {
            FUZZ_CHECK(std::isfinite(value), std::string(kFieldNames[i]) + " was read as " + std::to_string(value));
        } else {
            char bits[32];
            std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(Bits(value)));
            FUZZ_CHECK(Bits(value) == SentinelBits(i),
                std::string(kFieldNames[i]) + " was not read (numbersRead " + std::to_string(count)
                    + ") but changed: bits " + bits);
        }
    }

    bool earlierMissing = false;
    for (std::size_t k = 0; k < back.result.names.size(); ++k) {
        const auto& name = back.result.names[k];
        if (!name) {
            earlierMissing = true;
            continue;
        }
        FUZZ_CHECK(count == kParamFileNumberCount,
            "name " + std::to_string(k) + " read after only " + std::to_string(count) + " numbers");
        FUZZ_CHECK(!earlierMissing, "name " + std::to_string(k) + " read after an earlier name was missing");
        FUZZ_CHECK(!name->empty(), "name " + std::to_string(k) + " is empty");
        FUZZ_CHECK(fuzzcheck::IsValidUtf8(*name), "name " + std::to_string(k) + " is not UTF-8: " + Visible(*name));
        for (const char c : *name)
            FUZZ_CHECK(!IsSeparator(c), "name " + std::to_string(k) + " holds a separator: " + Visible(*name));
    }
}

// A file whose leading tokens are whole numbers (each at most a few hundred
// bytes, far below any token limit) reads them exactly as strtod reads them;
// a token that cannot start a number, or is out of the double range, is where
// reading stops. Tokens after 17 whole numbers are the names.
void CheckAgainstTokens(const ReadBack& back, std::string_view bytes)
{
    constexpr std::size_t kShortToken = 512;
    const std::vector<std::string_view> tokens = Tokens(bytes);
    const int count = back.result.numbersRead;
    TCarrierParams params = back.params;
    const auto fields = FileOrder(params);

    std::size_t k = 0;
    for (; k < tokens.size() && k < static_cast<std::size_t>(kParamFileNumberCount); ++k) {
        const std::string_view token = tokens[k];
        if (token.size() > kShortToken)
            return;
        if (IsWholeNumber(token)) {
            const std::string text(token);
            errno = 0;
            const double expected = strtod_l(text.c_str(), nullptr, CNumbers());
            if (errno == ERANGE && std::isinf(expected)) {
                FUZZ_CHECK(count == static_cast<int>(k),
                    "token " + std::to_string(k) + " " + Visible(token)
                        + " is beyond the double range, yet numbersRead = " + std::to_string(count));
                return;
            }
            FUZZ_CHECK(count > static_cast<int>(k),
                "whole number token " + std::to_string(k) + " " + Visible(token)
                    + " not read; numbersRead = " + std::to_string(count));
            FUZZ_CHECK(Bits(*fields[k]) == Bits(expected),
                std::string(kFieldNames[k]) + ": token " + Visible(token)
                    + " read as a different double than strtod gives");
            continue;
        }
        if (!BeginsNumber(token)) {
            FUZZ_CHECK(count == static_cast<int>(k),
                "token " + std::to_string(k) + " " + Visible(token)
                    + " cannot start a number, yet numbersRead = " + std::to_string(count));
        }
        return; // a number followed by more text in one token: no claim here
    }
    if (k < static_cast<std::size_t>(kParamFileNumberCount)) {
        FUZZ_CHECK(count == static_cast<int>(k),
            "the file ends after " + std::to_string(k) + " numbers, yet numbersRead = " + std::to_string(count));
        return;
    }
    for (std::size_t n = 0; n < static_cast<std::size_t>(kParamFileNameCount); ++n) {
        const auto& name = back.result.names[n];
        if (k + n >= tokens.size()) {
            FUZZ_CHECK(!name, "name " + std::to_string(n) + " read past the end of the file");
            return;
        }
        const std::string_view token = tokens[k + n];
        if (token.size() > kShortToken)
            return;
        FUZZ_CHECK(name, "name " + std::to_string(n) + " " + Visible(token) + " not read");
        FUZZ_CHECK(*name == mireval::Cp932ToUtf8(token),
            "name " + std::to_string(n) + " " + Visible(token) + " read as " + Visible(*name));
    }
}

std::vector<std::string_view> WrittenLines(std::string_view written)
{
    std::vector<std::string_view> lines;
    while (!written.empty()) {
        const std::size_t end = written.find("\r\n");
        FUZZ_CHECK(end != std::string_view::npos, "written file does not end with CR LF: " + Visible(written));
        lines.push_back(written.substr(0, end));
        written.remove_prefix(end + 2);
    }
    return lines;
}

// Lines 1-17 the numbers (1-11 with a trailing blank), 18-20 the names, each ending CR LF.
void CheckLayout(const std::string& written)
{
    const std::vector<std::string_view> lines = WrittenLines(written);
    FUZZ_CHECK(lines.size() == 20, std::to_string(lines.size()) + " lines written: " + Visible(written));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kParamFileNumberCount); ++i) {
        const bool blank = !lines[i].empty() && lines[i].back() == ' ';
        FUZZ_CHECK(blank == (i < 11), "line " + std::to_string(i + 1) + " " + Visible(lines[i]));
    }
}

// Reads a file the program wrote, which must give back all 17 numbers and the
// three names, and writes that set again.
std::pair<TCarrierParams, std::string> RereadAndWrite(const std::string& written)
{
    const ReadBack back = Read(written);
    CheckAnyRead(back);
    FUZZ_CHECK(back.result.numbersRead == kParamFileNumberCount,
        "a written file reads back only " + std::to_string(back.result.numbersRead) + " numbers: " + Visible(written));
    SelectorTexts namesBack;
    for (std::size_t k = 0; k < namesBack.size(); ++k) {
        FUZZ_CHECK(back.result.names[k], "a written file loses name " + std::to_string(k) + ": " + Visible(written));
        namesBack[k] = *back.result.names[k];
    }
    return { back.params, Write(back.params, namesBack) };
}

// write → read → write: the first bytes are what the program stores, so reading
// them must give back a set that writes the very same bytes.
// One exception, with a bound: a subnormal value (below 2.2e-308) holds fewer
// than six significant digits, so the nearest double to its six-digit line may
// print one step lower, in the finer decade below (1e-318 reads back as
// 9.99999e-319). Such a line may change once; the second write is final.
void CheckRoundTrip(const TCarrierParams& params, const SelectorTexts& names)
{
    const std::string first = Write(params, names);
    CheckLayout(first);

    auto [paramsBack, second] = RereadAndWrite(first);
    if (second == first)
        return;
    const std::vector<std::string_view> firstLines = WrittenLines(first);
    const std::vector<std::string_view> secondLines = WrittenLines(second);
    FUZZ_CHECK(firstLines.size() == secondLines.size(), "written " + Visible(first) + ", then " + Visible(second));
    const auto fieldsBack = FileOrder(paramsBack);
    for (std::size_t i = 0; i < firstLines.size(); ++i) {
        if (firstLines[i] == secondLines[i])
            continue;
        const bool subnormal = i < fieldsBack.size() && std::fpclassify(*fieldsBack[i]) == FP_SUBNORMAL;
        FUZZ_CHECK(subnormal,
            "line " + std::to_string(i + 1) + " written " + Visible(firstLines[i]) + ", read and written again "
                + Visible(secondLines[i]) + " in " + Visible(second));
    }
    const std::string third = RereadAndWrite(second).second;
    FUZZ_CHECK(third == second, "written again " + Visible(second) + ", and a third time " + Visible(third));
}

// 17 doubles straight from the bytes: each number line is printf's %.6g of its
// value, and the file reads back to the same bytes.
void CheckWriterOnRawNumbers(const std::uint8_t* data, std::size_t size)
{
    static const std::array<SelectorTexts, 5> kNameSets { {
        { "Si", "P", "B" }, { "試料", "ドナー", "アクセプタ" }, { "Ge", "Sb(9.6meV)", "Ga" },
        { "Si\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBD\xB1" }, // Si€, an emoji, half-width katakana
        { "\xE3\x80\x9C", "\xE2\x88\x92", "\xEF\xBD\x9E" },       // wave dash, minus sign, full-width tilde
    } };

    TCarrierParams params;
    const auto fields = FileOrder(params);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        double value = 0;
        std::memcpy(&value, data + 8 * i, sizeof value);
        *fields[i] = std::isfinite(value) ? value : 0.0; // the program holds finite values only
    }
    const SelectorTexts& names = kNameSets[data[size - 1] % kNameSets.size()];

    const std::string written = Write(params, names);
    CheckLayout(written);
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char expected[64];
        std::snprintf(expected, sizeof expected, i < 11 ? "%.6g \r\n" : "%.6g\r\n", *fields[i]);
        FUZZ_CHECK(written.compare(lineStart, std::strlen(expected), expected) == 0,
            std::string(kFieldNames[i]) + ": expected the line " + Visible(expected) + " in " + Visible(written));
        lineStart += std::strlen(expected);
    }
    CheckRoundTrip(params, names);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const ReadBack back = Read(bytes);
    CheckAnyRead(back);
    CheckAgainstTokens(back, bytes);

    const auto& names = back.result.names;
    if (back.result.numbersRead == kParamFileNumberCount && names[0] && names[1] && names[2])
        CheckRoundTrip(back.params, { *names[0], *names[1], *names[2] });

    if (size >= 8 * static_cast<std::size_t>(kParamFileNumberCount))
        CheckWriterOnRawNumbers(data, size);
    return 0;
}
