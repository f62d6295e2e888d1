/*
 * Keeps a tree of named byte counters and a stack of the nodes opened in it. start finds or makes
 * a node, pushes the current one and publishes the new one through gsys->memStatNode; end pops
 * back and publishes again. create must come first, since without a root these calls return at
 * once.
 */
#include "src/sysBrisel/system/mem_stat.h"

#include <cstring>

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr const ambrel::ModuleLog kLog{"memStat"};
constexpr int kTabsPerLevel = 4;
constexpr int kKilobyte = 1024;
constexpr int kMegabyte = 0x100000;  // from this size on a node is reported in megabytes

// Searches depth-first through the node, its subtree and its later siblings; start adds a node
// only when this finds none, so a name occurs once in the whole tree.
MemInfo* findIn(CoreNode* node, const char* name) {
    for (; node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) == 0) return static_cast<MemInfo*>(node);
        if (MemInfo* found = findIn(node->child, name)) return found;
    }
    return nullptr;
}

void deleteChildren(CoreNode* node) {
    CoreNode* link = node->child;
    while (link != nullptr) {
        CoreNode* const next = link->next;
        deleteChildren(link);
        delete static_cast<MemInfo*>(link);
        link = next;
    }
    node->child = nullptr;
}

void reportFrom(CoreNode* node, int level) {
    for (; node != nullptr; node = node->next) {
        // Level 0 gets 4 tabs, level 1 gets 8.
        const std::string indent(std::size_t(kTabsPerLevel * (level + 1)), '\t');
        const int bytes = static_cast<MemInfo*>(node)->bytes;
        if (bytes < kMegabyte) {
            kLog.print("%s%s : %6.2f kbytes\n", indent.c_str(), node->name, double(bytes) / kKilobyte);
        } else {
            kLog.print("%s%s : %6.2f mbytes\n", indent.c_str(), node->name, double(bytes) / kMegabyte);
        }
        reportFrom(node->child, level + 1);
    }
}

void setSystemNode(MemInfo* node) {
    if (gsys != nullptr) gsys->memStatNode = node;
}

}  // namespace

// The base is built before nameText_, so name can point at the copy only in the body.
MemInfo::MemInfo(const char* text) : CoreNode(""), nameText_(text) { name = nameText_.c_str(); }

MemStat* MemStat::root_ = nullptr;

MemStat::MemStat() : MemInfo("infoList") {}

MemStat::~MemStat() { deleteChildren(this); }

void MemStat::create() {
    destroy();
    root_ = new MemStat();
    setSystemNode(root_);
}

void MemStat::destroy() {
    if (root_ == nullptr) return;
    delete root_;
    root_ = nullptr;
    setSystemNode(nullptr);
}

MemInfo* MemStat::find(const char* text) { return findIn(this, text); }

void MemStat::start(const char* text) {
    MemStat* const stat = root_;
    if (stat == nullptr) return;
    MemInfo* node = stat->find(text);
    if (node == nullptr) {
        node = new MemInfo(text);
        stat->current->add(node);
    }
    // error does not return, so at most 31 starts nest: one made at depth 31 stops here.
    if (stat->depth == kStackCapacity - 1) kLog.error("%s:start", text);
    stat->stack[stat->depth++] = stat->current;
    stat->current = node;
    setSystemNode(node);
}

void MemStat::end(const char* text) {
    MemStat* const stat = root_;
    if (stat == nullptr) return;
    // The text is only checked for existence; the stack alone picks the node to return to.
    if (stat->find(text) == nullptr) {
        kLog.print("no INFOOO\n");
        return;
    }
    // Stops before --depth could index stack[-1].
    if (stat->depth == 0) kLog.error("%s:end", text);
    stat->current = stat->stack[--stat->depth];
    setSystemNode(stat->current);
}

void MemStat::report() {
    if (root_ != nullptr) reportFrom(root_, 0);
}
