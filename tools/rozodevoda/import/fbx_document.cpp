/*
 * Turns the bytes of an FBX file into a tree of named nodes with typed properties, whichever of
 * the two forms the file has. readDocument looks at the opening bytes and hands the file to the
 * binary or the text reader; both descend recursively, build a node completely and then append it
 * to its parent's list. Each reader keeps running totals of items and array values for the whole
 * file, so the limits hold across all nodes together. The first problem writes one message, and
 * the false result goes straight up through the callers. Names, texts and values are copied into
 * the tree, so the file's bytes can be released once reading is done.
 */
#include "tools/rozodevoda/import/fbx_document.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "maplib/pack/inflate.h"

namespace mm::fbx {

// The result points into `children` and is good only while that vector stays unchanged.
const Node* Node::child(const char* childName) const {
    for (const Node& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

namespace {

constexpr char kBinaryMagic[] = "Kaydara FBX Binary  ";  // with its terminating zero: 21 bytes
// The 21 bytes of the magic, two more bytes, and the four-byte version at offset 23.
constexpr std::size_t kBinaryHeaderSize = 27;
// All arrays of one file together hold at most this many values, whatever their encoding asks.
constexpr std::uint64_t kMaxArrayValues = std::uint64_t(1) << 27;
// Nodes and properties of one file together, each far larger in memory than in the file.
constexpr std::uint64_t kMaxItems = std::uint64_t(1) << 23;
// Deflate cannot expand a stream by more than about 1032 to 1.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Arrays of a binary file together hold at most this many values per byte of the file (real models
// compress a few to one), and any file this many: zeros compressed 1032 to 1 must not make a 1 MB
// file ask for gigabytes.
constexpr std::uint64_t kArrayValuesPerFileByte = 16;
// The floor matters for files under 128 KiB, where 16 values per byte would come to less than
// 2^21; small files may hold well compressed arrays too.
constexpr std::uint64_t kMinArrayValues = std::uint64_t(1) << 21;

// Returns false so that a caller can report and leave in one expression, also behind an `||`.
bool fail(std::string& error, const char* text) {
    error = text;
    return false;
}

// Starts from the last byte so that the first ends up lowest: 34 12 gives 0x1234. It checks no
// bounds, and `bytes` may be at most 8.
std::uint64_t readLe(const std::uint8_t* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Both fields are filled whatever the stored type, so readers of the tree need not look at `type`
// before taking a number. Integers beyond 2^53 are rounded in `number` and exact in `integer`.
void setInteger(Property& property, std::int64_t value) {
    property.integer = value;
    property.number = static_cast<double>(value);
}

// Converting a double outside the 64-bit range to an integer is undefined, hence the test before
// the cast. NaN fails both comparisons and gives 0; a fraction is cut, 2.7 to 2.
void setNumber(Property& property, double value) {
    property.number = value;
    property.integer = value > -9.2e18 && value < 9.2e18 ? static_cast<std::int64_t>(value) : 0;
}

// Taking the remainder at every byte keeps both sums below 65521, so 32 bits are enough for
// content of any length. Empty content gives 1.
std::uint32_t adler32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// One object reads one file: the totals in `arrayValues_` and `items_` grow over the whole tree
// and are not reset.
class BinaryReader {
public:
    // The allowance for array values follows the file's size between two bounds: a 1 MiB file may
    // hold 16 times 2^20 values, and from 8 MiB on the fixed maximum of 2^27 applies.
    BinaryReader(const Bytes& file, std::string& error)
        : file_(file),
          error_(error),
          maxArrayValues_(std::min(kMaxArrayValues,
                                   std::max(kMinArrayValues, std::uint64_t(file.size()) * kArrayValuesPerFileByte))) {}

    bool read(Node& root) {
        if (file_.size() < kBinaryHeaderSize) return fail(error_, "truncated header");
        // Versions 7000 to 7999 are read. From 7500 on the record fields are eight bytes wide
        // instead of four, so `wide_` has to be set before the first record.
        const auto version = static_cast<std::uint32_t>(readLe(file_.data() + 23, 4));
        if (version < 7000 || version >= 8000) return fail(error_, "unsupported binary version");
        wide_ = version >= 7500;
        std::size_t at = kBinaryHeaderSize;
        return readList(at, file_.size(), root.children, 0, true);
    }

private:
    // Reads the records between `at` and `end` and leaves `at` behind the last one consumed.
    // `depth` is 0 for the file's own list and grows by one per level.
    bool readList(std::size_t& at, std::size_t end, std::vector<Node>& out, int depth, bool top) {
        // Three fields and one byte for the name's length: 3 * 8 + 1 or 3 * 4 + 1.
        const std::size_t headerSize = wide_ ? 25 : 13;
        const int field = wide_ ? 8 : 4;
        while (at < end) {
            if (end - at < headerSize) {
                // The file's footer follows the last top-level record without a terminating one.
                if (top) return true;
                return fail(error_, "truncated node record");
            }
            const std::uint8_t* p = file_.data() + at;
            const std::uint64_t recordEnd = readLe(p, field);
            const std::uint64_t propertyCount = readLe(p + field, field);
            const std::uint64_t propertyBytes = readLe(p + 2 * field, field);
            const std::uint8_t nameLength = p[3 * field];
            // An all-zero header marks the end of a list. At the top level reading stops there, as
            // what follows is the footer; inside a node it is stepped over, and the loop ends at
            // the record end the parent gave.
            if (recordEnd == 0 && propertyCount == 0 && propertyBytes == 0 && nameLength == 0) {
                at += headerSize;
                if (top) return true;
                continue;
            }
            // `recordEnd` is an offset from the start of the file, not a length. Lying past `at`,
            // it moves the loop forward in each round; lying within `end`, it keeps a child inside
            // its parent.
            if (recordEnd <= at || recordEnd > end) return fail(error_, "truncated node record");
            const std::size_t nameStart = at + headerSize;
            if (nameLength > recordEnd - nameStart) return fail(error_, "truncated node record");
            const std::size_t propsStart = nameStart + nameLength;
            if (propertyBytes > recordEnd - propsStart || propertyCount > propertyBytes)
                return fail(error_, "bad property list length");
            const std::size_t propsEnd = propsStart + static_cast<std::size_t>(propertyBytes);
            // Added to the file-wide total before the reserve below, since a property takes far
            // more memory than the one byte it may occupy in the file.
            items_ += 1 + propertyCount;
            if (items_ > kMaxItems) return fail(error_, "too many nodes");
            Node node;
            node.name.assign(reinterpret_cast<const char*>(file_.data() + nameStart), nameLength);
            std::size_t cursor = propsStart;
            node.props.reserve(static_cast<std::size_t>(propertyCount));
            for (std::uint64_t i = 0; i < propertyCount; ++i) {
                Property property;
                if (!readProperty(cursor, propsEnd, property)) return false;
                node.props.push_back(std::move(property));
            }
            // The count and the byte length describe the same list. If they disagree, the children
            // would be read from the wrong offset.
            if (cursor != propsEnd) return fail(error_, "bad property list length");
            // Whatever lies between the properties and the record's end is a list of child
            // records. With `kMaxDepth` 64 the depth runs from 0 to 63, which bounds the recursion
            // on the stack.
            if (propsEnd < recordEnd) {
                if (depth + 1 >= kMaxDepth) return fail(error_, "nodes nested too deeply");
                std::size_t childAt = propsEnd;
                if (!readList(childAt, static_cast<std::size_t>(recordEnd), node.children, depth + 1, false))
                    return false;
            }
            out.push_back(std::move(node));
            at = static_cast<std::size_t>(recordEnd);
        }
        return true;
    }

    // Steps `at` over the type byte and the payload. `left` is measured behind the type byte, so
    // the checks below concern the payload alone.
    bool readProperty(std::size_t& at, std::size_t end, Property& property) {
        if (at >= end) return fail(error_, "bad property list length");
        property.type = static_cast<char>(file_[at++]);
        const std::uint8_t* p = file_.data() + at;
        const std::size_t left = end - at;
        auto need = [&](std::size_t bytes) { return left >= bytes || fail(error_, "truncated property"); };
        switch (property.type) {
            case 'C':
                if (!need(1)) return false;
                setInteger(property, p[0]);
                at += 1;
                return true;
            case 'Y':
                if (!need(2)) return false;
                // The cast through the 16-bit type restores the sign: FF FF is -1, not 65535. The
                // wider integers below do the same in their own widths.
                setInteger(property, static_cast<std::int16_t>(readLe(p, 2)));
                at += 2;
                return true;
            case 'I':
                if (!need(4)) return false;
                setInteger(property, static_cast<std::int32_t>(readLe(p, 4)));
                at += 4;
                return true;
            case 'L':
                if (!need(8)) return false;
                setInteger(property, static_cast<std::int64_t>(readLe(p, 8)));
                at += 8;
                return true;
            case 'F': {
                if (!need(4)) return false;
                // The bits are put together as an integer first and then copied, so the result
                // does not depend on the machine's byte order or on the alignment of the data.
                const auto bits = static_cast<std::uint32_t>(readLe(p, 4));
                float value;
                std::memcpy(&value, &bits, 4);
                setNumber(property, value);
                at += 4;
                return true;
            }
            case 'D': {
                if (!need(8)) return false;
                const std::uint64_t bits = readLe(p, 8);
                double value;
                std::memcpy(&value, &bits, 8);
                setNumber(property, value);
                at += 8;
                return true;
            }
            case 'S':
            case 'R': {
                if (!need(4)) return false;
                // The text is taken by its length and may contain zero bytes; binary object names
                // have one inside, and raw image data may have many.
                const std::uint64_t length = readLe(p, 4);
                if (length > left - 4) return fail(error_, "truncated property");
                property.text.assign(reinterpret_cast<const char*>(p + 4), static_cast<std::size_t>(length));
                at += 4 + static_cast<std::size_t>(length);
                return true;
            }
            case 'f':
            case 'd':
            case 'i':
            case 'l':
            case 'b':
                return readArray(at, end, property);
            default:
                return fail(error_, "unknown property type");
        }
    }

    // An array starts with its value count, its encoding and its stored byte length, four bytes
    // each. Whatever the element type, the values end up as doubles, so 64-bit integers beyond
    // 2^53 lose their lowest digits.
    bool readArray(std::size_t& at, std::size_t end, Property& property) {
        if (end - at < 12) return fail(error_, "truncated property");
        const std::uint8_t* p = file_.data() + at;
        const std::uint64_t count = readLe(p, 4);
        const std::uint64_t encoding = readLe(p + 4, 4);
        const std::uint64_t stored = readLe(p + 8, 4);
        const std::uint64_t elementSize = property.type == 'd' || property.type == 'l' ? 8
                                          : property.type == 'b'                       ? 1
                                                                                       : 4;
        // `count` comes from 32 bits and an element has at most 8 bytes, so the product cannot
        // overflow 64 bits.
        const std::uint64_t rawSize = count * elementSize;
        if (stored > end - at - 12) return fail(error_, "bad array length");
        // Before anything is inflated or sized.
        if (count > maxArrayValues_ - arrayValues_) return fail(error_, "arrays larger than the file can hold");
        const std::uint8_t* data = p + 12;
        std::vector<std::uint8_t> inflated;
        if (encoding == 0) {
            if (stored != rawSize) return fail(error_, "bad array length");
        } else if (encoding == 1) {
            // A zlib stream: two header bytes, the deflate data, the Adler-32 of the content.
            if (stored < 6 || rawSize > stored * kMaxDeflateRatio) return fail(error_, "bad array length");
            // The low four bits of the first byte must name deflate, and the two bytes as one
            // number must divide by 31: 78 9C is 30876, or 31 * 996. Bit 0x20 asks for a preset
            // dictionary, which is refused because there is none to give.
            const unsigned header = (unsigned(data[0]) << 8) | data[1];
            if ((data[0] & 0x0F) != 8 || header % 31 != 0 || (data[1] & 0x20) != 0)
                return fail(error_, "bad compressed array");
            // Six bytes are not deflate data: the two of the header and the four of the checksum.
            // The output must come to exactly the announced size, as the loop below reads that
            // many elements from it.
            if (!ambrel::inflateRaw(data + 2, static_cast<std::size_t>(stored - 6), inflated,
                                    static_cast<std::size_t>(rawSize)) ||
                inflated.size() != rawSize)
                return fail(error_, "bad compressed array");
            // The checksum is stored highest byte first, unlike the other numbers of the file, so
            // readLe does not fit here.
            const std::uint8_t* check = data + stored - 4;
            if (adler32(inflated) != ((std::uint32_t(check[0]) << 24) | (std::uint32_t(check[1]) << 16) |
                                      (std::uint32_t(check[2]) << 8) | check[3]))
                return fail(error_, "bad compressed array");
            // From here both encodings look alike to the loop below. `inflated` is declared
            // outside this branch so that it outlives the pointer.
            data = inflated.data();
        } else {
            return fail(error_, "unknown array encoding");
        }
        // Added only after the limit check, so the total never passes `maxArrayValues_` and the
        // subtraction in that check cannot wrap.
        arrayValues_ += count;
        property.values.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < property.values.size(); ++i) {
            const std::uint8_t* e = data + i * elementSize;
            switch (property.type) {
                case 'b':
                    property.values[i] = e[0];
                    break;
                case 'i':
                    property.values[i] = static_cast<std::int32_t>(readLe(e, 4));
                    break;
                case 'l':
                    property.values[i] = static_cast<double>(static_cast<std::int64_t>(readLe(e, 8)));
                    break;
                case 'f': {
                    const auto bits = static_cast<std::uint32_t>(readLe(e, 4));
                    float value;
                    std::memcpy(&value, &bits, 4);
                    property.values[i] = value;
                    break;
                }
                // Only 'd' is left here, since readProperty sends just the five array types.
                default: {
                    const std::uint64_t bits = readLe(e, 8);
                    double value;
                    std::memcpy(&value, &bits, 8);
                    property.values[i] = value;
                }
            }
        }
        // Advances by the stored length, which for a compressed array differs from the size of its
        // values.
        at += 12 + static_cast<std::size_t>(stored);
        return true;
    }

    const Bytes& file_;
    std::string& error_;
    const std::uint64_t maxArrayValues_;
    bool wide_ = false;
    std::uint64_t arrayValues_ = 0;
    std::uint64_t items_ = 0;
};

// All methods share the cursor `p_`, and each leaves it on the first character it did not consume.
// Reading starts once, at the beginning of the text.
class AsciiReader {
public:
    AsciiReader(const Bytes& file, std::string& error)
        : p_(reinterpret_cast<const char*>(file.data())), end_(p_ + file.size()), error_(error) {
        // Steps over a UTF-8 byte order mark, which would otherwise fail as the first key.
        if (file.size() >= 3 && file[0] == 0xEF && file[1] == 0xBB && file[2] == 0xBF) p_ += 3;
    }

    bool read(Node& root) { return readList(root.children, 0, true); }

private:
    // Used for node names and for bare words standing as values, such as a single letter T.
    static bool isKeyChar(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '|' ||
               c == '-' || c == '.';
    }

    // Only gathers characters that may occur in a number. The callers then require from_chars to
    // stop at the same place, so "1-2" is gathered whole and refused.
    const char* numberEnd(const char* from) const {
        while (from < end_ && ((*from >= '0' && *from <= '9') || *from == '-' || *from == '+' || *from == '.' ||
                               *from == 'e' || *from == 'E'))
            ++from;
        return from;
    }

    // A newline ends a node's values, so while reading values `newlines` is false and the cursor
    // stops on it. A ';' comment runs up to its newline but does not consume it.
    void skip(bool newlines) {
        while (p_ < end_) {
            const char c = *p_;
            if (c == ' ' || c == '\t' || c == '\r' || (newlines && c == '\n')) {
                ++p_;
            } else if (c == ';') {
                while (p_ < end_ && *p_ != '\n') ++p_;
            } else {
                return;
            }
        }
    }

    bool readList(std::vector<Node>& out, int depth, bool top) {
        for (;;) {
            skip(true);
            // Only the top level may end with the text, as it has no brace around it; for the same
            // reason a '}' is an error there.
            if (p_ == end_) return top || fail(error_, "unexpected end of the text");
            if (*p_ == '}') {
                if (top) return fail(error_, "unexpected '}'");
                ++p_;
                return true;
            }
            const char* key = p_;
            while (p_ < end_ && isKeyChar(*p_)) ++p_;
            if (p_ == key || p_ == end_ || *p_ != ':') return fail(error_, "expected a name and ':'");
            if (++items_ > kMaxItems) return fail(error_, "too many nodes");
            Node node;
            node.name.assign(key, static_cast<std::size_t>(p_ - key));
            ++p_;
            if (!readValues(node, depth)) return false;
            out.push_back(std::move(node));
        }
    }

    // Expects the cursor on '{'. The matching '}' is consumed by readList.
    bool readChildren(Node& node, int depth) {
        if (depth + 1 >= kMaxDepth) return fail(error_, "nodes nested too deeply");
        ++p_;
        return readList(node.children, depth + 1, false);
    }

    // Reads values up to the end of the line, or up to a block, which completes the node. A '}' is
    // left in place because it closes the parent's list.
    bool readValues(Node& node, int depth) {
        skip(false);
        while (p_ < end_) {
            const char c = *p_;
            if (c == '\n' || c == '}') return true;
            if (c == '{') return readChildren(node, depth);
            if (c == ',') {
                ++p_;
                // After a comma the list may go on in the next line, so newlines are skipped here
                // only.
                skip(true);
                continue;
            }
            Property property;
            if (c == '*') {
                // An array: its length, then a block whose "a" holds the values.
                ++p_;
                const char* digits = p_;
                while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
                std::uint64_t declared = 0;
                if (std::from_chars(digits, p_, declared).ptr != p_) return fail(error_, "bad array length");
                skip(false);
                if (p_ == end_ || *p_ != '{') return fail(error_, "expected an array block");
                // The text form does not say what element type an array has; 'd' makes
                // Property::isArray true for all of them.
                property.type = 'd';
                if (!readArrayBlock(property.values)) return false;
                // A count that disagrees with the values means a cut or damaged block.
                if (property.values.size() != declared) return fail(error_, "array length does not match its values");
                node.props.push_back(std::move(property));
                return true;
            }
            // Text runs to the next quote, with no escape sequences, and may span lines.
            if (c == '"') {
                const char* start = ++p_;
                while (p_ < end_ && *p_ != '"') ++p_;
                if (p_ == end_) return fail(error_, "unterminated text");
                property.type = 'S';
                property.text.assign(start, static_cast<std::size_t>(p_ - start));
                ++p_;
            } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
                // from_chars accepts no leading plus sign, so it is stepped over.
                const char* start = p_ + (c == '+' ? 1 : 0);
                const char* stop = numberEnd(start);
                static constexpr char kRealMarks[] = {'.', 'e', 'E'};
                // A number without a point or an exponent is kept as an integer: 12 becomes 'L',
                // while 12.0 and 1e3 become 'D'.
                const bool integral = std::find_first_of(start, stop, kRealMarks, kRealMarks + 3) == stop;
                std::int64_t whole = 0;
                double real = 0.0;
                if (integral && std::from_chars(start, stop, whole).ptr == stop) {
                    property.type = 'L';
                    setInteger(property, whole);
                } else if (std::from_chars(start, stop, real).ptr == stop) {
                    property.type = 'D';
                    setNumber(property, real);
                } else {
                    return fail(error_, "bad number");
                }
                p_ = stop;
            } else if (isKeyChar(c)) {
                const char* start = p_;
                while (p_ < end_ && isKeyChar(*p_)) ++p_;
                property.type = 'S';
                property.text.assign(start, static_cast<std::size_t>(p_ - start));
            } else {
                return fail(error_, "unexpected character");
            }
            if (++items_ > kMaxItems) return fail(error_, "too many nodes");
            node.props.push_back(std::move(property));
            skip(false);
        }
        return true;
    }

    // "{ a: v, v, ... }" read straight into the values.
    bool readArrayBlock(std::vector<double>& values) {
        // Enters on '{' and leaves behind the '}'. A block without an "a" gives no values, which
        // the caller accepts for a declared length of 0.
        ++p_;
        skip(true);
        if (p_ < end_ && *p_ == 'a') {
            ++p_;
            skip(false);
            if (p_ == end_ || *p_ != ':') return fail(error_, "expected an array block");
            ++p_;
            for (;;) {
                skip(true);
                if (p_ < end_ && *p_ == ',') {
                    ++p_;
                    continue;
                }
                if (p_ == end_ || *p_ == '}') break;
                const char* stop = numberEnd(p_);
                const char* start = p_ < stop && *p_ == '+' ? p_ + 1 : p_;
                double value = 0.0;
                if (stop == p_ || std::from_chars(start, stop, value).ptr != stop) return fail(error_, "bad number");
                // The total covers all arrays of the file. No allowance per byte is needed as in
                // the binary form, because here a value takes at least one character of text.
                if (++arrayValues_ > kMaxArrayValues) return fail(error_, "bad array length");
                values.push_back(value);
                p_ = stop;
            }
        }
        skip(true);
        if (p_ == end_ || *p_ != '}') return fail(error_, "expected an array block");
        ++p_;
        return true;
    }

    const char* p_;
    const char* end_;
    std::string& error_;
    std::uint64_t items_ = 0;
    std::uint64_t arrayValues_ = 0;
};

}  // namespace

// Checks the size and the version but not the magic, which readDocument has compared already.
bool readBinary(const Bytes& file, Node& root, std::string& error) { return BinaryReader(file, error).read(root); }

// Plenty of other texts consist of names followed by colons and would parse as well, so one of the
// two usual top-level nodes must be present.
bool readAscii(const Bytes& file, Node& root, std::string& error) {
    if (!AsciiReader(file, error).read(root)) return false;
    if (root.child("Objects") == nullptr && root.child("FBXHeaderExtension") == nullptr)
        return fail(error, "no FBX objects");
    return true;
}

// After a failure `root` may hold the nodes read before the problem, so it is of use only when the
// result is true.
bool readDocument(const Bytes& file, Node& root, std::string& error) {
    root = Node{};
    // A file that does not start with the magic is tried as text, so other kinds of file get the
    // text reader's message.
    if (file.size() >= sizeof kBinaryMagic && std::memcmp(file.data(), kBinaryMagic, sizeof kBinaryMagic) == 0)
        return readBinary(file, root, error);
    return readAscii(file, root, error);
}

}  // namespace mm::fbx
