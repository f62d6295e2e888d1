#pragma once
// An object manager over a fixed list of creatures, walked in list order: a stand-in for the
// day's enemy, boss or item managers in tests that need only their iteration.
#include <cstddef>
#include <vector>

#include "src/sysBrisel/world/object_mgr.h"

namespace ambrel::test {

class ListObjectMgr final : public ObjectMgr {
public:
    Creature* getObject(int index) override { return list[std::size_t(index)]; }
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= int(list.size()); }
    std::vector<Creature*> list;
};

}  // namespace ambrel::test
