/*
 * Picks out a folder's .ppm names, sorts them, and decodes a picture into RGBA. Fetching the last
 * frame combines both steps, and a missing file gives an empty image rather than an error.
 */
#include "tests/support/frame_dumps.h"

#include <algorithm>
#include <sstream>

#include "platform/files.h"

namespace ambrel::test {

std::vector<std::string> dumpedFrameNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : platform::listDirectory(folder)) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".ppm") names.push_back(name);
    }
    // Names compare as text, so this is the frame order only for numbers padded to one width.
    std::sort(names.begin(), names.end());
    return names;
}

RgbaImage dumpedFrame(const std::string& folder, const std::string& name) {
    RgbaImage image;
    const auto file = platform::readFile(platform::joinPath(folder, name));
    const std::string bytes = file ? std::string(file->begin(), file->end()) : std::string();
    std::istringstream header(bytes);
    std::string magic;
    int maximum = 0;
    header >> magic >> image.width >> image.height >> maximum;
    // For a file that cannot be read the extraction fails, tellg() gives -1 and start wraps to 0;
    // the empty magic then rejects it.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;  // one white space after the header
    const std::size_t count = static_cast<std::size_t>(std::max(image.width, 0) * std::max(image.height, 0));
    if (magic != "P6" || bytes.size() < start + count * 3) return RgbaImage{};
    for (std::size_t i = 0; i < count; ++i) {
        // PPM has no alpha, so a 2 x 2 picture takes 12 bytes here and becomes 16.
        for (int c = 0; c < 3; ++c) image.pixels.push_back(static_cast<std::uint8_t>(bytes[start + i * 3 + c]));
        image.pixels.push_back(0xFF);
    }
    return image;
}

RgbaImage lastDumpedFrame(const std::string& folder) {
    const std::vector<std::string> names = dumpedFrameNames(folder);
    return names.empty() ? RgbaImage{} : dumpedFrame(folder, names.back());
}

}  // namespace ambrel::test
