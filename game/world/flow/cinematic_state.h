#pragma once
// Whether a cut scene plays now: the game flow's movie player has its playing flag set.
bool cinematicPlaying();
