#include "sweep/ConductionVerdict.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

TEST(ConductionVerdict, FollowsTheRuleTable)
{
    struct Case {
        const char* name;
        double n, p;
        int mode;
        double ND, NA, ND2, NA2;
        std::optional<std::string_view> verdict;
    };
    const std::optional<std::string_view> none;
    const Case cases[] = {
        { "more electrons", 2, 1, 0, 1, 0, 0, 0, kVerdictNType },
        { "more holes", 1, 2, 0, 1, 0, 0, 0, kVerdictPType },
        { "equal carriers, mode 0: no text", 1, 1, 0, 1, 2, 3, 4, none },
        { "mode 2, ND = NA overrides n > p", 2, 1, 2, 1e16, 1e16, 0, 0, kVerdictIntrinsic },
        { "mode 2, ND = NA with equal carriers", 1, 1, 2, 5, 5, 0, 0, kVerdictIntrinsic },
        { "mode 2 ignores the second pair", 2, 1, 2, 1, 2, 3, 3, kVerdictNType },
        { "mode 3, ND = NA", 1, 2, 3, 7, 7, 1, 2, kVerdictIntrinsic },
        { "mode 3, ND2 = NA", 1, 2, 3, 1, 7, 7, 2, kVerdictIntrinsic },
        { "mode 3, ND = NA2", 1, 2, 3, 7, 1, 2, 7, kVerdictIntrinsic },
        { "mode 3, ND2 = NA2", 1, 2, 3, 1, 2, 7, 7, kVerdictIntrinsic },
        { "mode 3, donors equal each other only", 2, 1, 3, 7, 1, 7, 2, kVerdictNType },
        { "mode 1 never says intrinsic", 1, 2, 1, 5, 5, 5, 5, kVerdictPType },
        { "mode 0 never says intrinsic", 2, 1, 0, 5, 5, 5, 5, kVerdictNType },
        { "unknown mode", 1, 1, 7, 5, 5, 5, 5, none },
        { "start-up densities in mode 3 (ND2 = ND, NA2 = NA)", 2, 1, 3, 1e16, 1e10, 1e16, 1e10, kVerdictNType },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConductionVerdict(c.n, c.p, c.mode, c.ND, c.NA, c.ND2, c.NA2), c.verdict) << c.name;
}

} // namespace
} // namespace mireval
