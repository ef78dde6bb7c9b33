#include "engine/HostTables.h"

namespace mireval {

const std::array<THostParams, kHostRowCount> HostTable { {
    //  Eg0 [eV]  Alpha [1e-4 eV/K]  Beta [K]  MeRatio  MhRatio  Mc
    { 1.17, 4.73, 636, 0.33, 0.55, 6 },    // Si
    { 0.7437, 4.774, 235, 0.22, 0.29, 4 }, // Ge
    { 1.519, 5.405, 204, 0.067, 0.47, 1 }, // GaAs-like; no selector item reaches it
} };

namespace {

// [sample][dopant], meV below Ec (donors) or above Ev (acceptors): the
// measured ionisation energies of the handbooks (Sze & Ng, Physics of
// Semiconductor Devices, 3rd ed.).
constexpr std::string_view kDonorLevels[2][5] = {
    { "39", "33", "45", "54", "69" },     // Si: Sb Li P As Bi
    { "9.6", "9.3", "12", "13", "12.7" }, // Ge
};
constexpr std::string_view kAcceptorLevels[2][5] = {
    { "45", "67", "72", "160", "260" }, // Si: B Al Ga In Tl
    { "10", "10", "11", "10", "11" },   // Ge
};

std::optional<std::string_view> LevelText(const std::string_view (&table)[2][5], int sampleIndex, int dopantIndex)
{
    if (sampleIndex < 0 || sampleIndex > 1 || dopantIndex < 0 || dopantIndex > 4)
        return std::nullopt;
    return table[sampleIndex][dopantIndex];
}

} // namespace

std::optional<std::string_view> DonorLevelText(int sampleIndex, int donorIndex)
{
    return LevelText(kDonorLevels, sampleIndex, donorIndex);
}

std::optional<std::string_view> AcceptorLevelText(int sampleIndex, int acceptorIndex)
{
    return LevelText(kAcceptorLevels, sampleIndex, acceptorIndex);
}

} // namespace mireval
