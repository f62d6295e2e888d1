#pragma once
// The figures of the compile report that are worked out, not just shown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maplib/document/map_doc.h"

namespace am {

// Whole KiB, rounded up: 1 and 1024 bytes are "1 KiB", 1025 bytes "2 KiB", 0 bytes "0 KiB".
std::string kibText(std::uint64_t bytes);
// Distinct asset ids: every prop's model, and every course generator's file (its model when the
// file is empty).
std::size_t uniqueAssetCount(const ambrel::MapDoc& doc);

}  // namespace am
