#pragma once
// The program's audio self-test (--audio-self-test): starts the sound system on the extracted sound
// data with a silent audio driver, runs it, and checks what it produced.

namespace ambrel::shell {

// The number of failed checks (0: all passed; 1 when its work area cannot be had); prints each
// failure and the total.
int runSoundChecks();

}  // namespace ambrel::shell
