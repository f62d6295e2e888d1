#pragma once
// Pictures the hub fetches from image services (game covers, background pictures), each kept in
// the launcher's image cache "art" once it arrived as a readable picture.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace budlet::launcher {

struct ImageSource {
    std::string url;
    std::string cacheName;
    bool fullCover = false;
};

struct RemoteImage {
    std::vector<ImageSource> sources;  // best first
    std::mutex lock;
    std::vector<std::uint8_t> bytes;
    bool fullCover = false;
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
};

std::filesystem::path imageCacheFolder();
// The first source whose cached copy or download is a picture that can be shown wins; a file
// that is no such picture (an error page, a broken or oversized image) is not kept.
void fetchRemoteImage(std::shared_ptr<RemoteImage> image);
// The cover sources of a game (0 first, 1 second) by disc id, and the four background pictures.
std::vector<ImageSource> coverSources(int game, const std::string& discId);
std::vector<ImageSource> backgroundSources(const std::string& firstDiscId);

// RGBA pixels of a PNG held in memory; false when it cannot be read or is too large to show.
bool decodePicture(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& rgba, int& width, int& height);
bool isShowablePicture(const std::vector<std::uint8_t>& bytes);

}  // namespace budlet::launcher
