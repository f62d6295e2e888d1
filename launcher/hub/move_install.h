#pragma once
// Moving the whole installation to another folder: a rename where the file system allows it,
// else a copy of every entry (the old folder is then removed by the launcher started there).
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace budlet::launcher {

struct MoveJob {
    std::atomic<int> state{0};  // 0 not started, 1 running, 2 finished, 3 failed
    std::atomic<float> progress{0};
    std::mutex lock;
    std::string error;  // under `lock`
    bool copied = false;
};

// The folder the installation would move to for a chosen folder, or empty with `message` saying why not.
std::string checkMoveTarget(const std::string& installFolder, const std::string& chosen, std::string& message);
void runMoveJob(std::shared_ptr<MoveJob> job, std::filesystem::path source, std::filesystem::path target);
// The move where a rename cannot take the folder (another volume): every entry copied into an
// empty or missing target, which a failure removes again; the source is left as it was.
void copyInstallation(MoveJob& job, const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace budlet::launcher
