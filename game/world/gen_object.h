#pragma once
// The generator framework's object side: a generator is made of what it creates (GenObject),
// when (GenType) and where. Each generator object reads and writes its data with the stage's
// generator files and the generator cache, marks what the stage uses, and creates the creatures.
#include <cstdint>

#include "src/sysBrisel/four_char_id.h"
#include "src/sysBrisel/parameters.h"
#include "src/sysBrisel/vector3f.h"

class Creature;
class GenObject;
class GenType;
class Graphics;
class Stream;

// The base of the generator's parts: its parameter list and how the framework reads and writes it.
class GenBase : public Parameters {
public:
    GenBase(FourCharId id, const char* name, const char* description) : id(id), name(name), description(description) {}

    virtual void writeData(Stream& /*stream*/) {}
    // Every parameter in list order: a header (the id with the value's size in the low byte) and
    // the value; then the header -1.
    virtual void writeParameters(Stream& stream);
    virtual void readParameters(Stream& stream) { read(stream); }
    virtual void readData(Stream& /*stream*/) {}
    virtual void spareHookA() {}
    virtual void spareHookB() {}
    virtual std::uint32_t getLatestVersion() { return id.value; }

    FourCharId id;
    std::uint32_t version = 0;  // set by the framework before every read
    const char* name;
    const char* description;

protected:
    ~GenBase() = default;
};

// What a generator fires: a record filled by its type and area for each creature.
struct GenBirthInfo {
    Vector3f position;
    Vector3f rotation;      // Euler angles, radians; y is the heading
    Vector3f homePosition;  // the generator's position plus its offset
    std::uint32_t spare = 0;
    class Generator* generator = nullptr;
};

// The "when" part; its first two integer parameters are read at a birth.
class GenType : public GenBase {
public:
    GenType(FourCharId id, const char* name, const char* description) : GenBase(id, name, description) {}

    Parm<int> b00{this, "b00", 0};  // copied into a new enemy
    Parm<int> b01{this, "b01", 0};  // not 0: the new creature's flags get bit 16
};

class Generator {
public:
    GenType* genType = nullptr;
    GenObject* genObject = nullptr;
};

class GenObject : public GenBase {
public:
    using GenBase::GenBase;

    // The version registered for the object's id, or the id itself when it is not registered.
    std::uint32_t getLatestVersion() override;
    // Marks what the stage needs for this object's creatures (the flag is always 1).
    virtual void updateUseList(Generator* /*generator*/, int /*flag*/) {}
    // Before the generator's births.
    virtual void prepareBirths(Generator* /*generator*/) {}
    virtual void spareHookC() {}
    virtual void render(Graphics& /*gfx*/, Generator* /*generator*/) {}
    // The creature made for the birth record, or null when none could be made.
    virtual Creature* birth(GenBirthInfo& /*info*/) { return nullptr; }

protected:
    ~GenObject() = default;
};

// The game core's table of generator objects: per id the creation operation, a description and
// the latest version of the object's data.
class GenObjectFactory {
public:
    static constexpr int kCapacity = 12;

    struct Member {
        FourCharId id;
        GenObject* (*create)();
        const char* description;
        std::uint32_t latestVersion;
    };

    // False when the table is full.
    bool registerMember(const Member& member);
    const Member* find(FourCharId id) const;
    GenObject* create(FourCharId id) const;

    // The table of the game core; null until the game core section makes it.
    static GenObjectFactory* factory;

    int count = 0;
    Member members[kCapacity] = {};
};
