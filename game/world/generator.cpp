/*
 * Reads and writes generator records, births their creatures, tracks how many are alive and brings
 * bombs back after a delay. A GeneratorMgr must be constructed first, because its constructor
 * fills the factories that turn part ids into objects; read then builds the linked list and
 * initialise walks it to make the day's births. Births go through Generator::birthOne, which
 * raises liveCount, and informDeath lowers it again. GenBase::cacheFlag selects both the record
 * layout and the day-start rule, so a record must be read under the same flag value it was written
 * with. The hooks, the global list and the bomb list are shared by all managers.
 */
#include "game/world/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/world/gen_objects.h"
#include "game/world/gen_types.h"
#include "game/world/global_shapes.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/creature.h"

namespace {

const ambrel::ModuleLog kLog{"generator"};

constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerHalfTurn = 180.0f;
constexpr int kWordBytes = 4;
// The smallest file-form record: label, version, reserved word, flags, comment, position,
// offset and the three part ids.
constexpr int kSmallestFileRecord = 4 * kWordBytes + Generator::kCommentBytes + 6 * kWordBytes + 3 * kWordBytes;

// An entry may be null, so the calls below test it first and fall back to a default.
GeneratorHooks gHooks;
Generator* gGlobalList = nullptr;
// Entries point at generators without owning them, which is why reading or initialising any
// manager empties the list.
BombRespawnList gBombs;

const char* nameOr(const char* name) { return name != nullptr ? name : "unnamed"; }

// A float truncated toward zero into 16 bits; out-of-range and non-finite values are clamped.
std::int16_t truncToShort(float value) {
    // Must come before the clamp: fmin ignores a NaN operand, so a NaN would otherwise end up as
    // 32767. Infinities give 0 as well.
    if (!std::isfinite(value)) return 0;
    const float kept = std::fmax(-32768.0f, std::fmin(32767.0f, std::trunc(value)));
    return static_cast<std::int16_t>(static_cast<std::int32_t>(kept));
}

template <typename Part, typename Factory>
Part* readPartOf(Stream& stream, const char* unknownMessage) {
    // When no part is made, nothing after the id is consumed. That fits an absent part, which is
    // stored as a lone zero word.
    const FourCharId id{readReversedWord(stream)};
    Part* part = Factory::factory != nullptr ? Factory::factory->create(id) : nullptr;
    if (part == nullptr) {
        kLog.print(unknownMessage, id.value);
        return nullptr;
    }
    part->readPart(stream);
    return part;
}

void writePartOrNone(Stream& stream, GenBase* part) {
    if (part != nullptr) {
        part->writePart(stream);
    } else {
        // The zero keeps the part's place, so the reader still meets three ids in a row; zero
        // reads the same in either byte order.
        stream.writeInt(0);  // an absent part
    }
}

template <typename Factory>
Factory* makeFactory() {
    if (Factory::factory == nullptr) Factory::factory = newOnGameHeap<Factory>();
    return Factory::factory;
}

}  // namespace

GeneratorHooks& generatorHooks() { return gHooks; }
void setGeneratorHooks(const GeneratorHooks& hooks) { gHooks = hooks; }

Generator*& globalGeneratorList() { return gGlobalList; }

void addToGlobalGeneratorList(Generator& generator) {
    // The list head is itself a Generator, but holds no record; the real generators hang below it
    // as child nodes.
    if (gGlobalList == nullptr) gGlobalList = newOnGameHeap<Generator>();
    gGlobalList->add(&generator);
}

BombRespawnList& bombRespawnList() { return gBombs; }

void GenType::makeBirthInfo(BirthInfo& info, Generator& generator) {
    info.origin = generator.origin();
    // Without an area the birth happens at the generator's point. The origin field keeps that
    // point even when the area scatters the position.
    info.position = generator.genArea != nullptr ? generator.genArea->getPosition(generator) : info.origin;
    info.generator = &generator;
}

Vector3f GenArea::getPosition(Generator& generator) { return generator.origin(); }

// A new generator counts as saved today; reading a cache record replaces the day.
Generator::Generator() : Node("generator"), saveDay(currentDay) {}

Vector3f Generator::origin() const { return position + offset; }

// The limit day itself still counts: a limit of 5 is active on day 5 and expired on day 6.
bool Generator::isActiveToday() const { return dayLimit == kNoDayLimit || dayLimit >= currentDay; }

void Generator::read(Stream& stream) {
    label = FourCharId{readReversedWord(stream)};
    // Taken once, so the whole record follows one form. The cache form leaves out version,
    // reserved word and comment, and those fields keep the values they had.
    const bool cache = GenBase::cacheFlag;
    if (!cache) {
        recordVersion = FourCharId{readReversedWord(stream)};
        reserved = readReversedWord(stream);
    }
    generatorFlags = static_cast<std::uint32_t>(stream.readInt());
    if (cache) {
        liveCount = stream.readShort();
        saveDay = stream.readShort();
        interval = stream.readShort();
        dayLimit = stream.readShort();
        kLog.print("****** GENERATOR READ @ %d (count=%d saveday=%d interval=%d limit=%d)\n", stream.getPending(),
                   liveCount, saveDay, interval, dayLimit);
        position.x = stream.readShort();
        position.y = stream.readShort();
        position.z = stream.readShort();
        // The cache form stores position and offset already added together; a leftover offset
        // would be counted twice by origin().
        offset = {};
    } else {
        stream.read(comment, kCommentBytes);
        comment[kCommentBytes] = '\0';
        position.read(stream);
        offset.read(stream);
    }
    // Object, area, type: the same order as in write, as nothing but the order tells the three
    // parts apart.
    genObject = readPartOf<GenObject, GenObjectFactory>(stream, "unknown genObject id : %x\n");
    genArea = readPartOf<GenArea, GenAreaFactory>(stream, "unknown area id : %x\n");
    genType = readPartOf<GenType, GenTypeFactory>(stream, "unknown genType id : %x\n");
}

void Generator::write(Stream& stream) {
    writeReversedWord(stream, label.value);
    const bool cache = GenBase::cacheFlag;
    if (!cache) {
        writeReversedWord(stream, recordVersion.value);
        writeReversedWord(stream, reserved);
    }
    stream.writeInt(static_cast<int>(generatorFlags));
    if (cache) {
        stream.writeShort(static_cast<std::int16_t>(liveCount));
        stream.writeShort(static_cast<std::int16_t>(saveDay));
        // The interval comes from the type's b00, not from the interval field, which only a cache
        // read fills.
        stream.writeShort(static_cast<std::int16_t>(genType != nullptr ? genType->b00.value : 0));
        stream.writeShort(static_cast<std::int16_t>(dayLimit));
        const float along[3][2] = {{position.x, offset.x}, {position.y, offset.y}, {position.z, offset.z}};
        for (const auto& axis : along) {
            // The position is truncated before the offset is added, then the sum again: 10.7 with
            // offset 0.6 gives 10 + 0.6, stored as 10, where the plain sum 11.3 would give 11.
            stream.writeShort(truncToShort(static_cast<float>(truncToShort(axis[0])) + axis[1]));
        }
    } else {
        // Starts zeroed, so bytes behind the terminator are written as zeros and not as remains of
        // the field: "unset" goes out as 5 characters and 27 zeros.
        char padded[kCommentBytes] = {};
        std::copy(  // all 32 may be characters
            comment, std::find(comment, comment + kCommentBytes, '\0'), padded);
        stream.write(padded, kCommentBytes);
        for (const Vector3f* v : {&position, &offset}) {
            stream.writeFloat(v->x);
            stream.writeFloat(v->y);
            stream.writeFloat(v->z);
        }
    }
    writePartOrNone(stream, genObject);
    writePartOrNone(stream, genArea);
    writePartOrNone(stream, genType);
}

// Returns null, with no count changed, when there is no object part or the part makes no creature.
Creature* Generator::birthOne(const Vector3f* at) {
    if (genObject == nullptr) return nullptr;
    BirthInfo info;
    if (genType != nullptr) {
        genType->makeBirthInfo(info, *this);
    } else {
        info.origin = origin();
        info.position = info.origin;
        info.generator = this;
    }
    // Applied after the type has filled the description, so a given position replaces only the
    // place and leaves rotation and origin alone.
    if (at != nullptr) info.position = *at;
    Creature* creature = genObject->birth(info);
    if (creature != nullptr) {
        // The back link and the count go together: the count raised here is the one informDeath
        // lowers.
        creature->generator = this;
        ++liveCount;
        lastBorn = creature;
    }
    return creature;
}

void Generator::initialise() {
    lastBorn = nullptr;
    // Area and object are prepared before any birth below makes use of them.
    if (genArea != nullptr) genArea->init(*this);
    if (genObject != nullptr) genObject->init(*this);
    if (GenBase::cacheFlag && (generatorFlags & kReviveByInterval) != 0) {
        // With saveDay 3 and interval 2, days up to 4 bring back just the creatures still counted
        // as alive. From day 5 on, saveDay restarts and the full initial births follow.
        if (currentDay < saveDay + interval) {
            kLog.print("****** NUM FUKKATU (curr=%d / save=%d interval=%d) count=%d\n", currentDay, saveDay, interval,
                       liveCount);
            // Only as many as a record can hold: a damaged count cannot run away.
            const int count = liveCount > INT16_MAX ? INT16_MAX : liveCount;
            // birthOne counts up again from zero, so afterwards liveCount holds the births that
            // succeeded.
            liveCount = 0;
            for (int i = 0; i < count; ++i) birthOne();
            kLog.print("::: create %d \n", liveCount);
            return;
        }
        kLog.print("****** RESET DAY (curr=%d / save=%d interval=%d)\n", currentDay, saveDay, interval);
        saveDay = currentDay;
    }
    if (genType != nullptr) {
        liveCount = 0;
        genType->birthInitial(*this);
    }
}

void Generator::informDeath(Creature& creature) {
    // Keeps lastBorn from pointing at a creature that is gone.
    if (&creature == lastBorn) lastBorn = nullptr;
    --liveCount;
    if (creature.objType == ObjectKind::Bomb) {
        const float respawn = gHooks.bombRespawnSeconds != nullptr ? gHooks.bombRespawnSeconds() : 0.0f;
        if (respawn > 0.0f && gBombs.count < BombRespawnList::kCapacity) {
            // The home is asked for now, while the creature is still at hand; the entry keeps only
            // the position. With the list full, the bomb is not queued.
            const Vector3f home = gHooks.bombHome != nullptr ? gHooks.bombHome(creature) : origin();
            gBombs.entries[gBombs.count++] = {this, home, 0.0f};
        }
    }
    if (creature.objType == ObjectKind::Teki) {
        const char* kind = gHooks.enemyKindName != nullptr ? gHooks.enemyKindName(creature) : "?";
        kLog.print("GENERATOR * CREATURE(%s/%s) DEAD : %d\n", ObjectKind::getName(creature.objType), kind, liveCount);
    }
    // The interval is counted from the day the last creature died: after a death on day 4 with
    // interval 2, a cached reviving generator births nothing on day 5 and its full number on day
    // 6.
    if (liveCount <= 0) {
        liveCount = 0;
        saveDay = currentDay;
    }
}

void Generator::render(Graphics& gfx) {
    if (!showMarkers) return;
    constexpr float kMarkerScale = 0.5f;
    constexpr Colour kMarkerTint{0xff, 0x00, 0x7d, 0xff};
    Shape* marker = globalShapes().marker;
    // The camera is dereferenced by the draw, so both must exist. The parts' own markers below do
    // not depend on either.
    if (marker != nullptr && gfx.currentCamera != nullptr) {
        // The renderer keeps pointers to the matrices it was given: they outlive the draw.
        static Matrix4f model;
        static Matrix4f modelView;
        model.makeSRT(Vector3f{kMarkerScale, kMarkerScale, kMarkerScale}, Vector3f{}, origin());
        gfx.calcModelView(model, modelView);
        gfx.setColour(kMarkerTint);
        marker->updateAnim(gfx, modelView);
        marker->draw(gfx, *gfx.currentCamera);
    }
    if (genArea != nullptr) genArea->drawMarker(gfx, *this);
    if (genObject != nullptr) genObject->drawMarker(gfx, *this);
    if (genType != nullptr) genType->drawMarker(gfx, *this);
}

void BombRespawnList::update(float dt) {
    const float respawn = gHooks.bombRespawnSeconds != nullptr ? gHooks.bombRespawnSeconds() : 0.0f;
    // A setting under one second counts as off: waiting bombs are dropped without being born.
    if (respawn < 1.0f) {
        count = 0;
        return;
    }
    for (int i = 0; i < count;) {
        entries[i].elapsed += dt;
        if (entries[i].elapsed < respawn) {
            ++i;
            continue;
        }
        // Copied first, because the last entry is moved into this slot. The index stays put so the
        // moved entry also gets its time step: if entry 0 of 3 is due, entry 2 takes its place and
        // is looked at next.
        const Entry due = entries[i];
        entries[i] = entries[--count];
        // The entry is already removed at this point, so a birth that fails is not tried again.
        if (due.generator->genObject != nullptr && due.generator->genType != nullptr) {
            due.generator->birthOne(&due.position);
        }
    }
}

GeneratorMgr::GeneratorMgr(const char* name) : Node(name) {
    // Tested before makeFactory, which returns an existing table as well as a new one. Members are
    // registered only by the manager that creates the table, so later managers do not add them
    // twice.
    if (GenObjectFactory::factory == nullptr) {
        makeFactory<GenObjectFactory>()->registerMember(GenObjectBudl::factoryMember());
    }
    if (GenTypeFactory::factory == nullptr) {
        GenTypeFactory* types = makeFactory<GenTypeFactory>();
        types->registerMember(GenTypeOne::factoryMember());
        types->registerMember(GenTypeAtOnce::factoryMember());
        types->registerMember(GenTypeInitRand::factoryMember());
    }
    if (GenAreaFactory::factory == nullptr) {
        GenAreaFactory* areas = makeFactory<GenAreaFactory>();
        areas->registerMember(GenAreaPoint::factoryMember());
        areas->registerMember(GenAreaCircle::factoryMember());
    }
}

// Drops the pointers without freeing anything. A table pointer left non-null would make the next
// manager skip its registration.
void forgetGenFactories() {
    GenObjectFactory::factory = nullptr;
    GenTypeFactory::factory = nullptr;
    GenAreaFactory::factory = nullptr;
}

void GeneratorMgr::clear() {
    // Empties this manager's list only; the global list is not touched.
    generators = nullptr;
    generatorCount = 0;
}

void GeneratorMgr::read(Stream& stream, bool skipStartPosition) {
    gBombs.clear();
    clear();
    readVersion = FourCharId{readReversedWord(stream)};
    if (readVersion != FourCharId{"v0.0"}) kLog.print("OLD VERSION !!!! %x\n", readVersion.value);
    startPosition.read(stream);
    // Only v0.1 carries the angle. For other versions startAngle keeps its value, 0 in a new
    // manager.
    if (readVersion == FourCharId{"v0.1"}) startAngle = stream.readFloat();
    if (!skipStartPosition) {
        const float facing = startAngle / kDegreesPerHalfTurn * kPi;
        // A missing hook or captain is only logged, and the records are still read.
        if (gHooks.placeFirstCaptain == nullptr || !gHooks.placeFirstCaptain(startPosition, facing)) {
            kLog.print("@@@@@@@@@ SET STARTPOS NAVI FAIL !!!!!!!!!!!!!!!\n");
        }
    }
    // Unsigned, so a negative count turns into a huge one and fails the limit below: -1 becomes
    // 4294967295.
    const auto count = static_cast<std::uint32_t>(stream.readInt());
    const int pending = stream.getPending();
    // A record takes at least one byte, so a count above the bytes left cannot be genuine. The
    // sign of pending is tested before its cast, which would hide it.
    if (count > kMaxGenerators || pending < 0 || count > static_cast<std::uint32_t>(pending)) {
        kLog.print("Invalid generator count %d (only %d bytes remain)\n", static_cast<int>(count), pending);
        generatorCount = 0;
        return;
    }
    generatorCount = static_cast<int>(count);
    Generator* last = nullptr;
    int read = 0;
    for (; read < generatorCount; ++read) {
        if (stream.getPending() <= 0) break;
        auto* generator = newOnGameHeap<Generator>();
        generator->manager = this;
        generator->read(stream);
        // Links both ways in file order, so walking from generators visits the records as they
        // were stored.
        generator->prevGenerator = last;
        if (last != nullptr) {
            last->nextGenerator = generator;
        } else {
            generators = generator;
        }
        last = generator;
        addToGlobalGeneratorList(*generator);
    }
    if (read < generatorCount) {
        // A file cut short: the records it lacks would only be empty generators.
        std::fprintf(stderr, "[PC Generator] %s: file ends after %d of %d generators\n", nameOr(name), read,
                     generatorCount);
        // Brings the count back in line with the list that was actually built.
        generatorCount = read;
    }
    int recognised = 0;
    for (Generator* g = generators; g != nullptr; g = g->nextGenerator) recognised += g->isRecognised() ? 1 : 0;
    std::fprintf(stderr, "[PC Generator] %s: read %d generators, %d fully recognised\n", nameOr(name), generatorCount,
                 recognised);
}

void GeneratorMgr::initialise() {
    gBombs.clear();
    int recognised = 0;
    int spawned = 0;
    for (Generator* g = generators; g != nullptr; g = g->nextGenerator) {
        if (g->isRecognised()) ++recognised;
        bool active = g->dayLimit == Generator::kNoDayLimit;
        if (!active) {
            kLog.print("CHECK EXPIRATION * DAYLIMIT = %d CURR DAY = %d\n", g->dayLimit, Generator::currentDay);
            active = g->dayLimit >= Generator::currentDay;
        }
        if (!active) {
            kLog.print("*** OK ! NOTHING IS MADE\n");
            // An expired generator must not keep a count read from the cache, since no creature
            // stands behind it.
            g->liveCount = 0;
            continue;
        }
        // Outside the cache a generator starts from zero and makes its full births. From the
        // cache, one without the revive flag makes none, while one with it enters initialise with
        // liveCount intact, because that is the number to bring back.
        if (!GenBase::cacheFlag) {
            g->liveCount = 0;
            g->initialise();
        } else if ((g->generatorFlags & Generator::kReviveByInterval) == 0) {
            g->liveCount = 0;
            continue;
        } else {
            g->initialise();
        }
        spawned += g->liveCount;
    }
    std::fprintf(stderr, "[PC Generator] %s: initialised %d recognised generators, spawned %d creatures\n",
                 nameOr(name), recognised, spawned);
}

void GeneratorMgr::updateUseList() {
    for (Generator* g = generators; g != nullptr; g = g->nextGenerator) {
        if (g->dayLimit != Generator::kNoDayLimit) {
            kLog.print("CHECK EXPIRATION * DAYLIMIT = %d CURR DAY = %d\n", g->dayLimit, Generator::currentDay);
        }
        // Expired generators birth nothing, so their needs are left out; genObject is null when
        // the record's id was unknown or zero.
        if (g->isActiveToday() && g->genObject != nullptr) g->genObject->updateUseList(*g, 1);
    }
}

// Waiting bombs are not advanced here; BombRespawnList::update takes its own time step.
void GeneratorMgr::update() {
    for (Generator* g = generators; g != nullptr; g = g->nextGenerator) g->update();
}

void GeneratorMgr::render(Graphics& gfx) {
    // The showMarkers switch is tested inside each generator's render.
    for (Generator* g = generators; g != nullptr; g = g->nextGenerator) g->render(gfx);
}
