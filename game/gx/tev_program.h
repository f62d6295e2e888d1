#pragma once
// Choosing the fragment program for the next batch. Every draw is served by the ubershader,
// which interprets the TEV configuration from uniforms.

namespace ambrel::gl {

// The key of the specialised program made current last is valid. Code that forgets the
// current program (projection trigger, screen veil) clears it.
inline bool lastTevKeyValid = false;

// Makes the program for the current GX state current: glUseProgram, its uniform cache record,
// the current-program name and a copy of its location table. Bumps the GX state generation.
void selectTevProgram();

}  // namespace ambrel::gl
