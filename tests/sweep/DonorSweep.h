#pragma once

// The sweep most worker tests run: silicon's host values typed in, one donor
// species (ND = 1e16 cm^-3 at 45 meV), nothing else; and the points the engine
// gives for it, to compare against.
#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "sweep/SweepHost.h"

#include <gtest/gtest.h>

namespace mireval::testing {

// The inputs of that sweep, with silicon's host row as typed values.
inline TCarrierParams SiliconDonorParams(double TStart = 10, double TEnd = 1000, double TStep = 10)
{
    TCarrierParams params;
    params.ND = 1e16;
    params.dED = 45;
    params.TStart = TStart;
    params.TEnd = TEnd;
    params.TStep = TStep;
    params.Host = HostTable[0];
    return params;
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
