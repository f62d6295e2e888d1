/*
 * Keeps named byte blocks in a map, so that code reading from an hdmodels::Source can be tested
 * without an archive on disk. Names are folded with hdmodels::foldKey both when stored and when
 * looked up, and adding a name that folds to an existing key replaces its bytes. Lookups share one
 * private search, and read hands out a copy or throws hdmodels::Error when nothing matches.
 */
#pragma once
// A model package held in memory, looked up like the zip and folder sources.
#include <map>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "tests/support/zip_writer.h"

namespace ambrel::test {

class MemorySource : public hdmodels::Source {
public:
    MemorySource() = default;
    explicit MemorySource(const std::vector<ZipEntry>& entries) {
        for (const ZipEntry& e : entries) add(e.name, e.data);
    }
    void add(const std::string& name, const std::string& data) {
        files_[hdmodels::foldKey(name)] = std::vector<std::uint8_t>(data.begin(), data.end());
    }
    void add(const std::string& name, const std::vector<std::uint8_t>& data) { files_[hdmodels::foldKey(name)] = data; }
    bool has(const std::string& name) const override { return find(name) != nullptr; }
    std::vector<std::uint8_t> read(const std::string& name) const override {
        const std::vector<std::uint8_t>* found = find(name);
        if (found == nullptr) throw hdmodels::Error("The archive is missing " + name + ".");
        return *found;
    }
    std::int64_t newestTime() const override { return hdmodels::kOldestTime; }
    std::string label() const override { return "memory"; }

private:
    const std::vector<std::uint8_t>* find(const std::string& name) const {
        const std::string folded = hdmodels::foldKey(name);
        // keyMatches decides here instead of key equality, so the map is walked; if several keys
        // match, the first in key order wins.
        for (const auto& [key, bytes] : files_) {
            if (hdmodels::keyMatches(key, folded)) return &bytes;
        }
        return nullptr;
    }
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

}  // namespace ambrel::test
