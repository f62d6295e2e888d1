/*
 * Lays out a console disc image in memory: header, file table, names, then file data. discImage
 * first sorts the paths into a tree of Nodes, then Builder flattens the tree into 12-byte entries
 * and a name table, and only then are data offsets assigned, because they depend on the finished
 * table's size. Nodes and Builder hold pointers to the caller's file data, so `files` must stay
 * unchanged during the call.
 */
#include "tests/support/disc_image_writer.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/files.h"

namespace ambrel::test {
namespace {

constexpr std::uint32_t kHeaderSize = 0x440;
constexpr std::uint32_t kAlign = 32;
constexpr std::size_t kEntrySize = 12;

struct Node {
    // The ordered map fixes the entry order by name, whatever order the files were given in.
    std::map<std::string, std::unique_ptr<Node>> children;
    bool directory = true;
    const std::vector<std::uint8_t>* data = nullptr;
};

// Rounds up to a multiple of 32: 33 becomes 64, and 32 stays 32.
std::uint32_t aligned(std::size_t value) { return static_cast<std::uint32_t>((value + kAlign - 1) / kAlign * kAlign); }

struct Builder {
    std::vector<std::uint8_t> entries;
    std::string names;
    std::vector<std::pair<std::size_t, const std::vector<std::uint8_t>*>> fileEntries;  // entry index, data

    std::size_t add(bool directory, const std::string& name) {
        const std::size_t index = entries.size() / kEntrySize;
        entries.resize(entries.size() + kEntrySize, 0);
        const std::size_t at = index * kEntrySize;
        // The name's offset is the table's length before the name is appended. The entry has three
        // bytes for it, as its first byte holds the folder flag.
        const auto nameOffset = static_cast<std::uint32_t>(names.size());
        names += name;
        names += '\0';
        entries[at] = directory ? 1 : 0;
        entries[at + 1] = static_cast<std::uint8_t>(nameOffset >> 16);
        entries[at + 2] = static_cast<std::uint8_t>(nameOffset >> 8);
        entries[at + 3] = static_cast<std::uint8_t>(nameOffset);
        return index;
    }
    void walk(const Node& node) {
        for (const auto& [name, child] : node.children) {
            const std::size_t index = add(child->directory, name);
            if (child->directory) {
                walk(*child);
                // A folder stores the index just past its last descendant, known only once its
                // children are added. In secondGameDiscFiles, "AudioRes" is entry 1, its contents
                // are 2 to 4, and it stores 5. The entry is reached by index since the vector may
                // have moved while growing.
                putBe32(entries, index * kEntrySize + 8, static_cast<std::uint32_t>(entries.size() / kEntrySize));
            } else {
                fileEntries.emplace_back(index, child->data);
            }
        }
    }
};

}  // namespace

void putBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::vector<std::uint8_t> discImage(std::string_view gameId, std::uint8_t revision, const std::vector<DiscFile>& files,
                                    DiscLayout* layout) {
    Node root;
    for (const DiscFile& file : files) {
        Node* at = &root;
        std::size_t start = 0;
        // Each part finds or creates a child, so paths with a common folder share its node. The
        // last part, having no slash after it, becomes the file; with "user/" the loop ends after
        // the folder, which stays empty. A repeated path keeps the later data.
        while (start < file.path.size()) {
            const std::size_t slash = file.path.find('/', start);
            const std::string part =
                file.path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            auto& child = at->children[part];
            if (!child) child = std::make_unique<Node>();
            at = child.get();
            if (slash == std::string::npos) {
                at->directory = false;
                at->data = &file.data;
                break;
            }
            start = slash + 1;
        }
    }
    Builder builder;
    builder.add(true, "");
    builder.names.clear();  // the root has no name; its offset 0 is the first name's
    builder.walk(root);
    const auto count = static_cast<std::uint32_t>(builder.entries.size() / kEntrySize);
    // The root is entry 0, and its last field holds the total number of entries, itself included.
    putBe32(builder.entries, 8, count);

    std::vector<std::uint8_t> image(kHeaderSize, 0);
    // A shorter id leaves zeros in the rest of its six bytes.
    for (std::size_t i = 0; i < 6 && i < gameId.size(); ++i) image[i] = static_cast<std::uint8_t>(gameId[i]);
    image[7] = revision;
    const std::uint32_t fstOffset = kHeaderSize;
    std::vector<std::uint8_t> fst = builder.entries;
    fst.insert(fst.end(), builder.names.begin(), builder.names.end());
    // For secondGameDiscFiles, 8 entries (96 bytes) and 66 bytes of names end at 1088 + 162 =
    // 1250, so data starts at 1280.
    std::uint32_t dataAt = aligned(fstOffset + fst.size());
    std::vector<std::uint8_t> data;
    for (const auto& [index, bytes] : builder.fileEntries) {
        // Each file starts on a 32-byte boundary: 9 bytes at 1280 end at 1289, and the next file
        // goes to 1312.
        const std::uint32_t offset = aligned(dataAt);
        putBe32(fst, index * kEntrySize + 4, offset);
        putBe32(fst, index * kEntrySize + 8, static_cast<std::uint32_t>(bytes->size()));
        dataAt = offset + static_cast<std::uint32_t>(bytes->size());
    }
    image.resize(fstOffset + fst.size(), 0);
    std::copy(fst.begin(), fst.end(), image.begin() + fstOffset);
    for (const auto& [index, bytes] : builder.fileEntries) {
        std::uint32_t offset = 0;
        // Reads back the big-endian offset stored above, so the data lands exactly where the table
        // says.
        for (int i = 0; i < 4; ++i) offset = offset << 8 | fst[index * kEntrySize + 4 + i];
        if (image.size() < offset + bytes->size()) image.resize(offset + bytes->size(), 0);
        std::copy(bytes->begin(), bytes->end(), image.begin() + offset);
    }
    putBe32(image, kDiscFstOffsetField, fstOffset);
    putBe32(image, kDiscFstSizeField, static_cast<std::uint32_t>(fst.size()));
    if (layout) *layout = {fstOffset, static_cast<std::uint32_t>(fst.size()), count};
    return image;
}

std::vector<DiscFile> secondGameDiscFiles() {
    // Going through string_view leaves out the literal's terminating zero.
    auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    return {{"user/", {}},
            {"AudioRes/Conductor.arc", bytes("conductor")},
            {"AudioRes/Seqs/seq.arc", bytes("sequences")},
            {"message/font_foreign.szs", bytes("font")}};
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return platform::writeFile(path, bytes.data(), bytes.size());
}

}  // namespace ambrel::test
