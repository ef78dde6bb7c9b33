#include "ui/FreedMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mireval {

void GiveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0); // every arena, the worker thread's too
#endif
}

} // namespace mireval
