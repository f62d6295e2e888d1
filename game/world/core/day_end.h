#pragma once
// Ends the day at once: the evening sequence starts with the next frames. The day end's own code
// (gathering, the generator cache) fills it in.
void forceDayEnd();
// How many forced day ends this run has seen.
int forcedDayEnds();
