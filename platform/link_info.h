#pragma once
// Looking at a path without following symbolic links, junctions or other reparse points.
#include <string>

namespace ambrel::platform {

enum class EntryKind { Missing, Directory, File, Link, Other };

// What the path itself names; a link (a reparse point on Windows) is reported as Link.
EntryKind entryKindNoFollow(const std::string& path);

// True when the path names a folder and no piece of it, from the root down, is a link. A relative
// path starts at the current folder. On POSIX the pieces are looked at as written, before any
// "." or ".." is resolved, so that ".." after a link cannot hide the link.
bool isLinkFreeDirectory(const std::string& path);

}  // namespace ambrel::platform
