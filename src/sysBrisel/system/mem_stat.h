#pragma once
// Named memory statistics: a tree of nodes to which System::alloc charges every block,
// opened and closed around the parts of the game and printed as an indented report.
#include <string>

#include "src/sysBrisel/node/core_node.h"

class MemInfo : public CoreNode {
public:
    explicit MemInfo(const char* name);
    virtual ~MemInfo() = default;
    MemInfo(const MemInfo&) = delete;
    MemInfo& operator=(const MemInfo&) = delete;

    int bytes = 0;

private:
    std::string nameText_;  // the node's own copy: callers may pass texts they reuse
};

// The statistics root, named "infoList". The operations act on the current root and do
// nothing while there is none.
class MemStat : public MemInfo {
public:
    static constexpr int kStackCapacity = 32;

    // Makes a new root (dropping the old one and all its nodes); it becomes the current node,
    // also in the system object.
    static void create();
    static void destroy();
    static MemStat* root() { return root_; }

    // Opens the node of that name (made under the current node when new) as the current one.
    static void start(const char* name);
    // Returns to the node that was current before the matching start.
    static void end(const char* name);
    // One line per node through the "memStat" module print, children indented below.
    static void report();

    MemInfo* find(const char* name);

    MemInfo* current = this;
    MemInfo* stack[kStackCapacity] = {};
    int depth = 0;

private:
    MemStat();
    ~MemStat() override;

    static MemStat* root_;
};
