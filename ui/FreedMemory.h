#pragma once

namespace mireval {

// Hands memory the program has freed back to the system. A fine sweep frees
// tens of megabytes as it ends (what was in flight, the room kept for more
// points), which the C library would otherwise keep for itself.
void GiveBackFreedMemory();

} // namespace mireval
