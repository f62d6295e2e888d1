#pragma once
// The generator model: a generator is made of what it creates (GenObject), when and how many
// (GenType) and where (GenArea). All three are GenBase parts with an id, a version and named
// parameters, created from their id by one factory table per family and read and written in two
// forms: the generator-file form (version, own data, parameter block) and the compact form of the
// generator cache (own data, compact parameters).
#include <cstdint>
#include <new>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/system/system.h"

class Creature;
class Generator;
class Graphics;
class Stream;

// A four-character word as generator data stores it: least significant byte first ('item' is the
// bytes "meti").
std::uint32_t readReversedWord(Stream& stream);
void writeReversedWord(Stream& stream, std::uint32_t value);

// rand / RAND_MAX from the simulation random stream: a float in [0, 1].
float randUnit();
// x * rand / RAND_MAX: a float in [0, x].
float randFloat(float x);

// The base of the generator's parts: its parameter list and how the framework reads and writes it.
class GenBase : public Parameters {
public:
    static constexpr std::uint32_t kUndefinedVersion = 0x75646566;  // 'udef'

    GenBase(FourCharId id, const char* name, const char* description) : id(id), name(name), description(description) {}

    // The kind's own data in the file form.
    virtual void writeExtra(Stream& /*stream*/) {}
    // The parameters in the cache form; by default the full parameter block.
    virtual void writeCompact(Stream& stream) { writeParameters(stream); }
    virtual void readCompact(Stream& stream) { read(stream); }
    // The kind's own data; called in both forms (the cache flag tells which).
    virtual void readExtra(Stream& /*stream*/) {}
    virtual void spareHookA() {}
    virtual void spareHookB() {}
    virtual std::uint32_t getLatestVersion() { return kUndefinedVersion; }

    // Every parameter in list order: a header (the id with the value's size in the low byte) and
    // the value; then the header -1.
    void writeParameters(Stream& stream);
    // One part after its id (which the caller read to choose the factory).
    void readPart(Stream& stream);
    // The id, then in the file form the version; the own data; the compact form or the block.
    void writePart(Stream& stream);

    // Selects the cache form of every record and part reader and writer.
    static inline bool cacheFlag = false;

    FourCharId id;
    std::uint32_t version = 0;  // the stored version (file form) or the latest (cache form)
    const char* name;           // "object type", "time type" or "area type"
    const char* description;

protected:
    ~GenBase() = default;
};

// What a birth is given: where, turned how, the generator's point and the generator.
struct BirthInfo {
    Vector3f position;
    Vector3f rotation;  // radians about x, y, z; y is the heading
    Vector3f origin;    // the generator's position plus its offset
    Generator* generator = nullptr;
};

// One factory table: per id the creation operation, a description and the latest version.
template <typename Part, int Capacity>
class GenFactory {
public:
    static constexpr int kCapacity = Capacity;

    struct Member {
        FourCharId id;
        Part* (*create)();
        const char* description;
        std::uint32_t latestVersion;
    };

    // False when the table is full (the registration is dropped).
    bool registerMember(const Member& member) {
        if (count >= kCapacity) return false;
        members[count++] = member;
        return true;
    }
    // The first entry with the id.
    const Member* find(FourCharId wanted) const {
        for (int i = 0; i < count; ++i) {
            if (members[i].id == wanted) return &members[i];
        }
        return nullptr;
    }
    Part* create(FourCharId wanted) const {
        const Member* member = find(wanted);
        return member == nullptr || member->create == nullptr ? nullptr : member->create();
    }

    // The family's table; null until a generator manager makes it.
    static inline GenFactory* factory = nullptr;

    int count = 0;
    Member members[kCapacity] = {};
};

// The "when and how many" part; every type's parameters start with b00 and b01.
class GenType : public GenBase {
public:
    GenType(FourCharId id, const char* name, const char* description) : GenBase(id, name, description) {}

    std::uint32_t getLatestVersion() override;
    // Births the type's initial population.
    virtual void birthInitial(Generator& /*generator*/) {}
    virtual void spareHookC() {}
    virtual void drawMarker(Graphics& /*gfx*/, Generator& /*generator*/) {}
    // Fills one birth description (the caller zeroes it).
    virtual void makeBirthInfo(BirthInfo& info, Generator& generator);
    virtual int getMaxCount() { return 0; }

    Parm<int> b00{this, "b00", 0};  // the revival interval in days
    Parm<int> b01{this, "b01", 0};  // not 0: the new creature's flags get bit 16
};

// The "where" part.
class GenArea : public GenBase {
public:
    GenArea(FourCharId id, const char* name, const char* description) : GenBase(id, name, description) {}

    std::uint32_t getLatestVersion() override;
    // The three floats of the area's own data (both forms); no area places by them.
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;
    virtual void init(Generator& /*generator*/) {}
    virtual void spareHookC() {}
    virtual void drawMarker(Graphics& /*gfx*/, Generator& /*generator*/) {}
    // Where the next creature is placed.
    virtual Vector3f getPosition(Generator& generator);
    virtual float getRadius() { return 0.0f; }

    Vector3f extra;
};

// The "what" part.
class GenObject : public GenBase {
public:
    using GenBase::GenBase;

    // The version registered for the object's id, or the id itself when it is not registered.
    std::uint32_t getLatestVersion() override;
    // Registers what the kind's creatures need with the managers that load it (count is 1).
    virtual void updateUseList(Generator& /*generator*/, int /*count*/) {}
    // When the generator starts a day.
    virtual void init(Generator& /*generator*/) {}
    virtual void spareHookC() {}
    virtual void drawMarker(Graphics& /*gfx*/, Generator& /*generator*/) {}
    // The creature made for the birth, or null when none is made.
    virtual Creature* birth(BirthInfo& /*info*/) { return nullptr; }

protected:
    ~GenObject() = default;
};

using GenObjectFactory = GenFactory<GenObject, 12>;
using GenTypeFactory = GenFactory<GenType, 6>;
using GenAreaFactory = GenFactory<GenArea, 6>;

// A new object of the id's kind from the object table, or null (also without a table).
GenObject* createGenObject(FourCharId id);

// A new part (or generator) on the current game heap; the heap reset discards it.
template <typename T, typename... Args>
T* newOnGameHeap(Args&&... args) {
    return new (gsys->alloc(sizeof(T))) T(static_cast<Args&&>(args)...);
}
