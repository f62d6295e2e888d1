#pragma once
// The game's brace-structured text (stage scene files, route text): statements of a keyword and
// values, a statement may open a "{ ... }" block of further statements. The parser knows no
// keywords; the readers that walk the tree give them meaning.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

struct IniNode {
    std::string name;                 // the statement's first token
    std::vector<std::string> values;  // the tokens after it, up to the first brace token
    std::vector<IniNode> children;    // the statements of the block it opened
    bool block = false;               // directly followed by "{"

    IniNode() = default;
    IniNode(const IniNode&) = default;
    IniNode(IniNode&&) noexcept = default;
    IniNode& operator=(const IniNode&) = default;
    IniNode& operator=(IniNode&&) noexcept = default;
    // Frees the subtree without recursing: nesting depth comes from the file.
    ~IniNode();

    // First child whose name equals `childName` byte for byte, or null.
    const IniNode* child(std::string_view childName) const;
    // Value `index` as a number (longest decimal prefix, narrowed to float), or `fallback`.
    float number(std::size_t index, float fallback) const;
};

// Reads all bytes of a file (binary, no line-end translation).
bool readFileText(const std::string& path, std::string& text, std::string& error);
// Parses text into `root` (reset to an unnamed block first). On failure the statements built
// before the fault stay in `root`.
bool parseIniTree(std::string_view text, IniNode& root, std::string& error);
// A node's values as a colour word, red in the lowest byte; missing components are 255, no node
// or no values gives 0xFFFFFFFF.
std::uint32_t iniColour(const IniNode* node);
// Text to float the way the readers take numbers: the longest numeric prefix, 0 without one.
float iniNumber(const std::string& text);

bool startsWith(std::string_view text, std::string_view prefix);

}  // namespace ambrel
