/*
 * Links an impurity species of a host row to an item of that row's donor or acceptor list, by
 * level or by name. Level texts are parsed on first use into one shared constant table, which the
 * search by level reads. A dopant number that already states its item bypasses the search, and the
 * pass over a whole parameter set applies the same rule to its species in turn.
 */
#include "engine/DopantIdentity.h"

#include "engine/HostTables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>

namespace mireval {

namespace {

std::optional<double> parsedLevel(int hostRow, ImpuritySpecies species, int index)
{
    // An empty result stands both for an item without a level text and for a text that is not
    // wholly a number: "45" gives 45, "45 meV" gives nothing.
    const std::optional<std::string_view> text =
        IsDonor(species) ? DonorLevelText(hostRow, index) : AcceptorLevelText(hostRow, index);
    if (!text)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

// The table levels as numbers, parsed once: a sweep names its dopants at every point.
constexpr std::size_t kMostDopants = 8;
struct ParsedLevels {
    std::array<std::array<std::optional<double>, kMostDopants>, kHostRowCount> donors, acceptors;
};

const ParsedLevels& parsedLevels()
{
    static const ParsedLevels levels = [] {
        ParsedLevels parsed;
        for (int row = 0; row < kHostRowCount; ++row) {
            for (std::size_t i = 0; i < kMostDopants; ++i) {
                const auto r = static_cast<std::size_t>(row);
                // The first donor and acceptor species serve for the second ones too, since only
                // IsDonor decides which list is read.
                parsed.donors[r][i] = parsedLevel(row, kDonor1, static_cast<int>(i));
                parsed.acceptors[r][i] = parsedLevel(row, kAcceptor1, static_cast<int>(i));
            }
        }
        return parsed;
    }();
    return levels;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    // The four-iterator form makes texts of different length unequal, so a prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

int DopantByLevel(int hostRow, ImpuritySpecies species, double levelMeV)
{
    if (hostRow < 0 || hostRow >= kHostRowCount)
        return kOwnLevel;
    const ParsedLevels& parsed = parsedLevels();
    const auto& levels = (IsDonor(species) ? parsed.donors : parsed.acceptors)[static_cast<std::size_t>(hostRow)];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The comparison is exact and an empty entry equals no number: with 45 in the table,
        // 45.001 finds nothing.
        if (levels[i] == levelMeV)
            return static_cast<int>(i);
    }
    return kOwnLevel;
}

int StatedDopant(int hostRow, ImpuritySpecies species, int dopant, double levelMeV)
{
    return dopant == kDopantByLevel ? DopantByLevel(hostRow, species, levelMeV) : dopant;
}

std::string_view DopantName(int hostRow, ImpuritySpecies species, int dopant)
{
    if (hostRow < 0 || hostRow >= kHostRowCount || dopant < 0)
        return {};
    const auto names = IsDonor(species) ? DonorNames(hostRow) : AcceptorNames(hostRow);
    return static_cast<std::size_t>(dopant) < names.size() ? names[static_cast<std::size_t>(dopant)]
                                                           : std::string_view();
}

std::optional<int> DopantNamed(int sampleIndex, bool donor, std::string_view name)
{
    const auto names = donor ? DonorNames(sampleIndex) : AcceptorNames(sampleIndex);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (sameLetters(names[i], name))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

void NameDopantsByLevel(TCarrierParams& params)
{
    // An unknown host becomes row -1, for which the level search yields kOwnLevel.
    const int row = HostRowOf(params.Host).value_or(-1);
    // The order must follow the values of ImpuritySpecies, because s indexes this array and
    // Dopants and is cast to the species.
    const double levels[kSpeciesCount] = { params.dED, params.dEA, params.dED2, params.dEA2 };
    for (std::size_t s = 0; s < kSpeciesCount; ++s)
        params.Dopants[s] = StatedDopant(row, static_cast<ImpuritySpecies>(s), params.Dopants[s], levels[s]);
}

} // namespace mireval
