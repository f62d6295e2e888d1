#pragma once
// The synthetic "assets/" folders of the test tooling: per profile the files the game opens,
// written with the data writers of tests/support. Each profile holds the one below it:
// boot (start-up, the application object, the logo and the title screen a run reaches without
// input), title (boot and what the title leads to: the attract movie, the file select), day
// (title and a one-player day on one stage), boss (day, the bosses' data and one stage per boss
// generator kind). The hd profile is the day's with captain and Budlet shapes whose twelve joints
// carry the standard joint names, and HD model files under "Load/Models" beside the assets.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maplib/campaign/campaign.h"
#include "maplib/document/map_doc.h"
#include "tests/support/gen_file_writer.h"

namespace ambrel::test {

// Models: the model maker's game folder, the hd profile with a 12-joint "walk" in the Budlets'
// animation bundle.
enum class AssetProfile { Boot, Title, Day, Boss, Hd, Models };

// How the game reads a file, so a test can read it back with the game's own reader.
enum class AssetFormat {
    Texture,             // .bti / .txe through System::loadTexture
    Bundle,              // .bun through System::loadBundle
    ArchiveIndex,        // .dir through System::loadArchive with the archive of the same name
    Archive,             // .arc, opened by the disc layer itself
    Parameters,          // parameter record lists
    Model,               // .mod
    AnimationBundle,     // .anm: a bundle of animations read into the model of the same name
    AnimationList,       // an animation manager's list (budls/animMgr.bin)
    PelletRecords,       // the pellet manager's files: a count, then that many records
    KeyMasks,            // the key configuration: six button masks
    CameraParameters,    // camera/camepara.bin: version, CAMERA_SWITCH and the camera's floats
    StageList,           // stages/stages.ini
    StageScene,          // stages/<stage>.ini
    Generator,           // .gen
    Layout,              // .blo through Q2DScreen
    SequenceArchive,     // SndData/Seqs/budlseq.arc, read by the sound start-up
    WaveArchive,         // SndData/Banks/*.aw: wave data for audio memory
    BankContainer,       // SndData/Banks/budlbank.bx
    StreamFile,          // SndData/*.stx: streamed music
    Cinematic,           // cinemas/*.cin
    CinematicScene,      // the scene files a cinematic names
    Video,               // MovieData/*.h4m, beside the data folder
    ParticleDefinition,  // effects/pcr/*.pcr through the particle loader
    TextSettings,        // text blocks a section reads for its settings (cinemas/opening.ini)
    TekiParameters,      // tekipara/<kind>.bin: an enemy kind's parameter file
    CustomMap,           // a custom map's map.json, read by the game's map loader
    HdModel,             // an HD model file (.ahm) under "Load/Models", read by ambrel::loadAhm
    SourceModel,         // a model the model maker imports (skinned glTF and FBX figures), beside the game's folder
};

struct RequiredAsset {
    AssetProfile profile;  // the first profile that needs it (Hd, Models: that profile's own rows only)
    const char* path;      // below the assets folder
    AssetFormat format;
    std::vector<std::uint8_t> (*write)();
};

// The one table of required paths, in the order the game opens them.
const std::vector<RequiredAsset>& requiredAssets();

// The files of a profile: its own rows and those of the profiles below it; for hd, the day's
// rows with hd's own in place of the day's of the same path; for models, hd's with its own in
// place of those of the same path.
std::vector<const RequiredAsset*> assetsOf(AssetProfile profile);

// The HD model kinds the hd profile installs (the captains, the three Budlet colours, leaf, bud and
// flower, the two Grumpets) and the colour of their texture.
inline constexpr int kHdProfileKinds[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
inline constexpr std::array<std::uint8_t, 3> kHdModelColour{120, 255, 160};

std::optional<AssetProfile> assetProfileNamed(std::string_view name);
const char* assetProfileName(AssetProfile profile);
// The scenario stage (its scene file below "dataDir/") the program checks play a pad script on, so
// that the script meets what it works on; null: the stage its profile lists.
const char* padScriptStage(std::string_view script);

// Writes every file of the profile below `assetsDir`; on failure names the file that could not
// be written and stops.
bool writeAssetProfile(AssetProfile profile, const std::string& assetsDir, std::string* failedPath = nullptr);
// Writes the files of any list the same way.
bool writeAssets(const std::vector<const RequiredAsset*>& assets, const std::string& assetsDir,
                 std::string* failedPath = nullptr);

// The base stage custom maps build on in the day profile (the model and the scene stages/chal0.ini
// they take their light from), written alone below `assetsDir`.
inline constexpr const char* kCustomMapBaseModel = "courses/vsbase/vsbase.mod";
bool writeCustomMapBaseStage(const std::string& assetsDir);
// A versus map on that base stage: the new map's layout with its ground and every material on the
// base model (the day profile's maps/vs-arena/map.json).
ambrel::MapDoc customArenaMapDoc();
// The built-in arena installed in a game folder (maps/vs/vevoza_vaduv/map.json, the arena map
// above) with the base stage below its assets folder: the versus arena then builds.
bool writeBuildableArena(const std::string& gameDir);
// A mission map for one or two players on that base stage, to be survived.
ambrel::MapDoc customMissionMapDoc();
// That mission, won two seconds into its day by its one trigger.
ambrel::MapDoc wonMissionMapDoc();
// The mission id whose listed map also turns the cameras to its red Onion one second into the day,
// for a second, and is won four seconds in.
inline constexpr const char* kFocusMissionMap = "focus";
// The mission a pad script lists: that won mission (the focus mission for its id) as
// <folder>/user/maps/<id>/map.json; `path` takes the file's path.
bool writeListedMissionMap(const std::string& folder, const std::string& id, std::string& path);
// The campaign a pad script lists, as <folder>/user/campaigns/<id>/: zone "meadow", where it
// starts, and "cave", which opens once meadow is completed. Meadow's day ends two seconds in, and
// a yellow Onion lies buried 100 from the captain there. `path` takes the folder's path.
bool writeListedCampaign(const std::string& folder, const std::string& id, std::string& path);
// A campaign folder: its campaign.json and, for each zone of the document in order, the zone's
// map (zones/<id>/map.json).
bool writeCampaignFolder(const std::string& folder, const ambrel::Campaign& campaign,
                         const std::vector<ambrel::MapDoc>& zoneMaps);

// The first game's disc image (USA, revision 1) holding the profile's files, and the second
// game's image (USA) holding the files its installation requires.
std::vector<std::uint8_t> firstGameDiscImage(AssetProfile profile);
std::vector<std::uint8_t> secondGameDiscImage();

// The stage the day profile plays: its scene file and its generator folder, below "dataDir/".
constexpr const char* kDayStageScene = "stages/practice.ini";
constexpr const char* kDayStageMap = "courses/practice/practice.mod";

// A stage of the day profile over the practice ground with the day's start and no generator: the
// captain-only scripts walk there, where none of the day's creatures meets the captain.
constexpr const char* kQuietStageScene = "stages/quiet.ini";
// The scenario stages: the day's party at its start with only what one script works on, where
// the day places it: the frog and the second family's arc before the start, the bridge, the
// pebble patch, the arc alone, the pellets and the ship.
constexpr const char* kFightStageScene = "stages/fight.ini";
// On the bridge stage the party is three followers of one colour, with no free Budlets by the start.
constexpr const char* kBridgeStageScene = "stages/bridge.ini";
// The bridge stage with its bridge nearer the start, stages of no work (one hit builds one, one
// bite fells it) and a kabekuiA hidden beyond its far end, out of the captain's sight.
constexpr const char* kBridgeEaterStageScene = "stages/bridge-eater.ini";
constexpr const char* kPebblesStageScene = "stages/pebbles.ini";
// The party's stage with its Onion far off and the sprouts beyond the captain's reach but inside
// the whistle's circle.
constexpr const char* kWhistleStageScene = "stages/whistle.ini";
constexpr const char* kArcStageScene = "stages/arc.ini";  // the second family's arc alone
constexpr const char* kArcStageMap = "courses/arc/arc.mod";
// The lone dororo on the arc's ground with every way point of its default group switched off.
constexpr const char* kClosedWayStageScene = "stages/lone-dororo-closed.ini";
constexpr const char* kClosedWayStageMap = "courses/closed-way/closed-way.mod";
// The lone mar where the `attack-arc` throws come down, a wall 300 high across the ground at x 200
// between it and the start.
constexpr const char* kMarWallStageScene = "stages/lone-mar-walled.ini";
constexpr const char* kMarWallStageMap = "courses/mar-wall/mar-wall.mod";
constexpr float kMarWallX = 200.0f;
constexpr const char* kCarryStageScene = "stages/carry.ini";  // the day's pellets and ship
// The carry stage's red Onion found by the start and a fixed all-red party, with no pellet and no
// ship: nothing is carried home, so no first-delivery scene opens while the captain works its window.
constexpr const char* kOnionStageScene = "stages/onion.ini";
// The day's start with the ship and, 15 ahead of the captain, the main engine lying on the ground:
// nothing else, so the captain's action button hands the part over.
constexpr const char* kHandOverStageScene = "stages/handover.ini";
// The day's party with the frog by the start and nothing else, the red Onion found beside them.
constexpr const char* kFrogStageScene = "stages/frog.ini";
// The day's party with the red Onion found by the start and a pellet on a ledge 30 high beside
// them, its top smaller than the pellet: its carriers stand below and jump up to it.
constexpr const char* kLedgeStageScene = "stages/ledge.ini";
constexpr const char* kLedgeStageMap = "courses/ledge/ledge.mod";
constexpr const char* kLedgePellet = "pb01";
// One kind of the second family alone where the `attack-arc` throws come down, with the party.
struct LoneKindStage {
    int kind;
    const char* name;
    const char* scene;
};
constexpr LoneKindStage kLoneKindStages[] = {
    {15, "tank", "stages/lone-tank.ini"},         {16, "mar", "stages/lone-mar.ini"},
    {17, "beatle", "stages/lone-beatle.ini"},     {18, "kabekuiA", "stages/lone-kabekuiA.ini"},
    {19, "kabekuiB", "stages/lone-kabekuiB.ini"}, {20, "kabekuiC", "stages/lone-kabekuiC.ini"},
    {22, "dororo", "stages/lone-dororo.ini"},     {23, "hibaA", "stages/lone-hibaA.ini"},
    {24, "miurin", "stages/lone-miurin.ini"},     {25, "otama", "stages/lone-otama.ini"},
};
// The lock stage: the day's start, the party, and a palm in front of it under the captain's first cursor.
constexpr const char* kLockStageScene = "stages/lock.ini";
// The pole stage: the day's party and the day's pole far north-east of the start.
constexpr const char* kPoleStageScene = "stages/pole.ini";
// The big party stage: the day's start with 150 blue Budlets in the captain's party (the creature
// limit set above them).
constexpr const char* kBigPartyStageScene = "stages/big-party.ini";
// The slider stage: the day's start and a board slider across the captain's way east of it, which
// waits for one rider.
constexpr const char* kSliderStageScene = "stages/slider.ini";
// The sluice stage: the day's party and a soft sluice gate of three stages east of the start,
// which the party breaks with its bare hands.
constexpr const char* kSluiceStageScene = "stages/sluice.ini";
// The bomb stage: three yellow followers and a bomb store east of the start on the way the `bomb`
// script walks.
constexpr const char* kBombStageScene = "stages/bomb.ini";
// The day's party with the day's hinder rock alone, where the day places it west of the start.
constexpr const char* kRockStageScene = "stages/rock.ini";
// The hazards stage: the day's party at its start beside a river (water ground) east of it.
constexpr const char* kHazardsStageScene = "stages/hazards.ini";
constexpr const char* kHazardsStageMap = "courses/hazards/hazards.mod";

// The boss profile's stages, one per generator kind 0..9: the scene file and the generator
// folder below "dataDir/"; the stage list names the practice stage, so a test that meets a boss
// writes a stage list naming that stage's scene.
constexpr int kBossGeneratorKinds = 10;
constexpr GenVector kBossStageStart = {50.0f, 0.0f, 20.0f};
constexpr int kBossStagePomColour = 1;  // the red Onion, found from the start
constexpr int kPomBossKind = 5;         // the boss generator kind of the Pom
const char* bossStageScene(int kind);
const char* bossStageFolder(int kind);
GenVector bossStageBossPosition(int kind);

}  // namespace ambrel::test
