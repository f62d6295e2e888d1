#pragma once
// The FBX importer's node tree: binary 7.x records (arrays raw or zlib-compressed) and the ASCII
// form, read into one shape. Every count, offset and length is checked against the file, and the
// nesting depth is bounded.
#include <cstdint>
#include <string>
#include <vector>

namespace mm::fbx {

using Bytes = std::vector<std::uint8_t>;

struct Property {
    // The record's type code: 'C', 'Y', 'I', 'L', 'F', 'D' numbers, 'S' text, 'R' raw bytes,
    // 'f', 'd', 'i', 'l', 'b' arrays. ASCII numbers are 'D' (or 'L' when integral), texts 'S'
    // and arrays 'd'.
    char type = 'L';
    double number = 0.0;
    std::int64_t integer = 0;
    std::string text;            // 'S' and 'R'
    std::vector<double> values;  // arrays

    bool isArray() const { return type == 'f' || type == 'd' || type == 'i' || type == 'l' || type == 'b'; }
};

struct Node {
    std::string name;
    std::vector<Property> props;
    std::vector<Node> children;

    // The first child named `childName`, or nullptr.
    const Node* child(const char* childName) const;
};

inline constexpr int kMaxDepth = 64;
// Raw bytes of one embedded image at most (the decoder shrinks what it reads anyway).
inline constexpr std::size_t kMaxEmbeddedBytes = std::size_t(128) << 20;

// The file's top-level nodes as the root's children; false with a short English description of
// what is wrong.
bool readDocument(const Bytes& file, Node& root, std::string& error);
bool readBinary(const Bytes& file, Node& root, std::string& error);
bool readAscii(const Bytes& file, Node& root, std::string& error);

}  // namespace mm::fbx
