#include "sweep/LevelSlots.h"

namespace mireval {

LevelSlotTurn LevelSlots::Take(LevelFill fill, int dopingMode)
{
    int& slot = fill == LevelFill::Linked ? PairSlot : fill == LevelFill::Donor ? DonorSlot : AcceptorSlot;
    const bool intoSecond = slot == 1;
    const bool nextIsSecond = dopingMode == 3 && !intoSecond;
    if (dopingMode == 3)
        slot = nextIsSecond ? 1 : 0;
    return { intoSecond, nextIsSecond };
}

} // namespace mireval
