#pragma once
// A four-character id of the game's data ("gate", "un14"): four 8-bit characters packed into
// 32 bits with the first character in the most significant byte.
#include <cstdint>

struct FourCharId {
    std::uint32_t value = 0;

    constexpr FourCharId() = default;
    constexpr explicit FourCharId(std::uint32_t packed) : value(packed) {}
    // From the four characters of a text such as "un14".
    constexpr FourCharId(const char (&text)[5])  // NOLINT(google-explicit-constructor): ids are written as texts
        : value(static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
                static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
                static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
                static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]))) {}

    // Character 0 (first) to 3 (last).
    constexpr char at(int position) const { return static_cast<char>(value >> (24 - 8 * position)); }

    friend constexpr bool operator==(FourCharId a, FourCharId b) = default;
};
