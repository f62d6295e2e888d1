#pragma once
// The CRC-32 of the ZIP format (reflected polynomial 0xEDB88320, initial value and result
// complemented). Its table is built once, on first use.
#include <cstddef>
#include <cstdint>

namespace ambrel {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

}  // namespace ambrel
