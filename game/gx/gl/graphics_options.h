#pragma once
// The graphics settings the GL back end reads at every draw; the settings code sets them when
// graphics settings are applied.

namespace ambrel::gl {

bool& perPixelLighting();  // "perPixelLighting"
bool& fogAllowed();        // "fog": specialised programs draw fog only while set

}  // namespace ambrel::gl
