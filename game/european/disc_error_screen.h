#pragma once
// The disc-error screen of the European disc: a black screen with the drive's message, centred,
// in the language of System::languageMode. Drawn on the loading-screen thread.
class Graphics;
class System;

namespace ambrel {

// The message lines of a state (1..5) in a mode, ended by a null entry; null for state 0, a
// negative state or an invalid mode. Stored as ISO 8859-1 bytes.
const char* const* discErrorLines(int state, int mode);
// The System object's disc-message drawing (System::setDiscMessageDraw).
void drawDiscError(System& system, Graphics& gfx);

}  // namespace ambrel
