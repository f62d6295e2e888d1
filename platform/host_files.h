#pragma once
// What each host's file code gives the portable file code of this folder (platform/*.cpp).
// Not for use outside platform/.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace ambrel::platform::host {

// One transfer on an open file's native handle (InputFile, OutputFile); a host call cut short by a
// signal is retried. The count of bytes moved; 0 at the end of the file or on failure.
std::size_t readSomeAt(std::intptr_t native, std::uint64_t offset, void* buffer, std::size_t length);
std::size_t writeSome(std::intptr_t native, const void* data, std::size_t length);

// Reads a regular file (links followed) into `data`, stopping after `limit` bytes; anything that
// is not a regular file is left unread.
BoundedReadStatus readRegularUpTo(const std::string& path, std::size_t limit, std::string& data);

// Lists the folder's entry names into `names` (sorted); false when it cannot be opened or its
// listing fails part-way, with the names read before the failure kept.
bool listInto(const std::string& path, std::vector<std::string>& names);

// The id of this process, and whether a process of that id runs now (one of another user counts).
std::uint64_t currentProcessId();
bool processRunning(std::uint64_t id);

// Removes the leftover replace temporaries of the folder holding `path`, once per folder and
// process; replaceFile calls it before it makes its own temporary.
void sweepLeftoversOnce(const std::string& path);

// A replace temporary's name: the target's name + ".tmp-" + process id + "-" + a counter.
inline constexpr std::string_view kTemporaryMark = ".tmp-";
// What the name adds to the target's at most: the mark, 20 digits of process id, the dash, 10 of counter.
inline constexpr std::size_t kTemporaryNameExtra = kTemporaryMark.size() + 20 + 1 + 10;
// Builds the name into `into`; within a capacity of the target's size + kTemporaryNameExtra
// nothing is allocated.
template <class Char>
void makeTemporaryName(std::basic_string<Char>& into, const std::basic_string<Char>& target, std::uint64_t process,
                       unsigned counter) {
    const auto put = [&into](std::string_view piece) {
        for (const char c : piece) into.push_back(static_cast<Char>(c));
    };
    const auto putNumber = [&put](std::uint64_t value) {
        char digits[20];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    };
    into.assign(target);
    put(kTemporaryMark);
    putNumber(process);
    put("-");
    putNumber(counter);
}

// Drops the pages of a page-aligned range (discardPages has rounded it inward).
void discardWholePages(void* from, std::size_t size);

}  // namespace ambrel::platform::host
