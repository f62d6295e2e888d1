#pragma once
// The strategies of the first family of enemy kinds, built by the stage start for the kinds in use.
class TekiParameters;
class TekiStrategy;

// The kind's strategy, or null for a kind whose strategy lives elsewhere.
TekiStrategy* makeFirstFamilyStrategy(int kind, TekiParameters& parameters);

TekiStrategy* makeRuzidiStrategy(TekiParameters& parameters);
TekiStrategy* makePalmStrategy(TekiParameters& parameters);
