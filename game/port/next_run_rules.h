#pragma once
// The run rules chosen for the next new story file (permadeath and hard mode), remembered from the
// new-game menu until the new run starts, and their start as the current run's rules. The current
// permadeath flag is the running game's saved rules record (the card state), the current hard flag
// hard mode's own. Main thread only.

namespace ambrel::runmodes {

void setNextRunPermadeath(bool on);
bool nextRunPermadeath();
void setNextRunHard(bool on);
bool nextRunHard();

// A new file starts: the current permadeath (then hard) flag becomes the next-run choice, logged
// as "permadeath: new run starts ..." ("hardmode: ...").
void startRunPermadeath();
void startRunHard();
// The current run's permadeath flag.
bool isPermadeath();

}  // namespace ambrel::runmodes
