/*
 * Moves an installation for a job object that another thread can watch. A chosen folder is first
 * turned into a concrete target; the job then tries a rename and falls back to copying entry by
 * entry. Progress and state are atomics, the error text sits under the job's lock, and the state
 * is written last on each path, so whoever sees 2 or 3 also finds the result that belongs to it.
 */
#include "launcher/hub/move_install.h"

#include "game/shell/paths/path_text.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path& p) { return ambrel::paths::utf8Text(p).value_or(std::string{}); }

void report(MoveJob& job, const std::string& message) {
    {
        std::lock_guard<std::mutex> guard(job.lock);
        job.error = message;
    }
    // Raised only after the message is stored, so a reader that sees 3 finds the text in place.
    job.state.exchange(3);
}

// A failed copy leaves no partial installation behind.
void fail(MoveJob& job, const fs::path& target, const std::string& message) {
    std::error_code ignored;
    fs::remove_all(target, ignored);
    report(job, message);
}

// What keeps the target from taking the installation: it was chosen missing or empty, but
// files may have been put there since. Such a folder is never merged into nor deleted.
std::error_code targetTaken(const fs::path& target) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (!fs::exists(status)) return {};
    if (!fs::is_directory(status)) return std::make_error_code(std::errc::file_exists);
    // When is_empty itself fails, its own error is returned below instead of "not empty".
    if (!fs::is_empty(target, ec) && !ec) return std::make_error_code(std::errc::directory_not_empty);
    return ec;
}

}  // namespace

std::string checkMoveTarget(const std::string& installFolder, const std::string& chosen, std::string& message) {
    message.clear();
    std::error_code ec;
    const std::string install =
        utf8(fs::weakly_canonical(ambrel::paths::pathFromUtf8(installFolder).value_or(fs::path{}), ec));
    fs::path target = fs::weakly_canonical(ambrel::paths::pathFromUtf8(chosen).value_or(fs::path{}), ec);
    const auto emptyOrMissing = [](const fs::path& p) {
        std::error_code e;
        return !fs::exists(p, e) || (fs::is_directory(p, e) && fs::is_empty(p, e));
    };
    // A folder with content gets a subfolder: /games holding files becomes "/games/Free Ambrel",
    // while an empty or missing /games is used itself.
    if (!emptyOrMissing(target)) target /= "Free Ambrel";
    if (!emptyOrMissing(target)) {
        message = "That folder already has an \"Free Ambrel\" folder in it. Choose another one.";
        return {};
    }
    const std::string text = utf8(target);
    // The added separator keeps siblings apart: with /opt/a installed, /opt/a/b is refused but
    // /opt/ab passes.
    if (text == install || text.rfind(install + "/", 0) == 0 || text.rfind(install + "\\", 0) == 0) {
        message = "The new folder cannot be inside the current installation.";
        return {};
    }
    return text;
}

void runMoveJob(std::shared_ptr<MoveJob> job, fs::path source, fs::path target) {
    // This refusal goes through report, not fail, because fail would delete the files found in the
    // target.
    if (const std::error_code taken = targetTaken(target)) {
        return report(*job, "Could not create the new folder: " + taken.message());
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fs::rename(source, target, ec);
    if (!ec) {
        job->progress.store(1);
        job->state.exchange(2);
        return;
    }
    copyInstallation(*job, source, target);
}

void copyInstallation(MoveJob& job, const fs::path& source, const fs::path& target) {
    std::error_code ec;
    std::size_t total = 0;
    // A first pass only counts the entries, so that the copy can give its progress as a fraction:
    // 3 of 4 entries done is 0.75.
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) ++total;
    if (ec) return fail(job, target, "Could not read the install folder: " + ec.message());
    fs::create_directories(target, ec);
    if (ec) return fail(job, target, "Could not create the new folder: " + ec.message());
    std::size_t done = 0;
    fs::recursive_directory_iterator it(source, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path from = it->path();
        const fs::path to = target / from.lexically_relative(source);
        std::error_code step;
        // Links are tested first because is_directory follows them: a link to a folder would
        // otherwise become a real, empty folder. Folders are visited before their contents, so the
        // parent of each copied file already exists.
        if (it->is_symlink(step)) {
            fs::copy_symlink(from, to, step);
        } else if (it->is_directory(step)) {
            fs::create_directories(to, step);
        } else {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, step);
        }
        if (step) return fail(job, target, "Could not copy " + utf8(from.filename()) + ": " + step.message());
        job.progress.store(total == 0 ? 1.0f : static_cast<float>(++done) / static_cast<float>(total));
    }
    if (ec) return fail(job, target, "Could not copy the install folder: " + ec.message());
    // Plain bool, so it has to be set before the atomic state announces the end.
    job.copied = true;
    job.state.exchange(2);
}

}  // namespace budlet::launcher
