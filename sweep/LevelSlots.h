#pragma once

namespace mireval {

// Which level edits a dopant choice fills. The first slot is the first
// impurity's level edit (ΔED, ΔEA), the second slot the second impurity's
// (ΔED2, ΔEA2). Only doping mode 3 has a second slot; there, choices
// alternate between the two, each kind of choice on its own turn: linked
// choices (one choice fills the donor and the acceptor level), donor choices
// and acceptor choices.
enum class LevelFill { Linked, Donor, Acceptor };

struct LevelSlotTurn {
    bool intoSecond;   // this choice writes the second slot
    bool nextIsSecond; // the next choice of its kind will; the captions say so
};

struct LevelSlots {
    // 1 when the next choice of that kind goes into the second slot.
    int PairSlot = 0, DonorSlot = 0, AcceptorSlot = 0;

    // Where a choice goes, and the turn passed on in mode 3.
    LevelSlotTurn Take(LevelFill fill, int dopingMode);
    void Reset() { PairSlot = DonorSlot = AcceptorSlot = 0; }
};

} // namespace mireval
