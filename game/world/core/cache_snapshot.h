#pragma once
// The generator cache's whole image in memory (the form the card block has), taken before a
// mission's day replaces the cache and loaded back after its generation, so the story's cache
// never changes under a mission.
#include <cstdint>
#include <vector>

class GeneratorCache;

void snapshotGeneratorCache(const GeneratorCache& cache, std::vector<std::uint8_t>& out);
// Loads an image back; false for an empty one.
bool restoreGeneratorCache(GeneratorCache& cache, std::vector<std::uint8_t>& image);
