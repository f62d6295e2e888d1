#pragma once
// Uniform read access to a model package, whether it came as a zip archive or as a folder. Files
// are looked up by name ignoring ASCII letter case and the folders above them, so "playerE.dae"
// finds "model/PLAYERE.DAE" but not "oldplayere.dae". One thread at a time.
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ambrel::hdmodels {

// What the sources, the zip reader and the model builders throw; its text is shown unchanged.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};
[[noreturn]] void throwError(const std::string& message);

class Source {
public:
    virtual ~Source() = default;
    virtual bool has(const std::string& name) const = 0;
    // The first matching file's bytes; throws Error.
    virtual std::vector<std::uint8_t> read(const std::string& name) const = 0;
    // The file-clock time against which converted outputs are judged stale; the clock's
    // smallest value when there is nothing to judge by.
    virtual std::int64_t newestTime() const = 0;
    virtual std::string label() const = 0;  // a short name for log lines
    // Converts each model kind this source carries into its folder under `modelsFolder`
    // (`convertSource`).
    void convertModels(const std::string& modelsFolder) const;
};

// ASCII A-Z folded to lower case; other bytes unchanged.
std::string foldKey(const std::string& name);
// Whether an entry key answers a request already folded: equal, or ending in "/" + request.
bool keyMatches(const std::string& key, const std::string& folded);

class DirSource : public Source {
public:
    // Lists the folder's regular files recursively, links to folders not entered; true when it
    // holds at least one file.
    bool scan(const std::string& folder);
    bool has(const std::string& name) const override;
    std::vector<std::uint8_t> read(const std::string& name) const override;
    std::int64_t newestTime() const override;
    std::string label() const override;

private:
    struct Entry {
        std::string key;   // relative path, '/' between folders, A-Z folded
        std::string path;  // the file's full path
    };
    const Entry* find(const std::string& name) const;
    std::string path_;
    std::vector<Entry> entries_;
};

// A folder source for a folder, else a zip source; null with "The folder is empty." or "Not a
// readable .zip file." in `failure` (when given).
std::unique_ptr<Source> openSource(const std::string& path, std::string* failure = nullptr);

// The smallest value of the file clock.
inline constexpr std::int64_t kOldestTime = std::numeric_limits<std::int64_t>::min();
// The last-write time of a regular file in the file clock's ticks; kOldestTime when unreadable.
std::int64_t modificationTime(const std::string& path);

}  // namespace ambrel::hdmodels
