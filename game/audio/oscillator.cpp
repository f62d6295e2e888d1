/*
 * Evaluates envelopes one update at a time and returns the shaped value times the oscillator's
 * width plus its offset. updateOscillator branches on the phase in the caller's OscillatorState;
 * when a segment's time runs out it calls processPoints, which reads points until one starts a
 * timed segment, holds or ends the envelope. Progress lives wholly in that state, so one
 * Oscillator can drive several of them. A release or fast stop begins when the caller stores the
 * matching request phase, and the next update acts on it.
 */
#include "game/audio/oscillator.h"

#include <cmath>

namespace vaudio {

const EnvelopePoint kSourceReleaseEnvelope[2] = {{1, 10, 0}, {15, 0, 0}};
const EnvelopePoint kFastStopEnvelope[2] = {{0, 5, 0}, {15, 0, 0}};
const EnvelopePoint kDefaultReleaseEnvelope[2] = {{0, 10, 0}, {15, 0, 0}};

namespace {

constexpr std::int16_t kModeJump = 13;
constexpr std::int16_t kModeHold = 14;
constexpr std::int16_t kModeEnd = 15;
constexpr std::int16_t kLastSegmentMode = 10;
constexpr float kPointScale = 32768.0f;
constexpr std::uint16_t kReleaseTimeMask = 0x3FFF;
constexpr std::uint16_t kDefaultReleaseWord = 16;
constexpr int kMaxPointsPerStep = 256;  // a release word of 0 without a release envelope

// Works on the unsigned value so that the right shift brings in no sign bits: 0xFF00 (-256)
// becomes 0x00FF (255).
std::int16_t swap16(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
}

EnvelopePoint pointAt(const EnvelopePoint* list, int index, bool bigEndian) {
    EnvelopePoint p = list[index];
    if (bigEndian) p = {swap16(p.mode), swap16(p.time), swap16(p.value)};
    return p;
}

// Both curves keep the sign: -0.5 squared gives -0.25, and the root of -0.25 gives -0.5.
float shape(float v, std::uint8_t curve) {
    if (curve == 1) return v * std::fabs(v);
    if (curve == 2) return v < 0 ? -std::sqrt(-v) : std::sqrt(v);
    return v;
}

float output(const Oscillator& osc, OscillatorState& s) {
    // Derived from the time left instead of adding step on every update, so rounding errors don't
    // pile up and the value meets target exactly when remaining is 0.
    s.current = s.target - s.remaining * s.step;
    return shape(s.current, s.curve) * osc.width + osc.offset;
}

// Runs the points of an envelope from the point index; returns true when the value is final (hold).
bool processPoints(const Oscillator& osc, OscillatorState& s, const EnvelopePoint* list, bool bigEndian,
                   float& result) {
    if (list == nullptr) {
        s.phase = kPhaseFinished;
        return false;
    }
    // A loop of jumps and zero-time points in damaged data ends the envelope instead of hanging.
    for (int visited = 0; visited < kMaxPointsPerStep; ++visited) {
        const int index = s.pointIndex;
        const EnvelopePoint p = pointAt(list, index, bigEndian);
        if (p.mode == kModeJump) {
            // A list ends at its first point above 10, so only jumps back stay inside it.
            if (p.value < 0 || p.value > index) {
                s.phase = kPhaseFinished;
                return false;
            }
            s.pointIndex = static_cast<std::uint16_t>(p.value);
            // A jump to itself could make no progress, so it ends the envelope.
            if (p.value == index) {
                s.phase = kPhaseFinished;
                return false;
            }
            continue;
        }
        // Modes 11, 12 and those above 15 end the envelope just as 15 does.
        if (p.mode == kModeEnd || (p.mode > kLastSegmentMode && p.mode != kModeHold)) {
            s.phase = kPhaseFinished;
            s.remaining = 0;
            return false;
        }
        if (p.mode == kModeHold) {
            s.phase = kPhaseHold;
            // The same unshaped formula as the kPhaseHold case, so the first held update and the
            // later ones agree.
            result = osc.offset + s.current * osc.width;
            return true;
        }
        s.curve = static_cast<std::uint8_t>(p.mode & 0xFF);
        s.pointIndex = static_cast<std::uint16_t>(index + 1);
        // A value of 16384 becomes a target of 0.5.
        s.target = static_cast<float>(p.value) / kPointScale;
        if (p.time != 0) {
            s.remaining = static_cast<float>(p.time) * kEnvelopeTimeScale;
            // The slope runs from the present value, wherever the previous segment left it.
            s.step = (s.target - s.current) / s.remaining;
            return false;
        }
        // A point without time sets the value at once, and the loop goes on to the next point in
        // the same update.
        s.current = s.target;
        s.remaining = 0;
        s.step = 0;
    }
    s.phase = kPhaseFinished;
    return false;
}

}  // namespace

float updateOscillator(const Oscillator* osc, OscillatorState& s) {
    if (osc == nullptr) {
        s.current = 1.0f;
        return 1.0f;
    }
    if (s.phase == kPhaseFinished) return 1.0f;
    // Without an attack list the value is a steady 1.0 and the phase stays put; current is set
    // too, so that a later release starts from 1.0.
    if (osc->attack == nullptr && s.phase >= kPhaseStart && s.phase <= kPhaseHold) {
        s.current = 1.0f;
        return 1.0f;
    }
    float held = 0;
    switch (s.phase) {
        case kPhaseStart:
            s.phase = kPhaseAttack;
            s.pointIndex = 0;
            s.remaining = -osc->rate;
            if (processPoints(*osc, s, osc->attack, osc->attackBigEndian, held)) return held;
            break;
        case kPhaseAttack:
        case kPhaseRelease: {
            s.remaining -= osc->rate;
            if (s.remaining <= 0) {
                // Time overshot is dropped, not carried into the next segment: a time of 10 is
                // 6.67 units, which at a rate of 1 takes 7 updates.
                s.current = s.target;
                s.remaining = 0;
                const bool release = s.phase == kPhaseRelease;
                if (processPoints(*osc, s, release ? osc->release : osc->attack,
                                  release ? osc->releaseBigEndian : osc->attackBigEndian, held)) {
                    return held;
                }
            }
            break;
        }
        case kPhaseHold:
            return s.current * osc->width + osc->offset;
        case kPhaseReleaseRequested:
            // A separate release list is read from its first point; a list shared with the attack
            // keeps its index.
            if (osc->release != osc->attack) {
                s.pointIndex = 0;
                s.target = s.current;
            }
            // A non-zero release word takes precedence over the release envelope and gives a plain
            // fade to 0.
            if (osc->release != nullptr && s.releaseWord == 0) {
                s.phase = kPhaseRelease;
                s.remaining = 0;
                s.step = 0;
                if (processPoints(*osc, s, osc->release, osc->releaseBigEndian, held)) return held;
            } else {
                const std::uint16_t word =
                    (osc->release == nullptr && s.releaseWord == 0) ? kDefaultReleaseWord : s.releaseWord;
                float time = static_cast<float>(word & kReleaseTimeMask) * kEnvelopeTimeScale;
                // A word such as 0x4000 has a curve but no time; the minimum keeps the division
                // below from dividing by zero.
                if (time < 1.0f) time = 1.0f;
                s.phase = kPhaseFade;
                s.curve = static_cast<std::uint8_t>(word >> 14);
                s.target = 0;
                s.remaining = time;
                s.step = (0 - s.current) / time;
            }
            break;
        case kPhaseFastStopRequested:
            s.phase = kPhaseFastStop;
            s.pointIndex = 0;
            s.target = s.current;
            s.remaining = -1;
            s.step = 0;
            if (processPoints(*osc, s, kFastStopEnvelope, false, held)) return held;
            break;
        case kPhaseFastStop:
            // Counts whole updates instead of the oscillator's rate, so a fast stop takes equally
            // long for every oscillator.
            s.remaining -= 1;
            if (s.remaining <= 0) {
                s.current = s.target;
                s.remaining = 0;
                if (processPoints(*osc, s, kFastStopEnvelope, false, held)) return held;
            }
            break;
        case kPhaseFade:
            s.remaining -= osc->rate;
            if (s.remaining <= 0) {
                s.remaining = 0;
                // This last update still returns the offset, but later ones return 1.0, so the
                // phase and not the value tells that the fade is over.
                s.phase = kPhaseFinished;
            }
            break;
        default:
            s.phase = kPhaseFinished;
            return 1.0f;
    }
    return output(*osc, s);
}

}  // namespace vaudio
