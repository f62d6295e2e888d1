#pragma once
// The per-frame present routine that the renderer's end of frame runs (and its start-up and
// video-mode changes): one retrace of the console with its callback, the scene onto the window and
// the buffer swap. The settings overlay's drawing joins it when the overlay exists.
// Main thread with the GL context current.

namespace ambrel::shell {

void presentFrame();

}  // namespace ambrel::shell
