#pragma once
// The generator file codec (.gen): a skimming reader that takes from each generator what the
// tools use, steps over the rest by its known size and keeps the generator's stored bytes with the
// place of every parameter value in them, and a writer that puts stored generators back into a
// file. Numbers are big-endian; four-character ids are stored least significant byte first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/byte_reader.h"

namespace ambrel {

// A four-character id as a value, its first character in the most significant byte.
constexpr std::uint32_t fourCc(const char (&s)[5]) {
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

struct GenParam {
    std::uint32_t id = 0;  // three characters in the top three bytes, low byte 0
    std::vector<std::uint8_t> data;
    std::uint64_t offset = 0;  // where data begins inside the generator's raw bytes

    std::uint32_t u32Value() const;
    float floatValue() const;
};

struct GenObjectPart {
    std::uint32_t kind = 0;
    std::uint32_t version = 0;  // an id for most kinds, a small number for 'teki' and old 'boss'
    std::vector<GenParam> params;
    std::int32_t value = -1;
    std::string text;
    std::uint32_t itemId = 0;
    std::int32_t extra = -1;
};

struct GenAreaPart {
    std::uint32_t kind = 0;
    std::uint32_t version = 0;
    std::vector<GenParam> params;
    Vec3 vector;
};

struct GenTypePart {
    std::uint32_t kind = 0;
    std::uint32_t version = 0;
    std::vector<GenParam> params;
};

struct GenRecord {
    std::uint32_t id = 0;
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
    std::string name;
    Vec3 position;
    Vec3 offset;
    GenObjectPart object;
    GenAreaPart area;
    GenTypePart type;
    std::vector<std::uint8_t> raw;  // the generator exactly as stored
};

struct GenFile {
    std::uint32_t version = 0;
    Vec3 start;
    float startAngle = 0.0f;  // stored only in version 'v0.1' files
    std::vector<GenRecord> generators;
};

// Parses a whole generator file; on failure the generators completed before stay.
bool parseGen(const std::uint8_t* bytes, std::size_t size, GenFile& file, std::string& error);
// Reads the whole file and parses it; "no se puede abrir " + path when it cannot be opened.
bool readGenFile(const std::string& path, GenFile& file, std::string& error);
// A 'v0.1' file with a zero start holding the given stored generators in order.
std::vector<std::uint8_t> writeGen(const std::vector<std::vector<std::uint8_t>>& records);

// The id's four characters when all are printable, else "0x%08x".
std::string hex32(std::uint32_t id);
// The first entry whose id equals `id` with its low byte cleared.
const GenParam* findGenParam(const std::vector<GenParam>& params, std::uint32_t id);

// Steps of parseGen.
void readGenParams(ByteReader& in, std::vector<GenParam>& params);
void readGenObject(ByteReader& in, GenObjectPart& object);

}  // namespace ambrel
