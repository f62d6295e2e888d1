#include "platform/heap_tuning.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ambrel::platform {

#if defined(__GLIBC__)
namespace {
// glibc's own starting threshold; fixing it turns off the threshold's growth on every free of a
// mapped block (up to 32 MiB), which otherwise moves the driver's buffers into the arena.
constexpr int kLargeBlockBytes = 128 * 1024;
}  // namespace

void keepLargeBlocksMapped() { mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); }
#else
void keepLargeBlocksMapped() {}
#endif

}  // namespace ambrel::platform
