#pragma once

#include <cstddef>

namespace mireval {

// Has the kernel map the pages of [data, data + bytes) for writing at once,
// before they are written. Room made for a whole run is written page after
// page: a fault each, thousands of them, where one call maps them all for
// about a third less time. Where the kernel cannot (before Linux 5.14), the
// pages are mapped as they are written, as ever.
void MapForWriting(void* data, std::size_t bytes);

} // namespace mireval
