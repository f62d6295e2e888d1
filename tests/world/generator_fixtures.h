#pragma once
// Shared pieces of the generator tests: a test system with the three factory tables made by a
// generator manager, a creature that saves one word of its own, and a generator object that
// births it (or refuses to).
#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/gen_object.h"
#include "game/world/generator.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/world/creature.h"
#include "tests/support/test_system.h"

namespace ambrel::test {

class SavedCreature final : public Creature {
public:
    SavedCreature() : Creature(&props()) { health = 1.0f; }
    static CreatureProp& props() {
        static CreatureProp shared;
        return shared;
    }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    void doSave(Stream& stream) override {
        if (savesWord) stream.writeInt(word);
    }
    void doLoad(Stream& stream) override {
        if (savesWord) word = stream.readInt();
    }

    std::int32_t word = 0;
    static inline bool savesWord = true;  // off: the creature keeps no state of its own
};

// Births SavedCreatures placed at the birth position; refuses while `refuse` is set.
class GenObjectSaved final : public GenObject {
public:
    GenObjectSaved() : GenObject(FourCharId{"tsav"}, "object type", "test creature") {}
    static GenObject* create() { return newOnGameHeap<GenObjectSaved>(); }
    static GenObjectFactory::Member factoryMember() {
        return {FourCharId{"tsav"}, &GenObjectSaved::create, "test creature", FourCharId{"v0.0"}.value};
    }
    Creature* birth(BirthInfo& info) override {
        if (refuse || refuseThis) return nullptr;
        auto* creature = new SavedCreature;
        creature->position = info.position;
        made().emplace_back(creature);
        return creature;
    }
    static std::vector<std::unique_ptr<SavedCreature>>& made() {
        static std::vector<std::unique_ptr<SavedCreature>> creatures;
        return creatures;
    }
    static inline bool refuse = false;
    bool refuseThis = false;
};

// A test system whose generator globals (tables, global list, day) are reset at both ends.
class GeneratorWorld {
public:
    explicit GeneratorWorld(std::size_t heapBytes = std::size_t(8) << 20) : system_(heapBytes) { reset(); }
    ~GeneratorWorld() {
        reset();
        GenObjectSaved::made().clear();
    }
    GeneratorWorld(const GeneratorWorld&) = delete;
    GeneratorWorld& operator=(const GeneratorWorld&) = delete;

private:
    static void reset() {
        forgetGenFactories();
        globalGeneratorList() = nullptr;
        GenBase::cacheFlag = false;
        Generator::currentDay = 0;
        GenObjectSaved::refuse = false;
        SavedCreature::savesWord = true;
        setGeneratorHooks({});
    }
    ScopedTestSystem system_;
};

}  // namespace ambrel::test
