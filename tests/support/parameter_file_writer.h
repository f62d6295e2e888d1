#pragma once
// Writes parameter record files: per record a big-endian header (the three-character id in the
// top three bytes, the value's size in the low byte) and the value, then the header -1 ending
// the list. A file may hold several lists back to back (one per parameter block its reader has).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

struct ParmRecord {
    std::string id;  // three characters
    std::variant<std::int32_t, float, std::string> value;
};
using ParmList = std::vector<ParmRecord>;

// The records of one list and its end header.
Bytes parameterList(const ParmList& records);
// The lists back to back.
Bytes parameterFile(const std::vector<ParmList>& lists);

}  // namespace ambrel::test
