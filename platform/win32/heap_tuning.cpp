#include "platform/heap_tuning.h"

namespace ambrel::platform {

// The Windows heap serves big blocks from their own virtual allocations already.
void keepLargeBlocksMapped() {}

}  // namespace ambrel::platform
