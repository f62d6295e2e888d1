/*
 * Flattens the live camera state of the game into a block of bytes and puts it back.
 * writeQuickSaveView asks the installed hook for the managers and views, then appends the version,
 * the managers, a split flag and, when split, the merge values and two cameras. readQuickSaveView
 * walks the same sequence through a QuickSaveReader cursor. The block carries no field names or
 * offsets, so the put and get sides have to change together and in the same order.
 */
#include "game/world/quick_save_view.h"

#include <cstring>

#include "src/sysBrisel/camera/camera.h"

namespace {

constexpr int kByteBits = 8;
constexpr std::size_t kWordBytes = 4;
constexpr int kMatrixSide = 4;

// Shared by both directions and filled through quickSaveViewHooks(). While sources is null,
// writing and reading both return false.
QuickSaveViewHooks gHooks;

void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    // Lowest byte first, whatever the machine's own order: 513 (0x0201) goes out as 01 02 00 00.
    for (std::size_t i = 0; i < kWordBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (kByteBits * i)));
}

void putReal(std::vector<std::uint8_t>& bytes, float value) {
    std::uint32_t bits;
    // Copies the bits without a numeric conversion: 1.0f is stored as 0x3F800000, not as the
    // integer 1.
    std::memcpy(&bits, &value, sizeof bits);
    putWord(bytes, bits);
}

void putInt(std::vector<std::uint8_t>& bytes, std::int32_t value) { putWord(bytes, static_cast<std::uint32_t>(value)); }

template <std::size_t N>
void putReals(std::vector<std::uint8_t>& bytes, const float (&values)[N]) {
    for (float v : values) putReal(bytes, v);
}

void putVector(std::vector<std::uint8_t>& bytes, const Vector3f& v) {
    putReal(bytes, v.x);
    putReal(bytes, v.y);
    putReal(bytes, v.z);
}

void putMatrix(std::vector<std::uint8_t>& bytes, const Matrix4f& matrix) {
    for (const auto& row : matrix.m) {
        for (float v : row) putReal(bytes, v);
    }
}

template <std::size_t N>
void getReals(QuickSaveReader& reader, float (&values)[N]) {
    for (float& v : values) v = reader.real();
}

void getVector(QuickSaveReader& reader, Vector3f& v) {
    v.x = reader.real();
    v.y = reader.real();
    v.z = reader.real();
}

void getMatrix(QuickSaveReader& reader, Matrix4f& matrix) {
    for (int r = 0; r < kMatrixSide; ++r) {
        for (int c = 0; c < kMatrixSide; ++c) matrix.m[r][c] = reader.real();
    }
}

// Appends 50 words of manager state, then the camera's own record. readManager takes the fields in
// exactly this order, so a field added here needs its partner at the same place there.
void writeManager(std::vector<std::uint8_t>& bytes, const QuickSaveCameraManager& m) {
    putInt(bytes, m.vibrationEvent);
    putReal(bytes, m.roll);
    putReals(bytes, m.eye);
    putReals(bytes, m.watch);
    for (bool flag : {m.inputEnabled, m.attentionEnabled, m.zoomEnabled}) putWord(bytes, flag ? 1u : 0u);
    writeQuickSaveVector(bytes, m.attentionPreset);
    writeQuickSaveVector(bytes, m.fromPreset);
    writeQuickSaveVector(bytes, m.toPreset);
    for (std::int32_t v : {m.zoom, m.zoomRequest, m.height, m.heightRequest, m.attentionRunning, m.fixedDistanceOn}) {
        putInt(bytes, v);
    }
    for (float v : {m.zoomScale, m.fovOffset, m.lookSlope, m.fixedDistance, m.eyeDistance, m.attentionAngle}) {
        putReal(bytes, v);
    }
    putReals(bytes, m.carried);
    for (float v : {m.distance, m.elevation, m.heading, m.changeTimer, m.attentionTimer, m.thirdTimer}) {
        putReal(bytes, v);
    }
    // A manager without a camera still writes a default one, so the record keeps its length and
    // the reader needs no extra flag.
    static Camera unset;
    writeQuickSaveCamera(bytes, m.camera != nullptr ? *m.camera : unset);
}

void readManager(QuickSaveReader& reader, QuickSaveCameraManager& m) {
    m.vibrationEvent = static_cast<std::int32_t>(reader.word());
    m.roll = reader.real();
    getReals(reader, m.eye);
    getReals(reader, m.watch);
    // Pointers let the loop assign to the members. A nonzero word counts as true.
    for (bool* flag : {&m.inputEnabled, &m.attentionEnabled, &m.zoomEnabled}) *flag = reader.word() != 0;
    readQuickSaveVector(reader, m.attentionPreset);
    readQuickSaveVector(reader, m.fromPreset);
    readQuickSaveVector(reader, m.toPreset);
    for (std::int32_t* v :
         {&m.zoom, &m.zoomRequest, &m.height, &m.heightRequest, &m.attentionRunning, &m.fixedDistanceOn}) {
        *v = static_cast<std::int32_t>(reader.word());
    }
    for (float* v : {&m.zoomScale, &m.fovOffset, &m.lookSlope, &m.fixedDistance, &m.eyeDistance, &m.attentionAngle}) {
        *v = reader.real();
    }
    getReals(reader, m.carried);
    for (float* v : {&m.distance, &m.elevation, &m.heading, &m.changeTimer, &m.attentionTimer, &m.thirdTimer}) {
        *v = reader.real();
    }
    // Without a camera to fill, its words must still be consumed, or the next flag would be read
    // from the middle of this record. The scratch camera takes them and is not used otherwise.
    static Camera scratch;
    readQuickSaveCamera(reader, m.camera != nullptr ? *m.camera : scratch);
}

}  // namespace

QuickSaveViewHooks& quickSaveViewHooks() { return gHooks; }

std::uint32_t QuickSaveReader::word() {
    if (left < kWordBytes) {
        ok = false;
        // Makes the failure stick: with 3 bytes left, this read and the ones after it give 0, so a
        // caller can read a whole record and test ok once at the end.
        left = 0;
        return 0;
    }
    std::uint32_t value = 0;
    // Widened to unsigned before the shift, so a top byte of 0x80 or more reaches bit 31 without
    // signed overflow.
    for (std::size_t i = 0; i < kWordBytes; ++i) value |= static_cast<std::uint32_t>(next[i]) << (kByteBits * i);
    next += kWordBytes;
    left -= kWordBytes;
    return value;
}

float QuickSaveReader::real() {
    const std::uint32_t bits = word();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Axes, matrices and the sine and cosine of the half angle are stored as they stand;
// readQuickSaveCamera does not recompute them from position and target.
void writeQuickSaveCamera(std::vector<std::uint8_t>& bytes, const Camera& camera) {
    putVector(bytes, camera.position);
    putVector(bytes, camera.target);
    for (const auto& row : camera.cameraToWorld) {
        for (float v : row) putReal(bytes, v);
    }
    putVector(bytes, camera.right);
    putVector(bytes, camera.up);
    putVector(bytes, camera.forward);
    for (float v : {camera.aspect, camera.aspectScale, camera.fov, camera.vNear, camera.vFar, camera.sinHalfFov,
                    camera.cosHalfFov}) {
        putReal(bytes, v);
    }
    putMatrix(bytes, camera.view);
    putMatrix(bytes, camera.inverseView);
    putVector(bytes, camera.angles);
    putReal(bytes, camera.controllerDistance);  // the blur
}

void readQuickSaveCamera(QuickSaveReader& reader, Camera& camera) {
    getVector(reader, camera.position);
    getVector(reader, camera.target);
    for (auto& row : camera.cameraToWorld) {
        for (float& v : row) v = reader.real();
    }
    getVector(reader, camera.right);
    getVector(reader, camera.up);
    getVector(reader, camera.forward);
    for (float* v : {&camera.aspect, &camera.aspectScale, &camera.fov, &camera.vNear, &camera.vFar, &camera.sinHalfFov,
                     &camera.cosHalfFov}) {
        *v = reader.real();
    }
    getMatrix(reader, camera.view);
    getMatrix(reader, camera.inverseView);
    getVector(reader, camera.angles);
    camera.controllerDistance = reader.real();
}

void writeQuickSaveVector(std::vector<std::uint8_t>& bytes, const float (&preset)[6]) { putReals(bytes, preset); }
void readQuickSaveVector(QuickSaveReader& reader, float (&preset)[6]) { getReals(reader, preset); }

bool writeQuickSaveView(std::vector<std::uint8_t>& bytes) {
    if (gHooks.sources == nullptr) return false;
    const QuickSaveViewSources s = gHooks.sources();
    // Both tests come before the first putWord, which keeps the buffer untouched when the answer
    // is false.
    if (!s.gameCore || !s.captainManager) return false;
    putWord(bytes, kQuickSaveViewVersion);
    // A missing manager costs one word of 0. With neither manager and no split, the block is four
    // words, 16 bytes.
    for (const QuickSaveCameraManager* manager : {s.first, s.second}) {
        putWord(bytes, manager != nullptr ? 1u : 0u);
        if (manager != nullptr) writeManager(bytes, *manager);
    }
    // Both views are dereferenced below, so both must exist. The reader works out the same
    // condition for its comparison.
    const bool split = s.splitViews && s.views[0] != nullptr && s.views[1] != nullptr;
    putWord(bytes, split ? 1u : 0u);
    if (!split) return true;
    // A missing source still writes a zero, which keeps the cameras after it at a fixed place.
    putReal(bytes, s.mergeWeight != nullptr ? *s.mergeWeight : 0.0f);
    putInt(bytes, s.splitSide != nullptr ? *s.splitSide : 0);
    writeQuickSaveCamera(bytes, *s.views[0]);
    writeQuickSaveCamera(bytes, *s.views[1]);
    return true;
}

bool readQuickSaveView(const std::uint8_t* data, std::size_t length) {
    if (gHooks.sources == nullptr || data == nullptr) return false;
    const QuickSaveViewSources s = gHooks.sources();
    if (!s.gameCore || !s.captainManager) return false;
    QuickSaveReader reader{data, length, true};
    if (length < kWordBytes || reader.word() != kQuickSaveViewVersion) return false;
    for (QuickSaveCameraManager* manager : {s.first, s.second}) {
        // A short read yields 0, which would pass for an absent manager, so the length is tested
        // first.
        if (reader.left < kWordBytes) return false;
        const bool present = reader.word() != 0;
        // The flag decides whether a record follows, so a save with two managers cannot be applied
        // to a game that has one.
        if (present != (manager != nullptr)) return false;
        // Fields are set in place as they are read, without a staging copy; a later mismatch does
        // not roll them back.
        if (present) readManager(reader, *manager);
    }
    if (reader.left < kWordBytes) return false;
    const bool stored = reader.word() != 0;
    const bool split = s.splitViews && s.views[0] != nullptr && s.views[1] != nullptr;
    if (stored != split) return false;
    if (split) {
        // Both words are read even when nothing wants them, so that the cursor reaches the first
        // camera.
        const float weight = reader.real();
        const auto side = static_cast<std::int32_t>(reader.word());
        if (s.mergeWeight != nullptr) *s.mergeWeight = weight;
        if (s.splitSide != nullptr) *s.splitSide = side;
        readQuickSaveCamera(reader, *s.views[0]);
        readQuickSaveCamera(reader, *s.views[1]);
    }
    // Bytes left over count as a failure too, not just a block that ended early.
    return reader.ok && reader.left == 0;
}
