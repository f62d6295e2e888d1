#pragma once
// The host's sound library beneath SDL's audio: its own diagnostics are kept out of the log.

namespace ambrel::platform {

// Makes the host's sound library (ALSA on Linux) print nothing of its own: the program reports a
// missing device itself, once. Nothing to do where the library prints nothing.
void quietSoundLibrary();

}  // namespace ambrel::platform
