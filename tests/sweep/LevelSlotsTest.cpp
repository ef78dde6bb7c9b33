#include "sweep/LevelSlots.h"

#include <gtest/gtest.h>
#include <vector>

namespace mireval {
namespace {

// Each kind of choice keeps its own turn; only mode 3 alternates.
TEST(LevelSlots, ChoicesAlternateInModeThreeEachKindOnItsOwnTurn)
{
    struct Choice {
        LevelFill fill;
        int mode;
        bool intoSecond, nextIsSecond;
    };
    struct Case {
        const char* name;
        std::vector<Choice> choices;
    };
    using F = LevelFill;
    const Case cases[] = {
        { "modes 0 to 2 always fill the first slot",
            { { F::Donor, 0, false, false }, { F::Donor, 0, false, false }, { F::Acceptor, 1, false, false },
                { F::Linked, 2, false, false }, { F::Linked, 2, false, false } } },
        { "mode 3 alternates",
            { { F::Linked, 3, false, true }, { F::Linked, 3, true, false }, { F::Linked, 3, false, true } } },
        { "donor and acceptor turns are separate",
            { { F::Donor, 3, false, true }, { F::Acceptor, 3, false, true }, { F::Donor, 3, true, false },
                { F::Linked, 3, false, true }, { F::Acceptor, 3, true, false } } },
        { "a turn left at the second slot is used once outside mode 3 and stays",
            { { F::Donor, 3, false, true }, { F::Donor, 0, true, false }, { F::Donor, 0, true, false },
                { F::Donor, 3, true, false }, { F::Donor, 3, false, true } } },
    };
    for (const Case& c : cases) {
        LevelSlots slots;
        for (std::size_t i = 0; i < c.choices.size(); ++i) {
            const Choice& choice = c.choices[i];
            const LevelSlotTurn turn = slots.Take(choice.fill, choice.mode);
            EXPECT_EQ(turn.intoSecond, choice.intoSecond) << c.name << ", choice " << i;
            EXPECT_EQ(turn.nextIsSecond, choice.nextIsSecond) << c.name << ", choice " << i;
        }
    }
    LevelSlots slots { 1, 1, 1 };
    slots.Reset();
    EXPECT_EQ(slots.Take(LevelFill::Linked, 3).intoSecond, false);
}

} // namespace
} // namespace mireval
