// Reading a cinematic file and the scene files it names.
#include "game/screens/cine_player.h"

#include <cstdarg>
#include <cstdio>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/animator.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

namespace {

constexpr float kSceneFov = 60.0f;  // a scene camera's start
constexpr float kSceneNear = 1.0f;
constexpr float kSceneFar = 15000.0f;
// Counts beyond this are not data a scene file can mean; they are refused rather than allocated.
constexpr int kMaxRecords = 4096;

// Takes exactly one token. A token that is not a number yields 0, because sscanf then leaves the
// value untouched.
int readInt(TextTokenizer& text) {
    int value = 0;
    std::sscanf(text.readToken(), "%d", &value);
    return value;
}

// The end of the file counts as the end of a block too, so a block whose closing brace is missing
// cannot keep a reader looping.
bool blockEnds(TextTokenizer& text) { return text.atEnd() || text.isBlockEnd(); }

void closeBlock(TextTokenizer& text) {
    if (!text.atEnd()) text.readToken();
}

// The position of a scene in this list is the number by which the cuts name it. Each scene sits
// behind its own pointer, so its address holds when the list grows; its cameras and lights rely on
// that address.
void readScenes(TextTokenizer& text, CinePlayer& cine) {
    text.readToken();  // "{"
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("scene")) {
            auto scene = ambrel::makeHeapUnique<SceneData>();
            scene->name = text.readToken();
            cine.scenes.push_back(std::move(scene));
        }
    }
    closeBlock(text);
}

// A "shape" opens a new object, and the "bundle" and "anims" paths that follow go to the latest
// one.
void readActors(TextTokenizer& text, CinePlayer& cine) {
    text.readToken();  // "{"
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("shape")) {
            cine.shapes.emplace_back();
            cine.shapes.back().name = text.readToken();
        } else if (text.isToken("bundle") || text.isToken("anims")) {
            // Decided before the path is read, since reading it replaces the token that isToken
            // compares.
            const bool bundle = text.isToken("bundle");
            const char* value = text.readToken();
            // A path before any shape has nothing to belong to.
            if (!cine.shapes.empty()) (bundle ? cine.shapes.back().bundle : cine.shapes.back().anims) = value;
        }
    }
    closeBlock(text);
}

// The count decides how many events are read, not the closing brace, so it has to match the
// entries in the block. Without a cut the numbers are still consumed, which keeps the reader in
// step with the text.
void readKeys(TextTokenizer& text, SceneCut* cut) {
    const int count = readInt(text);
    text.readToken();  // "{"
    for (int i = 0; i < count && !text.atEnd(); ++i) {
        CutEvent event;
        event.kind = static_cast<std::uint16_t>(readInt(text));
        // Only the low eight bits are kept here and in the next field, so 300 would be stored as
        // 44.
        event.first = static_cast<std::uint8_t>(readInt(text));
        event.second = static_cast<std::uint8_t>(readInt(text));
        event.frame = readInt(text);
        if (cut != nullptr) cut->events.push_back(event);
    }
    closeBlock(text);
}

// Works as a small state machine: each statement applies to the latest cut or actor, and is read
// but dropped when there is none. Scenes and shapes are looked up while reading, so the file has
// to list them before its cuts.
void readCuts(TextTokenizer& text, CinePlayer& cine) {
    text.readToken();  // "{"
    SceneCut* cut = nullptr;
    ActorInstance* actor = nullptr;
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("cut")) {
            SceneCut next;
            next.sceneNumber = readInt(text);
            next.start = readInt(text);
            next.end = readInt(text);
            // With two scenes, number 1 selects scene 1, while number 2 gives -1 and remains
            // visible in sceneNumber.
            const bool known = next.sceneNumber >= 0 && next.sceneNumber < int(cine.scenes.size());
            next.scene = known ? next.sceneNumber : -1;
            cine.cuts.push_back(std::move(next));
            cut = &cine.cuts.back();
            // Otherwise an "acflags" or "anim" standing before the new cut's first actor would
            // change the last actor of the cut before it.
            actor = nullptr;
        } else if (text.isToken("flags")) {
            const int value = readInt(text);
            if (cut != nullptr) cut->flags = static_cast<std::uint32_t>(value);
        } else if (text.isToken("actor")) {
            const char* name = text.readToken();  // read before the next token
            if (cut == nullptr) continue;         // an actor needs a cut
            ActorInstance added;
            added.name = name;
            added.owner = &cine;
            // The first shape of that name wins; an actor whose name matches no shape keeps -1.
            for (std::size_t i = 0; i < cine.shapes.size(); ++i) {
                if (cine.shapes[i].name == name) {
                    added.shape = int(i);
                    break;
                }
            }
            added.shapeInUse = added.shape;
            cut->actors.push_back(std::move(added));
            actor = &cut->actors.back();
        } else if (text.isToken("acflags")) {
            const int value = readInt(text);
            if (actor != nullptr) actor->flags = static_cast<std::uint32_t>(value);
        } else if (text.isToken("anim")) {
            const int x = readInt(text);
            const int y = readInt(text);
            if (actor != nullptr) {
                // Only the two middle entries are replaced: "anim 4 7" turns the default 0, 1, -1,
                // 0 into 0, 4, 7, 0.
                actor->anim[1] = x;
                actor->anim[2] = y;
            }
        } else if (text.isToken("keys")) {
            readKeys(text, cut);
        }
    }
    closeBlock(text);
}

// "numcameras n" and "numDifLights n": n records numbered 0 .. n-1 that point to the scene.
void makeCameras(SceneData& scene, int n) {
    // Replaces whatever records exist, so the count has to be read before the table that fills
    // their tracks.
    scene.cameras.assign(std::size_t(n), SceneCamera{});
    for (SceneCamera& camera : scene.cameras) {
        camera.scene = &scene;
        camera.camera.fov = kSceneFov;
        camera.camera.vNear = kSceneNear;
        camera.camera.vFar = kSceneFar;
    }
}

void makeLights(SceneData& scene, int n) {
    scene.lights.assign(std::size_t(n), SceneLight{});
    for (SceneLight& light : scene.lights) {
        light.scene = &scene;
        light.light.refDistance = SceneLight::kRefDistance;
    }
}

// A count of 4096 is accepted, while 4097 or -1 gives 0. The scene then has no such records, and
// readTable drops their tracks.
int countOf(TextTokenizer& text) {
    const int n = readInt(text);
    return n < 0 || n > kMaxRecords ? 0 : n;
}

void readInfo(TextTokenizer& text, SceneData& scene) {
    text.readToken();  // "{"
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("numframes")) {
            scene.frameCount = readInt(text);
        } else if (text.isToken("numcameras")) {
            makeCameras(scene, countOf(text));
        } else if (text.isToken("numDifLights")) {
            makeLights(scene, countOf(text));
        } else {
            // Drops the rest of the line, so the values of an unknown statement are never taken
            // for keywords.
            text.skipLine();
        }
    }
    closeBlock(text);
}

// A track statement: key count, first index and layout.
void readTrack(TextTokenizer& text, AnimParam* track) {
    // All three numbers are consumed even without a target, so that the next token is again a
    // keyword.
    AnimParam read;
    read.count = readInt(text);
    read.offset = readInt(text);
    read.tangentMode = readInt(text);
    if (track != nullptr) *track = read;
}

// The place of a name is the channel it fills: "cam_twist" is entry 6 and goes to channels[6].
// Reordering the names would send tracks to other channels. The light names below work the same
// way.
constexpr const char* kCameraTracks[SceneCamera::kChannelCount] = {"cam_pos_x", "cam_pos_y", "cam_pos_z", "cam_lat_x",
                                                                   "cam_lat_y", "cam_lat_z", "cam_twist", "cam_fovy",
                                                                   "cam_near",  "cam_far"};
constexpr const char* kLightTracks[SceneLight::kChannelCount] = {
    "light_pos_x", "light_pos_y", "light_pos_z", "light_r_param", "light_g_param", "light_b_param", "light_visible"};

// A camera or light table: "index i" selects a record; an index outside the records selects none,
// and the tracks after it are read and dropped.
template <typename Record, int N>
void readTable(TextTokenizer& text, ambrel::HeapVector<Record>& records, const char* const (&names)[N]) {
    text.readToken();  // "{"
    int selected = -1;
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("index")) {
            selected = readInt(text);
            // With three records, 0 to 2 are valid and 3 selects none.
            if (selected < 0 || selected >= int(records.size())) selected = -1;
            continue;
        }
        if (text.isToken("name")) {
            // The name itself is consumed unused, so that a record called "index", say, is not
            // read as a statement.
            text.readToken();
            continue;
        }
        for (int c = 0; c < N; ++c) {
            if (!text.isToken(names[c])) continue;
            readTrack(text, selected >= 0 ? &records[std::size_t(selected)].channels[c] : nullptr);
            break;
        }
    }
    closeBlock(text);
}

// Passes over a section up to and including its first closing brace, or to the end of the file if
// there is none.
void skipBlock(TextTokenizer& text) {
    while (!text.atEnd()) {
        if (text.isBlockEnd()) {
            text.readToken();
            return;
        }
        text.readToken();
    }
}

// Sections are handled in file order, so the info section has to precede the camera and light
// tables: it creates the records they fill. Value sections and track tables are independent of
// each other here.
void readSceneFile(SceneData& scene) {
    Stream* file = gsys->openFile(scene.name.c_str(), true, true);
    // A scene file that cannot be opened leaves the scene in the list without cameras or lights,
    // so the numbers of the other scenes do not shift.
    if (file == nullptr) return;
    TextTokenizer text(*file);
    while (!text.atEnd()) {
        text.readToken();
        if (text.isToken("<SCENE_KEY_ANM_INFO>")) {
            readInfo(text, scene);
        } else if (text.isToken("<KEY_CAMERA_ANM>")) {
            scene.cameraTable.read(text);
            // Points into the scene itself, so a SceneData must not be moved to another address
            // after this.
            scene.cameraValues = &scene.cameraTable;
        } else if (text.isToken("<KEY_CAMERA_TABLE>")) {
            readTable(text, scene.cameras, kCameraTracks);
        } else if (text.isToken("<KEY_DIFFUSE_LIGHT_ANM>")) {
            scene.lightTable.read(text);
            scene.lightValues = &scene.lightTable;
        } else if (text.isToken("<KEY_DIFFUSE_LIGHT_TABLE>")) {
            readTable(text, scene.lights, kLightTracks);
        } else {
            skipBlock(text);
        }
    }
    file->close();
}

}  // namespace

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// Animator type, which the header only declares.
ActorInstance::ActorInstance() = default;
ActorInstance::~ActorInstance() = default;
ActorInstance::ActorInstance(ActorInstance&&) noexcept = default;
ActorInstance& ActorInstance::operator=(ActorInstance&&) noexcept = default;

CinePlayer::CinePlayer() : placement(Graphics::kIdentity) {}
CinePlayer::~CinePlayer() = default;
// The members first get their defaults, then the assignment takes over the other player's state
// and corrects the actors' owner pointers.
CinePlayer::CinePlayer(CinePlayer&& other) noexcept { *this = std::move(other); }
// Written out by hand because of the owner pointers, so a field added to the class must be added
// here as well. The source gives up its lists but keeps its indices; it should only be destroyed
// or assigned to afterwards.
CinePlayer& CinePlayer::operator=(CinePlayer&& other) noexcept {
    flags = other.flags;
    type = other.type;
    placement = other.placement;
    creature = other.creature;
    scenes = std::move(other.scenes);
    currentScene = other.currentScene;
    shapes = std::move(other.shapes);
    cuts = std::move(other.cuts);
    currentCut = other.currentCut;
    previousCut = other.previousCut;
    cutMode = other.cutMode;
    cutStart = other.cutStart;
    frameRate = other.frameRate;
    framesPlayed = other.framesPlayed;
    currentFrame = other.currentFrame;
    lastEventFrame = other.lastEventFrame;
    totalFrames = other.totalFrames;
    skipMode = other.skipMode;
    blend = other.blend;
    gameEvents = other.gameEvents;
    mask = other.mask;
    movieFrame = other.movieFrame;
    // The actors point to the player that holds them.
    for (SceneCut& cut : cuts) {
        // readCuts stored the address of the player being read into, which after a move is no
        // longer the one that holds these actors.
        for (ActorInstance& actor : cut.actors) actor.owner = this;
    }
    return *this;
}

// Runs in a fixed order: the cinematic file gives the names, then the scene files and shapes are
// loaded by those names, then the length is summed and the starting scene is set up. A null path
// stops after the reset, with empty lists and the clock at 0.
void CinePlayer::loadScene(const char* path) {
    scenes.clear();
    shapes.clear();
    cuts.clear();
    currentScene = -1;
    frameRate = kFrameRate;
    framesPlayed = 0.0f;
    totalFrames = 0;
    if (path == nullptr) return;
    if (Stream* file = gsys->openFile(path, true, true)) {
        TextTokenizer text(*file);
        while (!text.atEnd()) {
            text.readToken();
            if (text.isToken("type")) {
                type = readInt(text);
            } else if (text.isToken("flags")) {
                flags = static_cast<std::uint32_t>(readInt(text));
            } else if (text.isToken("addScene")) {
                readScenes(text, *this);
            } else if (text.isToken("addActor")) {
                readActors(text, *this);
            } else if (text.isToken("addCut")) {
                readCuts(text, *this);
            }
        }
        file->close();
    }
    // Done once the whole cinematic file is read and closed, so only one of these files is open at
    // a time.
    for (auto& scene : scenes) readSceneFile(*scene);

    for (CineShapeObject& object : shapes) {
        object.context.speed = kFrameRate;
        object.shape = gsys->loadShape(object.name.c_str(), true);
        // An animation manager is made for a loaded shape, so a shape that failed to load leaves
        // animMgr null even if the file names a list.
        if (object.shape != nullptr && !object.anims.empty()) {
            object.animMgr = ambrel::heapObject<AnimMgr>(object.shape, object.anims.c_str(),
                                                         object.bundle.empty() ? nullptr : object.bundle.c_str());
            object.animMgr->name = object.anims.c_str();  // the manager is named after its list
        }
    }
    // Lengths are distances between start and end, whichever is larger: cuts from 0 to 90 and from
    // 100 to 40 add up to 90 + 60 = 150 frames.
    for (const SceneCut& cut : cuts) totalFrames += cut.length();
    // An empty cinematic stands at -1.
    if (float(totalFrames) <= framesPlayed) framesPlayed = float(totalFrames) - 1.0f;
    // The last scene of the list becomes current, index 2 of three, and -1 marks an empty list,
    // for which scene() returns null.
    currentScene = scenes.empty() ? -1 : int(scenes.size()) - 1;
    if (SceneData* current = scene()) {
        const Matrix4f& identity = Graphics::kIdentity;
        for (SceneCamera& camera : current->cameras) {
            // Cleared before the update below, so that this first pose is computed with no blend
            // weight. The other scenes' cameras and lights are not updated during loading.
            camera.blendWeight = 0.0f;
            camera.update(0.0f, identity);
        }
        for (SceneLight& light : current->lights) light.update(0.0f);
    }
}

// Hands its argument list on to the log's vprint. The format attribute on the declaration lets the
// compiler check each call's arguments against its format string.
void cinePlayerPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ambrel::ModuleLog{"CinePlayer"}.vprint(format, args);
    va_end(args);
}

}  // namespace zen
