/*
 * Builds a tree of statements from brace-structured text, one line at a time. Each line loses its
 * comment and anything from a zero byte on, is cut into tokens, and its statements are hung under
 * the innermost open block. A statement ends with its line at the latest, while a block may span
 * many lines. Values stay as text in the tree until a reader asks for a number or a colour.
 */
#include "maplib/gameformats/ini_tree.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ambrel {

// Default destruction would recurse once per nesting level and could exhaust the stack on deeply
// nested input. Moving descendants into one flat list means each node is destroyed with no
// children left.
IniNode::~IniNode() {
    std::vector<IniNode> pending = std::move(children);
    while (!pending.empty()) {
        IniNode node = std::move(pending.back());
        pending.pop_back();
        // The children must leave the node before it goes out of scope at the end of this pass, or
        // its own destructor would have work to do.
        for (IniNode& c : node.children) pending.push_back(std::move(c));
        node.children.clear();
    }
}

const IniNode* IniNode::child(std::string_view childName) const {
    for (const IniNode& c : children) {
        if (c.name == childName) return &c;
    }
    return nullptr;
}

float iniNumber(const std::string& text) {
    // strtod skips leading white space and stops at the first byte that does not continue the
    // number; no prefix gives 0. Narrowed afterwards as the game's readers do.
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

float IniNode::number(std::size_t index, float fallback) const {
    // The fallback covers only a missing value; one that is present but not numeric gives 0.
    if (index >= values.size()) return fallback;
    return iniNumber(values[index]);
}

bool readFileText(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no se puede abrir " + path;
        return false;
    }
    // Read into a local string so that the caller's text is untouched on failure.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "no se puede abrir " + path;
        return false;
    }
    text = std::move(bytes);
    return true;
}

namespace {

bool isSeparator(char c) { return c == '\t' || c == '\r' || c == ' ' || c == '\n'; }

// Cuts one line (comment and zero byte already removed) into tokens.
void tokenizeLine(std::string_view line, std::vector<std::string>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isSeparator(c)) {
            ++i;
        } else if (c == '{' || c == '}') {
            tokens.emplace_back(1, c);
            ++i;
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            // Without a closing quote the rest of the line becomes the token.
            if (close == std::string_view::npos) {
                tokens.emplace_back(line.substr(i + 1));
                return;
            }
            tokens.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && !isSeparator(line[end]) && line[end] != '{' && line[end] != '}') ++end;
            tokens.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
}

}  // namespace

bool parseIniTree(std::string_view text, IniNode& root, std::string& error) {
    root = IniNode{};
    root.block = true;
    // Open blocks, innermost last. A node's children only grow while it is the innermost block,
    // so the pointers to the open ancestors stay valid.
    std::vector<IniNode*> open{&root};
    std::vector<std::string> tokens;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line end is still parsed; start then passes the end of the text
        // and stops the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const std::size_t comment = line.find("//"); comment != std::string_view::npos)
            line = line.substr(0, comment);
        // A zero byte cuts off only its own line; the following lines are still read.
        if (const std::size_t zero = line.find('\0'); zero != std::string_view::npos) line = line.substr(0, zero);
        tokenizeLine(line, tokens);
        std::size_t t = 0;
        // A line may hold several statements and braces. In "size 3 4 { x 1 }", size gets the
        // values 3 and 4 and opens a block, x with value 1 becomes its child, and the last brace
        // closes the block.
        while (t < tokens.size()) {
            if (tokens[t] == "}") {
                // The root cannot be closed, so the list of open blocks is never empty and
                // open.back() below is valid.
                if (open.size() == 1) {
                    error = "llave } de más en la línea " + std::to_string(lineNumber);
                    return false;
                }
                open.pop_back();
                ++t;
                continue;
            }
            IniNode node;
            node.name = std::move(tokens[t++]);
            while (t < tokens.size() && tokens[t] != "{" && tokens[t] != "}")
                node.values.push_back(std::move(tokens[t++]));
            IniNode& parent = *open.back();
            parent.children.push_back(std::move(node));
            // A block opens only when the brace follows its statement on the same line.
            if (t < tokens.size() && tokens[t] == "{") {
                ++t;
                parent.children.back().block = true;
                // The address is taken after the push, from the node's place in the tree, because
                // the local node has been moved from.
                open.push_back(&parent.children.back());
            }
        }
    }
    if (open.size() > 1) {
        error = "falta cerrar una llave {";
        return false;
    }
    return true;
}

// Packs up to four values from the lowest byte upwards: "255 128 0" gives 0xFF0080FF, with the
// missing fourth component filled as 255.
std::uint32_t iniColour(const IniNode* node) {
    if (node == nullptr || node->values.empty()) return 0xFFFFFFFFu;
    std::uint32_t colour = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint32_t component = 255;
        if (i < node->values.size()) {
            // Truncated toward zero, then the low eight bits: out-of-range values wrap (256 gives 0,
            // -1 gives 255). fmod keeps this exact for every finite float; NaN counts as 0.
            const double value = node->number(i, 0.0f);
            double low = std::isfinite(value) ? std::fmod(std::trunc(value), 256.0) : 0.0;
            // fmod keeps the sign of its operand, and converting a negative double to an unsigned
            // type is undefined, so -1 becomes 255 here first.
            if (low < 0) low += 256.0;
            component = static_cast<std::uint32_t>(low);
        }
        colour |= component << (8 * i);
    }
    return colour;
}

// A text shorter than the prefix gives a shorter substring and compares unequal; an empty prefix
// matches everything.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace ambrel
