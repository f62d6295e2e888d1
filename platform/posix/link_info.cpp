/*
 * Classifies path entries without following a final link, and checks that a folder is reached
 * through no link at all. Both rest on lstat, which describes the link itself where stat would
 * describe what it names. The folder check walks down from the root, as lstat still follows links
 * in the parts before the last.
 */
#include "platform/link_info.h"

#include <sys/stat.h>

#include "platform/files.h"

namespace ambrel::platform {

namespace {

bool isPlainDirectory(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

EntryKind entryKindNoFollow(const std::string& path) {
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return EntryKind::Missing;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    return EntryKind::Other;
}

bool isLinkFreeDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::string full;
    if (path.front() == '/') {
        full = path;
    } else {
        const std::string here = currentDirectory();
        if (here.empty()) return false;
        full = here + "/" + path;
    }
    std::string prefix = "/";
    if (!isPlainDirectory(prefix)) return false;
    std::size_t start = 1;
    while (start < full.size()) {
        std::size_t end = full.find('/', start);
        if (end == std::string::npos) end = full.size();
        if (end > start) {
            if (prefix.back() != '/') prefix += '/';
            prefix.append(full, start, end - start);
            // For "/a//b/" the prefixes tested are "/", "/a" and "/a/b". Past the root none ends
            // in a separator, with which lstat would follow a link.
            if (!isPlainDirectory(prefix)) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace ambrel::platform
