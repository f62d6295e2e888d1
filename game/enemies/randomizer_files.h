#pragma once
// The randomizer's plain-text files in the working folder: the spoiler of the current run (where
// every ship part went; the enemy and boss swaps are appended as stages load). Main thread.
namespace ambrel::randomizer {

// Rewrites "randomizer_spoiler.txt" for a randomizer run with the spoiler flag; nothing otherwise
// or when the file cannot be written.
void writeSpoiler();

}  // namespace ambrel::randomizer
