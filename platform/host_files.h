#pragma once
// What each host's file code gives the portable file code of this folder (platform/*.cpp).
// Not for use outside platform/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace ambrel::platform::host {

// One transfer on an open file's native handle (InputFile, OutputFile); a host call cut short by a
// signal is retried. The count of bytes moved; 0 at the end of the file or on failure.
std::size_t readSomeAt(std::intptr_t native, std::uint64_t offset, void* buffer, std::size_t length);
std::size_t writeSome(std::intptr_t native, const void* data, std::size_t length);

// Reads a regular file (links followed) into `data`, stopping after `limit` bytes; anything that
// is not a regular file is left unread.
BoundedReadStatus readRegularUpTo(const std::string& path, std::size_t limit, std::string& data);

// The id of this process, and whether a process of that id runs now (one of another user counts).
std::uint64_t currentProcessId();
bool processRunning(std::uint64_t id);

// Removes the leftover replace temporaries of the folder holding `path`, once per folder and
// process; replaceFile calls it before it makes its own temporary.
void sweepLeftoversOnce(const std::string& path);

}  // namespace ambrel::platform::host
