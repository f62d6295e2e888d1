#pragma once
// The graphics settings the GL back end reads at every draw; the settings code sets them when
// graphics settings are applied.

namespace ambrel::gl {

inline bool perPixelLighting = false;  // "perPixelLighting"
inline bool fogAllowed = false;        // "fog": specialised programs draw fog only while set

}  // namespace ambrel::gl
