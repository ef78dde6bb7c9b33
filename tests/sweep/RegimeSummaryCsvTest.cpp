/*
 * Runs carrier parameters through a temperature sweep and checks the CSV text that the regime
 * summary makes of the analysis. Analysed does the physics: band state, neutrality, point details,
 * then the analysis of all samples. Fields cuts the CSV into key, value and unit, and Number turns
 * a value back into a double, so that the tests can compare the text with the analysis it came
 * from. The tests cover a fixed set of keys, digits that do not depend on the step, estimates that
 * are withheld, and a help text that agrees with the keys.
 */
#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "support/TextLines.h"
#include "sweep/RegimeReport.h"

#include <charconv>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace mireval {
namespace {

// Both parts stay text, so an empty value can be told from a zero. The maps below return a Field
// of two empty strings for a key they do not hold.
struct Field {
    std::string value, unit;
};

// The lines after the header, by key, in the order printed.
std::vector<std::pair<std::string, Field>> Fields(const std::string& csv)
{
    // A vector of pairs rather than a map, because the order of the lines is part of what is
    // tested.
    std::vector<std::pair<std::string, Field>> fields;
    const std::vector<std::string> lines = testing::Lines(csv);
    EXPECT_EQ(lines.front(), "key,value,unit");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The value lies between the two commas. In "freeze_out_K,85.8,K" they are at 12 and 17,
        // so the value is the 17 - 12 - 1 = 4 characters from 13, and the unit is what follows 17.
        const auto first = line.find(','), second = line.find(',', first + 1);
        EXPECT_NE(second, std::string::npos) << line;
        // Exactly two commas a line: a key without a unit still needs its second comma, and a
        // comma inside a value would fail here.
        EXPECT_EQ(line.find(',', second + 1), std::string::npos) << line;
        fields.push_back(
            { line.substr(0, first), { line.substr(first + 1, second - first - 1), line.substr(second + 1) } });
    }
    return fields;
}

double Number(const std::string& text)
{
    double value = 0;
    // from_chars does not depend on the locale, so a decimal comma is refused. The whole text must
    // be used up. An empty text records a failure and gives 0, since EXPECT_TRUE does not stop the
    // test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

TRegimeAnalysis Analysed(const TCarrierParams& params, double from, double to, double step)
{
    std::vector<TRegimeSample> samples;
    // Both ends belong to the sweep when the step lands on them: 300 to 700 by 5 gives 81 samples.
    // The step must be positive or the loop does not end.
    for (double T = from; T <= to; T += step) {
        // The order matters: neutrality is solved in the band state of this temperature, and the
        // details need both results.
        const TBandState band = EvaluateBandModel(T, params.Host, params.dED, params.dEA, params.dED2, params.dEA2);
        const TSweepPoint point = SolveNeutrality(band, params.ND, params.NA, params.ND2, params.NA2);
        samples.push_back(RegimeSampleOf(point,
            DerivePointDetails(band, point, params.ND, params.NA, params.ND2, params.NA2), MajoritySpecies(params)));
    }
    return AnalyseRegimes(samples, params);
}

// Scripts read the summary by key: every key on every run, in one order, the
// numbers reading back as the analysis's own doubles, and nothing where the
// sweep reaches nothing.
TEST(RegimeSummaryCsv, EveryKeyOnEveryRunWithTheAnalysissOwnNumbers)
{
    TCarrierParams doped;
    doped.ND = 1e16;
    doped.dED = 45;
    doped.Host = HostTable[0];
    TCarrierParams undoped;
    undoped.Host = HostTable[0];
    const TRegimeAnalysis full = Analysed(doped, 5, 1000, 1);
    // This window lies inside saturation, so it holds neither the freeze-out nor the intrinsic
    // crossing.
    const TRegimeAnalysis saturated = Analysed(doped, 150, 300, 1);
    const TRegimeAnalysis crystal = Analysed(undoped, 300, 700, 5);

    const auto fullFields = Fields(RegimeSummaryCsv(full));
    const auto saturatedFields = Fields(RegimeSummaryCsv(saturated));
    const auto crystalFields = Fields(RegimeSummaryCsv(crystal));
    // These stop the test, because the loop below indexes all three lists with one counter.
    ASSERT_EQ(fullFields.size(), saturatedFields.size());
    ASSERT_EQ(fullFields.size(), crystalFields.size());
    for (std::size_t i = 0; i < fullFields.size(); ++i) {
        EXPECT_EQ(fullFields[i].first, saturatedFields[i].first);
        EXPECT_EQ(fullFields[i].first, crystalFields[i].first);
        // The unit goes with the key, not with the run, and is there even where the value is
        // empty.
        EXPECT_EQ(fullFields[i].second.unit, crystalFields[i].second.unit);
    }

    std::map<std::string, Field> byKey(fullFields.begin(), fullFields.end());
    EXPECT_EQ(byKey["majority_carrier"].value, "n");
    // A relative tolerance: rounding to ten significant digits moves a number by at most 5 parts
    // in 1e10.
    EXPECT_NEAR(Number(byKey["freeze_out_K"].value) / *full.freezeOutT, 1, 5e-10);
    EXPECT_EQ(byKey["freeze_out_K"].unit, "K");
    EXPECT_NEAR(Number(byKey["intrinsic_onset_K"].value) / *full.intrinsicOnsetT, 1, 5e-10);
    EXPECT_EQ(byKey["freeze_out_law"].value, "uncompensated");
    // Without compensation the carrier density follows exp(-E/2kT), so the level is twice the
    // fitted energy, and 1e3 turns eV into meV: 0.0225 eV gives 45 meV. The comparison is exact,
    // so the text must read back to the same double.
    EXPECT_EQ(Number(byKey["level_estimate_meV"].value), 1e3 * 2 * full.freezeOutFit->energy);
    EXPECT_EQ(Number(byKey["level_input_meV"].value), 45);
    EXPECT_EQ(Number(byKey["gap_estimate_eV"].value), 2 * full.intrinsicFit->energy);
    EXPECT_EQ(Number(byKey["freeze_out_fit_points"].value), full.freezeOutFit->points);
    // No second donor was set, yet the key is printed, with an empty value.
    EXPECT_EQ(byKey["freeze_out_ND2_K"].value, "");

    std::map<std::string, Field> inside(saturatedFields.begin(), saturatedFields.end());
    for (const char* key : { "freeze_out_K", "intrinsic_onset_K", "level_estimate_meV", "freeze_out_law",
             "gap_estimate_eV", "saturation_start_K", "saturation_end_K" })
        EXPECT_EQ(inside[key].value, "") << key;
    // The flag tells why saturation_start_K is empty: the sweep begins in saturation already.
    EXPECT_EQ(inside["saturated_at_start"].value, "1");
    // A count of nothing is printed as 0, unlike a temperature or an estimate, which is left
    // empty.
    EXPECT_EQ(inside["freeze_out_fit_points"].value, "0");

    std::map<std::string, Field> intrinsic(crystalFields.begin(), crystalFields.end());
    EXPECT_EQ(intrinsic["majority_carrier"].value, "");
    EXPECT_EQ(intrinsic["level_input_meV"].value, "");
    EXPECT_EQ(intrinsic["intrinsic_throughout"].value, "1");
    // From 300 to 700 K by 5 K there are 400 / 5 + 1 = 81 samples, so every one of them entered
    // the fit.
    EXPECT_EQ(intrinsic["intrinsic_fit_points"].value, "81");
}

// A crossing is solved for between the two points around it, so it must not
// depend on where the step puts them: every digit printed is the same from a
// 1 K and a 100 K step (17 digits were printed of a value bisected to 1e-9,
// and 85.85426589846611 against 85.85426592733711 K differed from the ninth).
TEST(RegimeSummaryCsv, CrossingsPrintOnlyDigitsThatEveryStepGivesAlike)
{
    // host is an index into HostTable and the levels are in meV. The second acceptor has no column
    // and keeps its default.
    struct Case {
        const char* name;
        int host;
        double ND, dED, NA, dEA, ND2, dED2;
    };
    const Case cases[] = {
        { "Si:P 1e16", 0, 1e16, 45, 0, 0, 0, 0 },
        { "Si:B 1e15 with P 1e14", 0, 1e14, 45, 1e15, 45, 0, 0 },
        { "Si, two donors 45 and 150 meV", 0, 1e15, 45, 0, 0, 1e16, 150 },
        { "Ge:Sb 1e15", 1, 1e15, 9.6, 0, 0, 0, 0 },
        { "4H-SiC, N on both sites", 5, 5e15, 52.1, 0, 0, 5e15, 91.8 },
    };
    const char* const crossingKeys[] = { "freeze_out_K", "freeze_out_ND_K", "freeze_out_NA_K", "freeze_out_ND2_K",
        "freeze_out_NA2_K", "intrinsic_onset_K", "saturation_start_K", "saturation_end_K" };
    for (const Case& c : cases) {
        TCarrierParams params;
        params.Host = HostTable[static_cast<std::size_t>(c.host)];
        params.ND = c.ND;
        params.dED = c.dED;
        params.NA = c.NA;
        params.dEA = c.dEA;
        params.ND2 = c.ND2;
        params.dED2 = c.dED2;
        const TRegimeAnalysis fine = Analysed(params, 5, 1005, 1);
        // Both sweeps share their end points, with 1001 and 11 samples. A crossing near 85.9 K is
        // enclosed by 85 and 86 K in the fine sweep but by 5 and 105 K in the coarse one.
        const TRegimeAnalysis coarse = Analysed(params, 5, 1005, 100);
        std::map<std::string, Field> byFine, byCoarse;
        for (const auto& [key, field] : Fields(RegimeSummaryCsv(fine)))
            byFine[key] = field;
        for (const auto& [key, field] : Fields(RegimeSummaryCsv(coarse)))
            byCoarse[key] = field;
        int found = 0;
        for (const char* key : crossingKeys) {
            EXPECT_EQ(byFine[key].value, byCoarse[key].value) << c.name << ", " << key;
            found += !byFine[key].value.empty();
        }
        // Two empty values also compare equal above, so a minimum number of real crossings is
        // asked for.
        EXPECT_GE(found, 4) << c.name;
        // What is printed is the analysis's own value to those digits.
        ASSERT_TRUE(fine.freezeOutT) << c.name;
        EXPECT_NEAR(Number(byFine["freeze_out_K"].value) / *fine.freezeOutT, 1, 5e-10) << c.name;
        // For example, 85.85426590 has ten digits and a point, 11 characters.
        EXPECT_LE(byFine["freeze_out_K"].value.size(), 11U) << c.name << ": ten digits and a point";
    }
}

// The estimate's species is named, and an estimate no level could have is
// left empty with the reason: Si with 1e15 of a 45 meV and 1e16 of a 150 meV
// donor printed 40.83 meV (halves 44.38 and −2.157) as the 150 meV level.
TEST(RegimeSummaryCsv, NamesTheSlopesSpeciesAndWithholdsWhatNoLevelCouldBe)
{
    TCarrierParams params;
    params.Host = HostTable[0];
    params.ND = 1e15;
    params.dED = 45;
    params.ND2 = 1e16;
    params.dED2 = 150;
    const TRegimeAnalysis twoDonors = Analysed(params, 2, 1000, 1);
    // Zero concentration takes the second donor out, though its 150 meV level stays set.
    params.ND2 = 0;
    const TRegimeAnalysis oneDonor = Analysed(params, 2, 1000, 1);
    std::map<std::string, Field> mixed, alone;
    for (const auto& [key, field] : Fields(RegimeSummaryCsv(twoDonors)))
        mixed[key] = field;
    for (const auto& [key, field] : Fields(RegimeSummaryCsv(oneDonor)))
        alone[key] = field;

    // The slope is put down to the 45 meV donor although the 150 meV one is ten times as dense, so
    // level_input_meV is 45 too.
    EXPECT_EQ(mixed["level_species"].value, "ND");
    EXPECT_EQ(mixed["level_input_meV"].value, "45");
    EXPECT_EQ(mixed["level_withheld"].value, "not_rising");
    for (const char* key : { "level_estimate_meV", "level_estimate_colder_half_meV", "level_estimate_hotter_half_meV" })
        EXPECT_EQ(mixed[key].value, "") << key;
    EXPECT_NE(mixed["freeze_out_slope_meV"].value, "") << "the slope itself is still given";
    EXPECT_NEAR(Number(mixed["freeze_out_ND2_K"].value), 234.87, 0.01);

    EXPECT_EQ(alone["level_species"].value, "ND");
    // An empty reason goes with an estimate that is given.
    EXPECT_EQ(alone["level_withheld"].value, "");
    EXPECT_NEAR(Number(alone["level_estimate_meV"].value), 45, 1);
}

TEST(RegimeSummaryCsv, TheHelpNamesEveryKey)
{
    // A default analysis is enough, since every key is printed whatever the sweep found.
    TRegimeAnalysis analysis;
    const std::string help = RegimeSummaryKeysHelp();
    // The two leading spaces keep a key from matching the tail of a longer one; a unit must follow
    // in brackets, as in "  freeze_out_K [K]".
    for (const auto& [key, field] : Fields(RegimeSummaryCsv(analysis)))
        EXPECT_NE(help.find("  " + key + (field.unit.empty() ? "" : " [" + field.unit + "]")), std::string::npos)
            << key;
}

} // namespace
} // namespace mireval
