#pragma once
// Files a test serves from memory through the System's virtual file source.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::test {

// Serves files by path through the System's virtual file source while it lives.
class ServedFiles {
public:
    ServedFiles() {
        instance_ = this;
        gsys->setVirtualFileSource(&ServedFiles::open);
    }
    ~ServedFiles() {
        gsys->setVirtualFileSource(nullptr);
        instance_ = nullptr;
    }
    ServedFiles(const ServedFiles&) = delete;
    ServedFiles& operator=(const ServedFiles&) = delete;

    void add(const std::string& path, std::vector<std::uint8_t> bytes) { files_[path] = std::move(bytes); }
    int opened(const std::string& path) const {
        const auto it = opens_.find(path);
        return it == opens_.end() ? 0 : it->second;
    }

private:
    // The new stream is the System's, as every served one.
    static RamStream* open(const char* path) {
        ServedFiles& self = *instance_;
        const auto it = self.files_.find(path);
        if (it == self.files_.end()) return nullptr;
        ++self.opens_[path];
        self.buffers_.push_back(it->second);
        std::vector<std::uint8_t>& bytes = self.buffers_.back();
        auto* stream = new RamStream(bytes.data(), static_cast<int>(bytes.size()));
        stream->name = it->first.c_str();
        return stream;
    }

    static inline ServedFiles* instance_ = nullptr;
    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::map<std::string, int> opens_;
    std::vector<std::vector<std::uint8_t>> buffers_;  // kept apart from the served ones
};

}  // namespace ambrel::test
