#pragma once
// The editor's background compile: one thread compiles the latest requested version of the
// document and publishes the result, so the frame loop never waits for a compile. One pending
// slot and one result slot: a newer request or result replaces one not yet taken.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "maplib/document/map_doc.h"
#include "tools/devodizo/preview/preview_compile.h"

namespace am {

class Preview {
public:
    Preview() = default;
    // Lets a compile under way finish, then ends the thread.
    ~Preview();
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    // Sets the game data folder of the compiles to come and starts the thread the first time.
    void start(const std::string& dataDir);
    // Queues a copy of the document; never waits for a compile.
    void request(const ambrel::MapDoc& doc, std::uint32_t generation);
    // A request not yet published.
    bool busy() const;
    // Moves a published result into `out`; false (and `out` untouched) when none is ready.
    bool takeResult(PreviewResult& out);
    std::string dataDir() const;

private:
    void run();

    std::string dataDir_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool pending_ = false;
    bool ready_ = false;
    bool running_ = false;
    ambrel::MapDoc pendingDoc;
    std::uint32_t pendingGeneration = 0;
    PreviewResult result_;
    // The compile thread's alone, with the folder its files came from.
    FileCache cache_;
    std::string cacheDir_;
};

}  // namespace am
