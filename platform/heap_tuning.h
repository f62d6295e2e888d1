#pragma once
// How the C library's heap hands back big blocks. The graphics driver allocates and frees
// multi-megabyte buffers every frame; a heap that learns from those frees to serve such blocks
// from its own arena keeps their pages resident long after they are freed.

namespace ambrel::platform {

// Serves big blocks from their own mappings for the life of the process, so freeing one returns
// its pages at once. Call once, before other threads start; does nothing where the C library has
// no such adaptive threshold.
void keepLargeBlocksMapped();

}  // namespace ambrel::platform
