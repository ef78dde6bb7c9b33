#pragma once

// The sweep most worker tests run: silicon's host values typed in, one donor
// species (ND = 1e16 cm^-3 at 45 meV), nothing else; and the points the engine
// gives for it, to compare against.
#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "sweep/SweepHost.h"

#include <gtest/gtest.h>
#include <string>

namespace mireval::testing {

// Input texts in input order: ND dED NA dEA TStart TEnd TStep Eg0 Alpha Beta
// MeRatio MhRatio Mc ND2 dED2 NA2 dEA2.
inline InputSnapshot SiliconDonorSnapshot(
    const std::string& TStart = "10", const std::string& TEnd = "1000", const std::string& TStep = "10")
{
    return { { "1e16", "45", "0", "0", TStart, TEnd, TStep, "1.17", "4.73", "636", "0.33", "0.55", "6", "0", "0", "0",
                 "0" },
        '.' };
}

// The point the engine gives for that donor on a host row at T.
inline TSweepPoint DonorPoint(int hostRow, double T)
{
    const TBandState band = EvaluateBandModel(T, HostTable[static_cast<std::size_t>(hostRow)], 45, 0, 0, 0);
    return SolveNeutrality(band, 1e16, 0, 0, 0);
}

// Every field bit for bit; the message names the first that differs.
inline ::testing::AssertionResult SamePoint(const TSweepPoint& actual, const TSweepPoint& expected)
{
    const struct {
        const char* name;
        long double a, b; // EF is extended
    } fields[] = { { "T", actual.T, expected.T }, { "n", actual.n, expected.n }, { "p", actual.p, expected.p },
        { "EF", actual.EF, expected.EF }, { "Eg", actual.Eg, expected.Eg } };
    for (const auto& field : fields) {
        if (!(field.a == field.b))
            return ::testing::AssertionFailure() << field.name << " is " << field.a << ", expected " << field.b;
    }
    return ::testing::AssertionSuccess();
}

} // namespace mireval::testing
