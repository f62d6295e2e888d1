/*
 * Builds a generator's parameters from a binary record and runs the life of its particles and
 * children. init reads the record; emit turns the rate into new particles, which birth places and
 * launches; stepParticles moves, scales, fades and colours them and emits children, and
 * stepChildren ages those. Particles and children are taken from the manager and go back to it.
 * The random values come from the manager's stream, so the manager must be set before init, which
 * may draw. The number and order of draws matter: an added, dropped or moved draw shifts the later
 * ones.
 */
#include "game/screens/particle_generator.h"

#include <xmmintrin.h>

#include <algorithm>
#include <bit>

#include "game/port/random_streams.h"
#include "game/screens/particle_manager.h"
#include "game/screens/particle_math.h"
#include "game/screens/turbulence_tables.h"

namespace zen {

using namespace pmath;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kMaxTurbulenceShift = 16;  // keeps the turbulence wrap inside 32 bits

float r(const particleGenerator& g) { return g.manager->random(); }
float signedR(const particleGenerator& g) { return 2.0f * r(g) - 1.0f; }

// With even draws the directions gather towards the z axis, because the angle from it is drawn
// evenly and not its cosine. The first draw is that angle: a quarter turn with b = 0 gives (1, 0,
// 0).
Vector3f randomUnit(const particleGenerator& g) {
    const float a = r(g) * kTwoPi;
    const float b = r(g) * kTwoPi;
    return {sine(a) * cosine(b), sine(a) * sine(b), cosine(a)};
}

// Big-endian stream over a checked record.
struct RecordReader {
    // Moves on with each read and has no end to test against, so the reads have to follow the
    // record's layout exactly; one missed field shifts all that follow.
    const std::uint8_t* p;
    float f32() {
        const float v = readF32(p);
        p += 4;
        return v;
    }
    std::int16_t s16() {
        const auto v = std::int16_t(readU16(p));
        p += 2;
        return v;
    }
    std::uint8_t u8() { return *p++; }
    std::uint32_t u32() {
        const std::uint32_t v = readU32(p);
        p += 4;
        return v;
    }
    Vector3f vec() {
        Vector3f v;
        v.x = f32();
        v.y = f32();
        v.z = f32();
        return v;
    }
    // A single value, or with `keyed` a key table in its place (count in the word's first byte).
    float value(bool keyed, bool step, ParamKeys& keys) {
        if (!keyed) return f32();
        // The table is a 4-byte head, then all times, then all values: 3 keys take 4 + 12 + 12 =
        // 28 bytes where a plain value takes 4. The 0 returned becomes keyValue's fallback, used
        // when the count is 0.
        keys.count = *p;
        keys.step = step;
        p += 4;
        keys.times = convertedRecordFloats(p, keys.count);
        p += 4 * keys.count;
        keys.values = convertedRecordFloats(p, keys.count);
        p += 4 * keys.count;
        return 0.0f;
    }
};

// Compares bits and not values, so 0 and -0 differ and a NaN matches itself; a cached power is
// reused only for identical input.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The forces besides plain acceleration, which most effects leave off: a particle's step tests
// them one by one only when the generator has any.
constexpr std::uint32_t kFieldForces = pcr::kDrift | pcr::kVortex | pcr::kDampedAttractor | pcr::kAttractor |
                                       pcr::kTurbulence | pcr::kJitter | pcr::kColumn;

}  // namespace

float randomFraction(const particleGenerator& generator) { return r(generator); }

void particleChildMdl::reset() {
    localPosition = origin = Vector3f{};
    size = 0.0f;
    std::fill(std::begin(colour), std::end(colour), std::uint8_t(0));
    age = 0.0f;
    lifetime = ageFrames = alphaStep = 0;
}

void particleChildMdl::unlink() {
    detach();
    reset();
}

void particleGenerator::reset(Texture* first, Texture* second) {
    static_cast<GeneratorParams&>(*this) = GeneratorParams{};
    firstTexture = first;
    secondTexture = second;
}

void particleGenerator::unlink() {
    detach();
    onActiveList = false;
    reset(nullptr, nullptr);
}

int particleGenerator::particleCount() const {
    int n = 0;
    for (const zenList* node = particles.next; node != &particles; node = node->next) ++n;
    return n;
}

int particleGenerator::childCount() const {
    int n = 0;
    for (const zenList* node = children.next; node != &children; node = node->next) ++n;
    return n;
}

// Needs a manager. Each release has to take its node off the list, otherwise the loop would not
// end.
void particleGenerator::releaseAll() {
    while (!particles.empty()) manager->releaseParticle(*static_cast<particleMdl*>(particles.first()));
    while (!children.empty()) manager->releaseChild(*static_cast<particleChildMdl*>(children.first()));
}

void particleGenerator::finish() {
    state |= kFinishing;
    if (manager != nullptr) releaseAll();
}

// Slopes for a scale that runs from birth to 1 and later from 1 to death. With birth 0.2 and
// scaleInEnd 0.25 the slope is 3.2, and at t = 0.25 it gives 0.8 + 0.2 = 1. The tests for 0 and 1
// avoid a division by zero when a ramp has no length.
void particleGenerator::setScaleEnds(float birth, float death) {
    scaleBirth = birth;
    scaleDeath = death;
    scaleInSlope = scaleInEnd == 0.0f ? 1.0f : (1.0f - scaleBirth) / scaleInEnd;
    scaleOutSlope = scaleOutStart == 1.0f ? 1.0f : (1.0f - scaleDeath) / (1.0f - scaleOutStart);
}

void particleGenerator::init(const std::uint8_t* record) {
    RecordReader in{record};
    flags = in.u32();
    emitOffset = in.vec();
    emitDirection = in.vec();
    emitExtent = in.vec();
    spread = in.f32();
    rate = in.value((flags & (pcr::kRateStep | pcr::kRateLinear)) != 0, (flags & pcr::kRateStep) != 0, rateKeys);
    rateJitter = in.f32();
    innerRadius = in.f32();
    radius =
        in.value((flags & (pcr::kRadiusStep | pcr::kRadiusLinear)) != 0, (flags & pcr::kRadiusStep) != 0, radiusKeys);
    speed = in.value((flags & (pcr::kSpeedStep | pcr::kSpeedLinear)) != 0, (flags & pcr::kSpeedStep) != 0, speedKeys);
    speedJitter = in.f32();
    drag = in.f32();
    dragJitter = in.f32();
    maxSpeed = in.f32();
    scaleInEnd = in.f32();
    scaleOutStart = in.f32();
    scaleBirth = in.f32();
    scaleDeath = in.f32();
    size = in.f32();
    sizeJitter = in.f32();
    alphaInEnd = in.f32();
    alphaOutStart = in.f32();
    alphaFlicker = in.f32();
    lifetimeJitter = in.f32();
    rotationSpeed = in.s16();
    rotationSpeedJitter = in.s16();
    rotationRange = in.s16();
    lifetime = in.s16();
    cycleLength = in.s16();
    forceDelay = in.u8();
    randomByteRange = in.u8();
    cycleCount = in.u8();
    blendMode = in.u8();
    depthMode = in.u8();
    // Five 16-bit values and six bytes, this one included, make 16, so the floats that follow stay
    // on a 4-byte boundary.
    in.u8();  // padding
    if (flags & pcr::kAcceleration) acceleration = in.vec();
    if (flags & pcr::kDrift) drift = in.vec();
    if (flags & pcr::kVortex) {
        vortexAxis = in.vec();
        vortexAngle = in.f32();
        vortexPull = in.f32();
        vortexRadius = in.f32();
        vortexSoftness = in.f32();
    }
    if (flags & pcr::kDampedAttractor) {
        attractor = in.vec();
        attractorStrength = in.f32();
    }
    if (flags & pcr::kAttractor) {
        attractor2 = in.vec();
        attractor2Strength = in.f32();
    }
    if (flags & pcr::kTurbulence) {
        turbulenceStrength = in.vec();
        turbulenceShift = std::min<std::uint8_t>(in.u8(), kMaxTurbulenceShift);
        turbulenceIndex = std::min<std::uint8_t>(in.u8(), kTurbulenceTableCount - 1);
        turbulenceOffset = in.u8();
        in.u8();  // padding
        turbulence = turbulenceTable(turbulenceIndex);
    }
    if (flags & pcr::kJitter) jitter = in.f32();
    if (flags & pcr::kColumn) {
        columnAxis = in.vec();
        columnLift = in.f32();
        columnPull = in.f32();
    }
    if (flags & pcr::kChildren) {
        childSize = in.f32();
        childAlpha = in.f32();
        childScatter = in.f32();
        for (std::uint8_t& c : childColour) c = in.u8();
        childLifetime = in.u8();
        childInterval = in.u8();
    }
    // Done once the whole record is read. swirl and the column force both need axes of unit
    // length; an axis of zero becomes a random one, and the vortex draws before the column.
    if (flags & pcr::kVortex) vortexAxis = isZero(vortexAxis) ? randomUnit(*this) : normalised(vortexAxis);
    if (flags & pcr::kColumn) columnAxis = isZero(columnAxis) ? randomUnit(*this) : normalised(columnAxis);
    setScaleEnds(scaleBirth, scaleDeath);
    alphaInSlope = alphaInEnd == 0.0f ? 1.0f : 1.0f / alphaInEnd;
    alphaOutSlope = alphaOutStart == 1.0f ? 1.0f : 1.0f / (1.0f - alphaOutStart);
}

float particleGenerator::keyValue(const ParamKeys& keys, float fallback) const {
    if (keys.count == 0 || keys.times == nullptr || keys.values == nullptr) return fallback;
    const int n = keys.count;
    if (n == 1) return keys.values[0];
    // Holds the value of the last key whose time has passed: with cycleLength 100 and times 0 and
    // 0.5, frame 50 still gives values[0] and frame 51 gives values[1].
    if (keys.step) {
        int j = 0;
        for (int i = n - 1; i >= 1; --i)
            if (keys.times[i] * float(cycleLength) < float(ageFrames)) {
                j = i;
                break;
            }
        return keys.values[j];
    }
    const float t = cycleLength > 0 ? float(ageFrames) / float(cycleLength) : 0.0f;
    // The first key at or after t; a table whose last time is below 1 holds its last value.
    int i = 1;
    while (i < n && keys.times[i] < t) ++i;
    if (i == n) return keys.values[n - 1];
    const float span = keys.times[i] - keys.times[i - 1];
    if (span == 0.0f) return keys.values[i];
    const float f = (t - keys.times[i - 1]) / span;
    return keys.values[i - 1] + (keys.values[i] - keys.values[i - 1]) * f;
}

void particleGenerator::emit(float m) {
    const float currentRate = keyValue(rateKeys, rate);
    const float count = (currentRate + signedR(*this) * currentRate * rateJitter) * m + emitRemainder;
    const int n = trunc(count);
    // The fraction is carried to the next call, so a low rate still emits: 0.4 per step without
    // jitter gives 0.4, 0.8, then 1.2, which emits one and leaves 0.2.
    emitRemainder = count - float(n);
    for (int i = 0; i < n; ++i) {
        particleMdl* particle = manager->takeParticle();
        // The manager has none left; the births still due in this call are lost, not carried over.
        if (particle == nullptr) break;
        particles.append(particle);
        birth(*particle);
    }
}

void particleGenerator::birth(particleMdl& p) {
    // Jitter only shortens, for draws from 0 to 1: a lifetime of 60 with jitter 0.5 and a draw of
    // 0.5 gives 45.
    p.lifetime = wrap16(trunc((1.0f - r(*this) * lifetimeJitter) * float(lifetime)));
    p.keyIndex = 0;
    p.keyTime = 0.0f;
    p.keys = &colourKeys;
    // With a nonzero mode the colour keys stretch over this particle's own life and hold at the
    // end; with 0 they repeat over the table's fixed length.
    p.keyLength = colourKeys.mode != 0 ? p.lifetime : std::int16_t(colourKeys.length);

    const Vector3f d = isZero(emitDirection) ? randomUnit(*this) : normalised(emitDirection);
    const float currentSpeed = keyValue(speedKeys, speed);
    const float currentRadius = keyValue(radiusKeys, radius);
    const float inner = innerRadius * currentRadius;

    // A perpendicular of the direction; none when the random vector is parallel to it.
    const auto perpendicular = [&](const Vector3f& u) {
        const Vector3f q = cross(u, d);
        if (isZero(q)) {
            // birth carries on with a zero vector, but lifetime 1 makes the next step release the
            // particle, as 0 + 1 >= 1, before it moves.
            p.lifetime = 1;
            p.ageFrames = 0;
            return q;
        }
        return normalised(q);
    };

    const std::uint32_t shape = flags & pcr::kShapeMask;
    const std::uint32_t mode = flags & pcr::kDirectionMask;
    Vector3f direction = d;
    if (shape == 1 && mode == pcr::kDirSphere) {
        const Vector3f u = randomUnit(*this);
        const float dist = inner + r(*this) * (currentRadius - inner);
        p.localPosition = (emitOffset + (u * dist));
        direction = u;
    } else if (shape == 1 && mode == pcr::kDirCone) {
        p.localPosition = emitOffset;
        const Vector3f u = randomUnit(*this);
        // The cross product is at most 1 long and square to d, so spread is the tangent of the
        // widest angle: 1 allows 45 degrees.
        const float w = r(*this) * spread;
        direction = normalised((d + (cross(u, d) * w)));
    } else if (shape == 1) {
        const Vector3f side = perpendicular(randomUnit(*this));
        const float dist = inner + r(*this) * (currentRadius - inner);
        p.localPosition = (emitOffset + (side * dist));
        direction = side;
    } else if (shape == 2) {
        const float sx = signedR(*this), sy = signedR(*this), sz = signedR(*this);
        p.localPosition = (emitOffset + Vector3f{sx * emitExtent.x, sy * emitExtent.y, sz * emitExtent.z});
        direction = d;
    } else {
        const Vector3f side = perpendicular(randomUnit(*this));
        const float h = signedR(*this) * emitExtent.y;
        const float k = 1.0f + r(*this) * (innerRadius - 1.0f);
        p.localPosition = (emitOffset + (((side * emitExtent.x) + (d * h)) * k));
        direction = mode == pcr::kDirCone ? d : side;
    }

    const float particleSpeed = currentSpeed + signedR(*this) * speedJitter * currentSpeed;
    p.velocity = ((direction * particleSpeed) + emitterVelocity);
    p.size = std::max(0.0f, size * (1.0f + sizeJitter - 2.0f * sizeJitter * signedR(*this)));
    p.rotationSpeed = wrap16(trunc(float(rotationSpeed) + signedR(*this) * float(rotationSpeedJitter)));
    p.rotationAngle = wrap16(trunc(signedR(*this) * float(rotationRange)));
    p.randomByte = std::uint8_t(trunc(r(*this) * float(randomByteRange)));
    p.orientation = initialOrientation;
    // Taken once at birth: the steps move localPosition only, so an emitter that moves on does not
    // drag its particles along.
    p.origin = emitterPosition();
    // Last, so that the callback sees a finished particle and its changes are not overwritten.
    if (particleCallBack != nullptr) particleCallBack->invoke(this, &p);
}

namespace {

// Turbulence lookups: the wrapped, shifted lattice coordinate of a position component.
int turbulenceCell(float w, int base, int offset, int modulus, int shift) {
    // 64 bits keep the sum from overflowing. The remainder of a negative sum is negative and gets
    // one modulus added: base 32, offset 0, modulus 64, shift 1 and w = -40 give -8, then 56, then
    // cell 28.
    const std::int64_t v = (std::int64_t(base) + offset + trunc(w)) % modulus;
    return int((v < 0 ? v + modulus : v) >> shift);
}

int field(std::uint16_t entry, int shift) { return (entry >> shift) & 0x1F; }

// Once in a particle's life: out of line, so that the walk that does not draw makes no call of its
// own and keeps its values in registers.
[[gnu::noinline, gnu::cold]] void releaseOutOfWalk(particleManager& manager, particleMdl& p) {
    manager.releaseParticle(p);
}

// Keys with times and their float colours, 16-byte aligned (what the lean walk needs of them).
bool convertedKeys(const ColourKeys& keys) {
    return keys.count != 0 && keys.times != nullptr && keys.colourValues != nullptr &&
           reinterpret_cast<std::uintptr_t>(keys.colourValues) % 16 == 0;
}

// Inlined in the walks: its call would cost each particle the spill of the walk's floats. With
// kConverted the keys are known to have times and aligned float colours (convertedKeys).
template <bool kConverted>
[[gnu::always_inline]] inline void applyColourKeys(particleMdl& p, const ColourKeys& keys, float m) {
    const int count = keys.count;
    const bool hold = keys.mode != 0;
    if (!kConverted && (count == 0 || keys.times == nullptr)) return;
    const int last = count - 1;
    int i = p.keyIndex;
    const float length = float(p.keyLength);
    // At the last key, and with a single key from the start, its bytes are copied with no
    // blending.
    if (i >= last) {
        i = last;
        std::copy_n(keys.colours + 4 * last, 4, p.colour);
        std::copy_n(keys.envColours + 4 * last, 4, p.envColour);
    } else {
        // Key times are fractions of length - 1: with length 41, times 0.25 and 0.5 become 10 and
        // 20, and a keyTime of 15 gives f = 0.5.
        const float k0 = keys.times[i] * (length - 1.0f);
        const float k1 = keys.times[i + 1] * (length - 1.0f);
        const float span = k1 - k0;
        // 2 is simply a value above 1: a span of zero, like a keyTime beyond k1, takes the later
        // key in full.
        const float f = span != 0.0f ? (p.keyTime - k0) / span : 2.0f;
        const float w0 = f <= 1.0f ? 1.0f - f : 0.0f;
        const float w1 = f <= 1.0f ? f : 1.0f;
        // The colours converted once save the walks their conversions (the same floats).
        if (kConverted) {
            const float* from = keys.colourValues + 8 * std::size_t(i);
            blendChannels(_mm_load_ps(from), _mm_load_ps(from + 8), w0, w1, p.colour);
            blendChannels(_mm_load_ps(from + 4), _mm_load_ps(from + 12), w0, w1, p.envColour);
        } else if (keys.colourValues != nullptr) {
            const float* from = keys.colourValues + 8 * std::size_t(i);
            blendChannels(_mm_loadu_ps(from), _mm_loadu_ps(from + 8), w0, w1, p.colour);
            blendChannels(_mm_loadu_ps(from + 4), _mm_loadu_ps(from + 12), w0, w1, p.envColour);
        } else {
            blendChannels(keys.colours + 4 * i, w0, w1, p.colour);
            blendChannels(keys.envColours + 4 * i, w0, w1, p.envColour);
        }
        if (k1 <= p.keyTime) {
            ++i;
            if (i >= last) i = hold ? last : 0;
        }
    }
    // Moves on after the blend, so the colour belongs to the start of the step. At most one key is
    // passed per step.
    p.keyTime += m;
    if (p.keyTime >= length) {
        // A repeating table restarts at exactly 0 and drops the overshoot; a held one stays on the
        // last key.
        p.keyTime = hold ? length : 0.0f;
        i = hold ? last : 0;
    }
    p.keyIndex = std::uint8_t(i);
}

}  // namespace

// The vortex's turn of a position about its axis and its pull: out of line, as its sine and
// cosine are calls that would cost the walks the spill of their values.
void particleGenerator::swirl(Vector3f& pos) const {
    const Vector3f& A = vortexAxis;
    const Vector3f q = (pos - (A * dot(pos, A)));
    const float q2 = lengthSq(q);
    const float soft = q2 + vortexSoftness;
    // Works out to softness * (radius + 1) / (q2 + softness), so the effect fades with distance:
    // softness 100 and radius 1 give 2 on the axis, 1 at q2 = 100 and nearly 0 far away. Without
    // softness it is the same everywhere.
    const float f = vortexSoftness == 0.0f || soft == 0.0f ? 1.0f : (vortexRadius * vortexSoftness - q2) / soft + 1.0f;
    const float theta = f * vortexAngle;
    const float cs = cosine(theta), sn = sine(theta), e = 1.0f - cs;
    // Rotation about the unit axis; with the axis on z and a quarter turn, (1, 0, 0) goes to (0,
    // -1, 0).
    const Vector3f rotated{
        (cs + e * A.x * A.x) * pos.x + (e * A.x * A.y + sn * A.z) * pos.y + (e * A.x * A.z - sn * A.y) * pos.z,
        (e * A.x * A.y - sn * A.z) * pos.x + (cs + e * A.y * A.y) * pos.y + (e * A.y * A.z + sn * A.x) * pos.z,
        (e * A.x * A.z + sn * A.y) * pos.x + (e * A.y * A.z - sn * A.x) * pos.y + (cs + e * A.z * A.z) * pos.z};
    // Moves along the offset from before the turn; a negative vortexPull draws the particle in.
    pos = (rotated + (q * (vortexPull * f)));
}

void particleGenerator::stepParticles(float m) {
    // Drawn before the empty test, so a generator without particles still uses one random value
    // per step.
    const float g = drag - r(*this) * dragJitter;
    if (particles.empty()) return;
    // Without drag jitter the base repeats every step, and so does the frame factor.
    if (!dragPowerKnown || !sameBits(g, dragPowerBase) || !sameBits(m, dragPowerExponent)) {
        dragPowerBase = g;
        dragPowerExponent = m;
        dragPowerValue = power(g, m);
        dragPowerKnown = true;
    }
    // Without jitter, children or a particle callback, the walk's only draws are the flicker's, one
    // for each particle kept; without flicker their values go unused, so they are made after the
    // walk, in the same number and order on the stream.
    if ((flags & (pcr::kJitter | pcr::kChildren)) == 0 && particleCallBack == nullptr && alphaFlicker == 0.0f) {
        // The lean walk has the forces and the speed limit compiled out and loads key colours with
        // aligned reads, so all of these conditions have to hold.
        const bool lean =
            (flags & (pcr::kAcceleration | kFieldForces | pcr::kLimitSpeed)) == 0 && convertedKeys(colourKeys);
        const int kept = lean ? stepEach<false, true>(m, dragPowerValue) : stepEach<false, false>(m, dragPowerValue);
        manager->skipDraws(kept);
        return;
    }
    stepEach<true, false>(m, dragPowerValue);
}

// kDrawsInWalk covers jitter, children, callbacks and flicker; kLean leaves out forces and the
// speed limit as well. The result counts surviving particles only for walks that do not draw, and
// is 0 otherwise.
template <bool kDrawsInWalk, bool kLean>
int particleGenerator::stepEach(float m, float dragPower) {
    static_assert(!(kDrawsInWalk && kLean));
    int kept = 0;
    // A walk that draws may call back, and a callback may change the generator; a walk that does not
    // reads once whether a force acts and the colour keys. Without acceleration or a field force
    // every particle's force is 0, and so is its product with m.
    const bool forced = !kLean && (kDrawsInWalk || (flags & (pcr::kAcceleration | kFieldForces)) != 0);
    const Vector3f unforcedStep{0.0f * m, 0.0f * m, 0.0f * m};
    const ColourKeys walkKeys = colourKeys;
    zenList* node = particles.next;
    while (node != &particles) {
        // Read before anything else, as a release takes this node off the list and its links can
        // change.
        zenList* next = node->next;
        auto& p = *static_cast<particleMdl*>(node);
        node = next;
        // A lifetime of 10 ends at the step that finds ageFrames at 9.
        if (p.ageFrames + 1 >= p.lifetime) {
            if constexpr (kDrawsInWalk) {
                manager->releaseParticle(p);
            } else {
                releaseOutOfWalk(*manager, p);
            }
            continue;
        }
        Vector3f a{};
        Vector3f& pos = p.localPosition;
        Vector3f& v = p.velocity;
        if (forced && p.ageFrames >= forceDelay) {
            if (flags & pcr::kAcceleration) a = (a + acceleration);
            if ((flags & kFieldForces) != 0) {
                if (flags & pcr::kVortex) swirl(pos);
                // Subtracting v cancels the old velocity when m and dragPower are 1, so the
                // velocity becomes just the pull; attractor2 below has no such damping.
                if (flags & pcr::kDampedAttractor) a = (a + (((attractor - pos) * attractorStrength) - v));
                if (flags & pcr::kAttractor) a = (a + ((attractor2 - pos) * attractor2Strength));
                if ((flags & pcr::kTurbulence) && turbulence != nullptr) {
                    const int k = turbulenceShift, o = turbulenceOffset;
                    // Half a table is added so that position 0 falls in its middle; the modulus
                    // makes the pattern repeat beyond the edges.
                    const int modulus = kTurbulenceSide << k, base = (kTurbulenceSide / 2) << k;
                    const auto hi = [&](float w) { return turbulenceCell(w, base, o, modulus, k); };
                    const auto lo = [&](float w) { return turbulenceCell(w, base, -o, modulus, k); };
                    const auto at = [&](int row, int col) { return turbulence[row * kTurbulenceSide + col]; };
                    constexpr int kX = 10, kY = 5, kZ = 0;
                    // The difference of two samples, taken an offset on either side of the
                    // position, acts like a slope, so a flat stretch of the table gives no force.
                    a.x += float(field(at(hi(pos.y), hi(pos.x)), kX) - field(at(lo(pos.y), lo(pos.x)), kX)) *
                           turbulenceStrength.x;
                    a.y += float(field(at(hi(pos.z), hi(pos.y)), kY) - field(at(lo(pos.z), lo(pos.y)), kY)) *
                           turbulenceStrength.y;
                    a.z += float(field(at(hi(pos.x), hi(pos.z)), kZ) - field(at(lo(pos.x), lo(pos.z)), kZ)) *
                           turbulenceStrength.z;
                }
                if (kDrawsInWalk && (flags & pcr::kJitter)) {
                    const float jx = signedR(*this) * jitter;
                    const float jy = signedR(*this) * jitter;
                    const float jz = signedR(*this) * jitter;
                    a = (a + Vector3f{jx, jy, jz});
                }
                if (flags & pcr::kColumn) {
                    // Clears the velocity so that it does not build up from step to step; forces
                    // already summed in a still count.
                    v = Vector3f{};
                    const Vector3f& K = columnAxis;
                    // First the way back to the axis, then the lift along it: axis (0, 1, 0) and
                    // position (3, 5, 0) give (-3, 0, 0) * columnPull + (0, columnLift, 0).
                    a = (a + ((((K * dot(pos, K)) - pos) * columnPull) + (K * columnLift)));
                }
                // Shifts the position without touching the velocity, and comes last so the forces
                // above are taken before the shift.
                if (flags & pcr::kDrift) pos = (pos + (drift * m));
            }
        }
        // `v = a * m + v * dragPower` and `pos += v * m`, one component at a time (the same
        // operations); the acceleration is stored after them, apart from the velocity it would
        // otherwise be packed with.
        const Vector3f forceStep = forced ? Vector3f{a.x * m, a.y * m, a.z * m} : unforcedStep;
        v.x = forceStep.x + v.x * dragPower;
        v.y = forceStep.y + v.y * dragPower;
        v.z = forceStep.z + v.z * dragPower;
        if (!kLean && (flags & pcr::kLimitSpeed)) {
            const float speedNow = squareRoot(lengthSq(v));
            if (speedNow > maxSpeed && speedNow > 0.0f) v = (v * (maxSpeed / speedNow));
        }
        pos.x = pos.x + v.x * m;
        pos.y = pos.y + v.y * m;
        pos.z = pos.z + v.z * m;

        const float t = p.age / float(p.lifetime);
        if (t < scaleInEnd)
            p.scaleFactor = scaleInSlope * t + scaleBirth;
        else if (t >= scaleOutStart)
            p.scaleFactor = (1.0f - t) * scaleOutSlope + scaleDeath;
        else
            p.scaleFactor = 1.0f;
        if (t < alphaInEnd)
            p.alphaFactor = alphaInSlope * t;
        else if (t >= alphaOutStart)
            p.alphaFactor = (1.0f - t) * alphaOutSlope;
        else
            p.alphaFactor = 1.0f;
        // The flicker's draw is made with or without flicker, so that the stream keeps its order; a
        // flicker of 0 scales by exactly 1.
        if constexpr (kDrawsInWalk) {
            const float flicker = r(*this);
            if (alphaFlicker != 0.0f) p.alphaFactor *= 1.0f - flicker * alphaFlicker;
        } else {
            ++kept;
        }

        // A particle that does not spin keeps its angle: the nearest integer to 0 * m is 0 for every m.
        if (p.rotationSpeed != 0) p.rotationAngle = wrap16(p.rotationAngle + nearest(float(p.rotationSpeed) * m));
        const std::int16_t before = p.ageFrames;
        p.age += m;
        p.ageFrames = wrap16(nearest(p.age));

        // Runs on a change of ageFrames, so steps shorter than a frame do not emit twice for the
        // same frame: interval 4 emits at frames 3, 7, 11.
        if (kDrawsInWalk && p.ageFrames != before && (flags & pcr::kChildren) && childInterval != 0 &&
            (p.ageFrames + 1) % childInterval == 0) {
            if (particleChildMdl* child = manager->takeChild()) {
                children.append(child);
                child->origin = p.origin;
                const float sx = signedR(*this) * childScatter;
                const float sy = signedR(*this) * childScatter;
                const float sz = signedR(*this) * childScatter;
                child->localPosition = (pos + Vector3f{sx, sy, sz});
                child->size = p.size * p.scaleFactor * childSize;
                int baseAlpha = 255;
                if (flags & pcr::kChildParticleColour) {
                    std::copy_n(p.colour, 4, child->colour);
                    baseAlpha = p.colour[3];
                } else {
                    std::copy_n(childColour, 3, child->colour);
                }
                child->colour[3] = channel(float(baseAlpha) * childAlpha);
                child->age = 0.0f;
                child->ageFrames = 0;
                child->lifetime = childLifetime;
                // With no lifetime the whole alpha goes in one step.
                const float steps = m > 0.0f ? float(childLifetime) / m : 0.0f;
                child->alphaStep =
                    steps > 0.0f ? channel(float(nearest(float(child->colour[3]) / steps))) : child->colour[3];
            }
        }
        p.acceleration = a;
        // Its keys are the generator's own (its birth set them), read once by a walk that does not draw.
        applyColourKeys<kLean>(p, kDrawsInWalk ? colourKeys : walkKeys, m);
        // The next node was read before this call, so the callback must not take the following
        // particle off the list.
        if (kDrawsInWalk && particleCallBack != nullptr) particleCallBack->invoke(this, &p);
    }
    return kept;
}

void particleGenerator::stepChildren(float m) {
    zenList* node = children.next;
    while (node != &children) {
        zenList* next = node->next;
        auto& c = *static_cast<particleChildMdl*>(node);
        node = next;
        if (c.lifetime <= c.ageFrames + 1) {
            manager->releaseChild(c);
            continue;
        }
        c.age += m;
        // Stops at 0: alpha 5 with a step of 10 would otherwise wrap to 251.
        c.colour[3] = c.colour[3] <= c.alphaStep ? 0 : std::uint8_t(c.colour[3] - c.alphaStep);
        // Clamped, since an age of 256 would wrap to 0 in a byte and the child would start its
        // life over.
        c.ageFrames = std::uint8_t(std::clamp(nearest(c.age), 0, 255));
    }
}

}  // namespace zen
