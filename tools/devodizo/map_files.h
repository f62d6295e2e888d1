#pragma once
// The map maker's text files: reading a file the user opens and writing one so that a failure
// never leaves half a file behind.
#include <cstddef>
#include <string>

namespace am {

// Larger files are no map of the editor: they are refused before they are held whole.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// True when the path names a regular file of at most kMaxTextFileBytes; the text then holds its
// bytes unchanged. A pipe or a device is refused rather than read.
bool readTextFile(const std::string& path, std::string& text);
// As readTextFile; when it fails, `reason` (when given) says why, translated.
bool readTextFile(const std::string& path, std::string& text, std::string* reason);
// True when the file now holds exactly the text; otherwise the old file is left as it was.
bool writeFileAtomic(const std::string& path, const std::string& text);

}  // namespace am
