#pragma once
// Whether the OpenGL back end issues its calls. The simulation draw pass of a deterministic tick
// (and a fast-forwarded presentation pass) runs with GL output suppressed: every GL-issuing
// operation then skips its GL work and counts the call, and draw entry points count the skipped draw.
// Main thread only.
#include <cstdint>

namespace ambrel::gx {

namespace detail {
struct GlSuppression {
    bool on = false;
    std::uint64_t skippedDraws = 0;       // draws attempted while suppressed
    std::uint64_t suppressedGlCalls = 0;  // GL calls skipped while suppressed
};
inline GlSuppression glSuppression;
}  // namespace detail

inline bool glSuppressed() { return detail::glSuppression.on; }
inline void setGlSuppressed(bool on) { detail::glSuppression.on = on; }
inline void countSkippedDraw() { ++detail::glSuppression.skippedDraws; }
inline void countSuppressedGlCall() { ++detail::glSuppression.suppressedGlCalls; }
inline std::uint64_t skippedDraws() { return detail::glSuppression.skippedDraws; }
inline std::uint64_t suppressedGlCalls() { return detail::glSuppression.suppressedGlCalls; }
// Back to the start state (output on, counters 0), for tests that run several sessions in one process.
inline void resetGlSuppression() { detail::glSuppression = {}; }

}  // namespace ambrel::gx
