// The memory map of POSIX hosts as read from /proc/self/maps. Neighbouring mappings with the same
// readability are reported as one region, as the Windows query reports one region for pages of
// equal attributes; the gaps between mappings are unreadable regions of their own.
#include "platform/memory_query.h"

#include <sys/mman.h>

#include <cinttypes>
#include <cstdio>

namespace ambrel::platform {

namespace {

constexpr std::size_t kLineBytes = 4096;  // a listing line with a long path still fits

struct Mapping {
    std::uintptr_t start = 0, end = 0;
    bool readable = false;
};

// Parses "start-end perms ..."; false for a line it cannot read.
bool parseLine(const char* line, Mapping& m) {
    std::uintmax_t start = 0, end = 0;
    char perms[5] = {};
    if (std::sscanf(line, "%jx-%jx %4s", &start, &end, perms) != 3) return false;
    m = {static_cast<std::uintptr_t>(start), static_cast<std::uintptr_t>(end), perms[0] == 'r'};
    return true;
}

}  // namespace

bool queryMemoryRegion(const void* address, MemoryRegion& region) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    // The listing is sorted by address: grow a run of equal readability around `at`.
    bool found = false;
    bool runReadable = false;
    std::uintptr_t runStart = 0, runEnd = 0;  // the current run of touching mappings
    std::uintptr_t previousEnd = 0;
    char line[kLineBytes];
    while (std::fgets(line, sizeof line, maps)) {
        Mapping m;
        if (!parseLine(line, m)) continue;
        if (found) {
            if (m.start != runEnd || m.readable != runReadable) break;
            runEnd = m.end;
            continue;
        }
        if (at < m.start) {  // in the gap before this mapping
            region = {previousEnd, m.start - previousEnd, false};
            std::fclose(maps);
            return true;
        }
        if (m.start == runEnd && m.readable == runReadable && runEnd != 0) {
            runEnd = m.end;
        } else {
            runStart = m.start;
            runEnd = m.end;
            runReadable = m.readable;
        }
        previousEnd = m.end;
        if (at < m.end) found = true;
    }
    std::fclose(maps);
    if (!found) {
        region = {previousEnd, ~std::uintptr_t{0} - previousEnd, false};
        return true;
    }
    region = {runStart, runEnd - runStart, runReadable};
    return true;
}

bool protectAsGuard(void* address, std::size_t size) { return ::mprotect(address, size, PROT_NONE) == 0; }

}  // namespace ambrel::platform
