#include "paramfile/ParamFile.h"

#include "paramfile/Cp932.h"

#include <gtest/gtest.h>
#include <sstream>
#include <streambuf>

namespace mireval {
namespace {

const SelectorTexts kPrompts { "試料", "ドナー", "アクセプタ" };

std::string Written(const TCarrierParams& params, const SelectorTexts& names)
{
    std::ostringstream out;
    EXPECT_TRUE(WriteParamFile(out, params, names));
    return out.str();
}

ParamFileReadResult Read(const std::string& bytes, TCarrierParams& params)
{
    std::istringstream in(bytes);
    return ReadParamFile(in, params);
}

// Every field distinct, so a field read into the wrong place shows.
TCarrierParams Distinct()
{
    TCarrierParams p;
    p.ND = 1e16;
    p.dED = 45;
    p.NA = 1e10;
    p.dEA = 72;
    p.ND2 = 2e15;
    p.dED2 = 54;
    p.NA2 = 3e14;
    p.dEA2 = 160;
    p.TStart = 10;
    p.TEnd = 1000;
    p.TStep = 10;
    p.Host = { 1.17, 4.73, 636, 0.33, 0.55, 6 };
    return p;
}

TEST(FileNumberText, IsPrintfGeneralWithSixDigits)
{
    const std::pair<double, const char*> cases[] = {
        { 1e16, "1e+16" },
        { 1e10, "1e+10" },
        { 45, "45" },
        { 0.33, "0.33" },
        { 636, "636" },
        { 1.519, "1.519" },
        { 0, "0" },
        { 1e6, "1e+06" },
        { 0.0001, "0.0001" },
        { 0.00001, "1e-05" },
        { 999999, "999999" },
        { 1234567, "1.23457e+06" },
        { 0.1234567, "0.123457" },
        { -2.5, "-2.5" },
        { 9.6, "9.6" },
        { 4.774, "4.774" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FileNumberText(value), text) << value;
}

TEST(WriteParamFile, StartUpStateGivesTheTwentyLinesByteForByte)
{
    std::string expected;
    for (int line = 1; line <= 11; ++line)
        expected += "0 \r\n";
    for (int line = 12; line <= 17; ++line)
        expected += "0\r\n";
    expected += "\x8E\x8E\x97\xBF\r\n";                         // 試料
    expected += "\x83\x68\x83\x69\x81\x5B\r\n";                 // ドナー
    expected += "\x83\x41\x83\x4E\x83\x5A\x83\x76\x83\x5E\r\n"; // アクセプタ
    EXPECT_EQ(Written(TCarrierParams {}, kPrompts), expected);
}

TEST(WriteParamFile, PutsTheHostValuesAfterTheTemperaturesWithMcFirst)
{
    const std::string text = Written(Distinct(), { "Si", "", "B" });
    EXPECT_EQ(text,
        "1e+16 \r\n45 \r\n1e+10 \r\n72 \r\n2e+15 \r\n54 \r\n3e+14 \r\n160 \r\n10 \r\n1000 \r\n10 \r\n"
        "1.17\r\n4.73\r\n636\r\n6\r\n0.33\r\n0.55\r\nSi\r\n\r\nB\r\n");
}

TEST(ReadParamFile, RoundTripGivesTheValuesRoundedToSixDigits)
{
    TCarrierParams original = Distinct();
    original.ND = 1.23456789e16;
    original.dED = 45.6789012;
    TCarrierParams loaded;
    const ParamFileReadResult result = Read(Written(original, kPrompts), loaded);

    EXPECT_EQ(result.numbersRead, 17);
    TCarrierParams expected = original;
    expected.ND = 1.23457e16;
    expected.dED = 45.6789;
    EXPECT_EQ(loaded, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result.names[static_cast<std::size_t>(i)], kPrompts[static_cast<std::size_t>(i)]);
}

struct ReadCase {
    const char* name;
    std::string bytes;
    int numbersRead;
    std::array<std::optional<std::string>, 3> names;
};

class ReadParamFileCases : public ::testing::TestWithParam<ReadCase> { };

// Fields before the first failed read are loaded; that field and all later ones keep their values.
TEST_P(ReadParamFileCases, LoadsWhatItCanAndKeepsTheRest)
{
    const ReadCase& c = GetParam();
    TCarrierParams params = Distinct();
    const TCarrierParams before = params;
    const ParamFileReadResult result = Read(c.bytes, params);

    EXPECT_EQ(result.numbersRead, c.numbersRead);
    EXPECT_EQ(result.names, c.names);

    // Compare field by field in file order: read ones hold 1..k, the rest are unchanged.
    const double readValues[17] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 };
    TCarrierParams expected = before;
    double* fields[17] = { &expected.ND, &expected.dED, &expected.NA, &expected.dEA, &expected.ND2, &expected.dED2,
        &expected.NA2, &expected.dEA2, &expected.TStart, &expected.TEnd, &expected.TStep, &expected.Host.Eg0,
        &expected.Host.Alpha, &expected.Host.Beta, &expected.Host.Mc, &expected.Host.MeRatio, &expected.Host.MhRatio };
    for (int i = 0; i < c.numbersRead; ++i)
        *fields[i] = readValues[i];
    EXPECT_EQ(params, expected);
}

std::string Numbers(int count, const char* separator = " ")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i) + separator;
    return text;
}

const std::optional<std::string> none;

INSTANTIATE_TEST_SUITE_P(Files, ReadParamFileCases,
    ::testing::Values(ReadCase { "Empty", "", 0, { none, none, none } },
        ReadCase { "OnlyBlanks", " \r\n\t\v\f ", 0, { none, none, none } },
        ReadCase { "AllOnOneLineNoNames", Numbers(17), 17, { none, none, none } },
        ReadCase { "FifthTokenAWord", "1 2 3 4 five 6 7 8 9 10 11 12 13 14 15 16 17 Si P B", 4, { none, none, none } },
        ReadCase { "SignsCapitalENoLeadingDigit",
            "+1 2E0 3e+0 .4e1 5. +6.0 70e-1 0.8E1 9 10 11 12 13 14 15 16 17 a b c", 17, { "a", "b", "c" } },
        ReadCase { "EWithoutDigitsFails", "1 2 3 4 5e 6", 4, { none, none, none } },
        ReadCase { "ExponentSignWithoutDigitsFails", "1 2 3e+", 2, { none, none, none } },
        ReadCase { "NumberEndsWhereItCannotContinue", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17Si P B", 17,
            { "Si", "P", "B" } },
        ReadCase { "TrailingLettersFailTheNextNumber", "1 2x 3", 2, { none, none, none } },
        ReadCase {
            "NameWithABlankBecomesTwoNames", Numbers(17, "\r\n") + "Si Ge\r\nP\r\nB\r\n", 17, { "Si", "Ge", "P" } },
        ReadCase { "EmptyNameLineIsSkipped", Numbers(17, "\r\n") + "Si\r\n\r\nB\r\n", 17, { "Si", "B", none } },
        ReadCase { "MagnitudeBeyondDoubleFails", "1 2 1e999 4", 2, { none, none, none } },
        ReadCase { "InfAndNanAreNotNumbers", "1 inf 3", 1, { none, none, none } },
        ReadCase { "NameInCodePage932", Numbers(17) + "\x8E\x8E\x97\xBF \x83\x68\x83\x69\x81\x5B B", 17,
            { "試料", "ドナー", "B" } },
        ReadCase { "InvalidCodePage932Byte", Numbers(17) + "A\x80Z", 17, { "A\xEF\xBF\xBDZ", none, none } }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReadParamFile, SecondDecimalPointStartsTheNextNumber)
{
    TCarrierParams params;
    const ParamFileReadResult result = Read("1.5.25 7", params);
    EXPECT_EQ(result.numbersRead, 3);
    EXPECT_EQ(params.ND, 1.5);
    EXPECT_EQ(params.dED, 0.25);
    EXPECT_EQ(params.NA, 7);
}

// A stream of `size` copies of one byte, generated on demand; counts what was consumed.
class GeneratedBytes : public std::streambuf {
public:
    GeneratedBytes(char byte, std::size_t size)
        : m_size(size)
    {
        m_chunk.assign(4096, byte);
    }
    std::size_t consumed() const { return m_handedOut - static_cast<std::size_t>(egptr() - gptr()); }

protected:
    int_type underflow() override
    {
        if (m_handedOut >= m_size)
            return traits_type::eof();
        const std::size_t n = std::min(m_chunk.size(), m_size - m_handedOut);
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + n);
        m_handedOut += n;
        return traits_type::to_int_type(m_chunk[0]);
    }

private:
    std::string m_chunk;
    std::size_t m_size;
    std::size_t m_handedOut = 0;
};

// A text followed by the bytes of another stream.
class PrefixedBytes : public std::streambuf {
public:
    PrefixedBytes(std::string head, std::streambuf& tail)
        : m_head(std::move(head))
        , m_tail(tail)
    {
        setg(m_head.data(), m_head.data(), m_head.data() + m_head.size());
    }

protected:
    int_type underflow() override
    {
        if (m_tail.sgetc() == traits_type::eof())
            return traits_type::eof();
        m_byte = traits_type::to_char_type(m_tail.sbumpc());
        setg(&m_byte, &m_byte, &m_byte + 1);
        return traits_type::to_int_type(m_byte);
    }

private:
    std::string m_head;
    std::streambuf& m_tail;
    char m_byte = 0;
};

TEST(ReadParamFile, AHugeNameTokenIsUnreadableAndReadingStopsEarly)
{
    GeneratedBytes name('x', std::size_t(1) << 30); // a 1 GiB "name"
    PrefixedBytes file(Numbers(17), name);
    std::istream in(&file);
    TCarrierParams params;
    const ParamFileReadResult result = ReadParamFile(in, params);

    EXPECT_EQ(result.numbersRead, 17);
    EXPECT_FALSE(result.names[0]);
    EXPECT_FALSE(result.names[1]);
    EXPECT_LE(name.consumed(), kMaxTokenLength + 1);
}

// A digit run longer than any number fails at the token cap, and the reader
// stops taking bytes there rather than running through the rest.
TEST(ReadParamFile, AnEndlessDigitRunFailsAtTheCap)
{
    for (const char* start : { "", "-", "1.", "1e", "1.5E+" }) {
        GeneratedBytes digits('7', std::size_t(20) << 20); // 20 MiB of one number
        PrefixedBytes file(start, digits);
        std::istream in(&file);
        TCarrierParams params = Distinct();
        const ParamFileReadResult result = ReadParamFile(in, params);
        EXPECT_EQ(result.numbersRead, 0) << start;
        EXPECT_EQ(params, Distinct()) << start;
        EXPECT_LE(digits.consumed(), kMaxTokenLength + 1) << start;
    }
}

TEST(ReadParamFile, ArbitraryBytesNeverCrashOrHang)
{
    std::uint32_t state = 12345;
    for (int file = 0; file < 500; ++file) {
        std::string bytes;
        const int length = static_cast<int>(state % 400);
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            // Bias towards the bytes the reader cares about.
            const char alphabet[] = "0123456789+-.eE \r\n\t\x81\x8E\xFFx";
            bytes +=
                (state >> 24) % 3 ? alphabet[(state >> 8) % (sizeof alphabet - 1)] : static_cast<char>(state >> 16);
        }
        TCarrierParams params;
        const ParamFileReadResult result = Read(bytes, params);
        EXPECT_GE(result.numbersRead, 0);
        EXPECT_LE(result.numbersRead, 17);
    }
}

} // namespace
} // namespace mireval
