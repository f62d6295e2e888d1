/*
 * Turns bones and parts into the bytes of an .ahm file and back, and writes such files to disk.
 * Both directions spell out the field order by hand, so a change to what image() puts out needs
 * the same change in readAhm(). The ahmImage() overloads choose a version and hand over to
 * image(), which checks nothing; writeAhm() therefore runs ahmLimitFault() first and throws before
 * it touches the disk. Reading moves one bounds-checked cursor forward through header, bones and
 * parts.
 */
#include "game/content/importers/ahm_file.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/content/content_source.h"
#include "platform/files.h"

namespace ambrel {

namespace {

constexpr char kMagic[4] = {'A', 'H', 'M', '1'};
// Size of a vertex in the file: eight floats for position, normal, u and v (32 bytes), four joint
// bytes and four weight floats (16), so 32 + 4 + 16 = 52. AhmVertex in memory is larger because it
// holds the joints as floats. readAhm() sizes its check with this, so it must follow the vertex
// fields.
constexpr std::size_t kVertexBytes = 52;

// Shifting puts the lowest byte first whatever the host's byte order: 0x0102 goes out as 02 01 00
// 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
void putFloat(std::vector<std::uint8_t>& out, float value) { put32(out, std::bit_cast<std::uint32_t>(value)); }

// Truncated toward zero, low 8 bits kept; a joint no 32-bit integer holds (or not a number) is 0.
std::uint8_t jointByte(float joint) {
    // The negated comparison also catches NaN, which fails every ordered comparison. It has to
    // precede the cast, since converting a float that int32 cannot hold is undefined. Examples:
    // 3.9 gives 3, 256 gives 0, -1 gives 255.
    if (!(std::fabs(joint) < 2147483648.0f)) return 0;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(joint)) & 0xFF);
}

// "a/b.ahm" gives "a"; a bare file name gives an empty string, which writeAhm() takes as no folder
// to create.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A cursor over bytes it does not own. A read that lacks bytes returns false and leaves at_ where
// it was, so at_ never passes the end and the subtraction in left() cannot wrap.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool u32(std::uint32_t& value) {
        if (left() < 4) return false;
        value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[at_ + static_cast<std::size_t>(i)];
        at_ += 4;
        return true;
    }
    bool f32(float& value) {
        std::uint32_t bits = 0;
        if (!u32(bits)) return false;
        value = std::bit_cast<float>(bits);
        return true;
    }
    // Hands out a pointer into the caller's buffer instead of a copy, so it is valid only as long
    // as that buffer is.
    bool bytes(std::size_t count, const std::uint8_t*& start) {
        if (left() < count) return false;
        start = bytes_.data() + at_;
        at_ += count;
        return true;
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

// Counts are checked before bones and bones before parts, and the first failure is the one
// reported. image() relies on these limits when it narrows sizes. A part without vertices passes.
std::string ahmLimitFault(const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts) {
    if (bones.empty() || bones.size() > kAhmMaxBones)
        return "An HD model has 1 to 64 bones, not " + std::to_string(bones.size()) + ".";
    if (parts.empty() || parts.size() > kAhmMaxParts)
        return "An HD model has 1 to 8 parts, not " + std::to_string(parts.size()) + ".";
    for (const AhmBone& bone : bones) {
        if (bone.name.empty() || bone.name.size() > kAhmMaxBoneName)
            return "The bone name " + bone.name + " is not 1 to 63 bytes long.";
        if (bone.matrix.size() != kAhmMatrixFloats) return "The bone " + bone.name + " has no 4 x 4 matrix.";
    }
    for (const AhmPart& part : parts) {
        if (part.vertices.size() > kAhmMaxVertices)
            return "An HD model part has at most 200000 corners, not " + std::to_string(part.vertices.size()) + ".";
        const AhmTexture& t = part.texture;
        const std::uint64_t bytes = std::uint64_t{t.width} * t.height * 4;
        // The size bound is inclusive: 4096 x 4096 texels take 67108864 bytes, exactly 64 << 20,
        // and pass.
        if (t.width == 0 || t.height == 0 || t.rgba.size() != bytes || bytes > kAhmMaxTextureBytes)
            return "An HD model part has a texture of " + std::to_string(t.width) + " x " + std::to_string(t.height) +
                   " with " + std::to_string(t.rgba.size()) + " bytes.";
    }
    return {};
}

namespace {

std::vector<std::uint8_t> image(const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts,
                                std::uint32_t version, std::uint32_t modelFlags) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    put32(out, version);
    put32(out, static_cast<std::uint32_t>(bones.size()));
    put32(out, static_cast<std::uint32_t>(parts.size()));
    if (version == 3) put32(out, modelFlags);
    for (const AhmBone& bone : bones) {
        // One length byte and no terminator; the limit of 63 keeps the length from being cut.
        out.push_back(static_cast<std::uint8_t>(bone.name.size()));
        out.insert(out.end(), bone.name.begin(), bone.name.end());
        for (const float value : bone.matrix) putFloat(out, value);
    }
    for (const AhmPart& part : parts) {
        put32(out, static_cast<std::uint32_t>(part.vertices.size()));
        put32(out, part.texture.width);
        put32(out, part.texture.height);
        put32(out, static_cast<std::uint32_t>(part.texture.rgba.size()));
        // Version 1 has no place for part flags and would lose them, which is why ahmImage() moves
        // to version 2 as soon as one part has any. Version 3 carries them as well.
        if (version >= 2) put32(out, part.flags);
        for (const AhmVertex& v : part.vertices) {
            for (const float f : v.position) putFloat(out, f);
            for (const float f : v.normal) putFloat(out, f);
            putFloat(out, v.u);
            putFloat(out, v.v);
            for (const float j : v.joints) out.push_back(jointByte(j));
            for (const float w : v.weights) putFloat(out, w);
        }
        out.insert(out.end(), part.texture.rgba.begin(), part.texture.rgba.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> ahmImage(const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts) {
    std::uint32_t version = 1;
    for (const AhmPart& part : parts) {
        if (part.flags != 0) version = 2;
    }
    return image(bones, parts, version, 0);
}

std::vector<std::uint8_t> ahmImage(const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts,
                                   std::uint32_t modelFlags) {
    // Version 3 is used even when modelFlags is 0, so the header always has the extra word here.
    return image(bones, parts, 3, modelFlags);
}

void writeAhm(const std::string& path, const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts) {
    const std::string fault = ahmLimitFault(bones, parts);
    if (!fault.empty()) hdmodels::throwError(fault);
    const std::vector<std::uint8_t> image = ahmImage(bones, parts);
    const std::string parent = parentOf(path);
    if (!parent.empty()) platform::createDirectories(parent);  // a failure shows as the write's
    if (!platform::replaceFile(path, image.data(), image.size())) {
        // The atomic replace says only that it failed: an existing target is what it could not replace.
        const bool existed = platform::fileExists(path) || platform::directoryExists(path);
        hdmodels::throwError((existed ? "Could not replace " : "Could not write ") + path + ".");
    }
    std::size_t vertices = 0;
    for (const AhmPart& part : parts) vertices += part.vertices.size();
    // Byte 4 follows the four magic bytes and is the lowest byte of the version, which is all of
    // it for the 1 or 2 that ahmImage() chose.
    const unsigned version = image[4];
    std::printf("[HD Models] wrote %s: %zu vertices, %zu parts (v%u)\n", path.c_str(), vertices, parts.size(), version);
}

std::optional<AhmModel> readAhm(std::span<const std::uint8_t> bytes, bool* headerFault) {
    Reader in(bytes);
    AhmModel model;
    const std::uint8_t* magic = nullptr;
    std::uint32_t boneCount = 0, partCount = 0;
    // The chain stops at the first failure, so each field is read only after the one before it was
    // accepted. The version must be known before the options word, which only version 3 has.
    const bool header = in.bytes(4, magic) && std::memcmp(magic, kMagic, 4) == 0 && in.u32(model.version) &&
                        model.version >= 1 && model.version <= 3 && in.u32(boneCount) && boneCount >= 1 &&
                        boneCount <= kAhmMaxBones && in.u32(partCount) && partCount >= 1 && partCount <= kAhmMaxParts &&
                        (model.version != 3 || in.u32(model.options));
    // Also set to false when the header is good, so a later refusal in the bones or parts is told
    // apart from a header one.
    if (headerFault != nullptr) *headerFault = !header;
    if (!header) return std::nullopt;
    for (std::uint32_t b = 0; b < boneCount; ++b) {
        const std::uint8_t* length = nullptr;
        const std::uint8_t* name = nullptr;
        if (!in.bytes(1, length) || *length < 1 || *length > kAhmMaxBoneName || !in.bytes(*length, name))
            return std::nullopt;
        AhmBone bone{std::string(name, name + *length), std::vector<float>(kAhmMatrixFloats)};
        for (float& value : bone.matrix) {
            if (!in.f32(value)) return std::nullopt;
        }
        model.bones.push_back(std::move(bone));
    }
    for (std::uint32_t p = 0; p < partCount; ++p) {
        std::uint32_t count = 0, byteCount = 0;
        AhmPart part;
        if (!in.u32(count) || !in.u32(part.texture.width) || !in.u32(part.texture.height) || !in.u32(byteCount))
            return std::nullopt;
        const std::uint64_t expected = std::uint64_t{part.texture.width} * part.texture.height * 4;
        if (count > kAhmMaxVertices || part.texture.width == 0 || part.texture.height == 0 || byteCount != expected ||
            byteCount > kAhmMaxTextureBytes)
            return std::nullopt;
        if (model.version >= 2 && !in.u32(part.flags)) return std::nullopt;
        // Checked before resize(), so a count the file cannot back allocates nothing: 200000
        // vertices need 10400000 bytes left. It also covers all 52 bytes of each vertex, which is
        // why the reads in the loop below ignore their results.
        if (in.left() < std::uint64_t{count} * kVertexBytes) return std::nullopt;
        part.vertices.resize(count);
        for (AhmVertex& v : part.vertices) {
            for (float& f : v.position) in.f32(f);
            for (float& f : v.normal) in.f32(f);
            in.f32(v.u);
            in.f32(v.v);
            const std::uint8_t* joints = nullptr;
            in.bytes(4, joints);
            for (int k = 0; k < 4; ++k) v.joints[k] = joints[k];
            for (float& f : v.weights) in.f32(f);
        }
        const std::uint8_t* texels = nullptr;
        if (!in.bytes(byteCount, texels)) return std::nullopt;
        part.texture.rgba.assign(texels, texels + byteCount);
        model.parts.push_back(std::move(part));
    }
    // Extra bytes do not refuse the file; they are only reported.
    model.trailing = in.left() > 0;
    return model;
}

}  // namespace ambrel
