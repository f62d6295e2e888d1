/*
 * Names, bounds and fills the numeric parameters of the enemy kinds and reads them from a stream.
 * Two common tables cover the entries that all kinds share; a kind class adds its own entries
 * behind them, with defaults. The constructor sets up the common part, applyKindClass lays the
 * kind's values on top, and createForKind picks the class to build by number. read then replaces
 * values according to the stream's version, so defaults must be in place before it runs: entries
 * an older layout lacks keep them or get a fixed value. Tables, counts and stream layouts share
 * one numbering and must change together.
 */
#include "game/enemies/teki_parameters.h"

#include <array>
#include <new>
#include <span>
#include <utility>

#include "game/enemies/yai_parameters.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"tekiparameters"};

using IntNames = ParaDescriptor<int>;
using FloatNames = ParaDescriptor<float>;

// The place in this table is the entry's index, so moving a line changes which value the name
// labels. The two numbers are the lowest and highest value, not a default. SPAWN_TYPE is the one
// entry that may go below zero, to -1.
constexpr IntNames kCommonInts[TekiParameters::kCommonIntCount] = {
    {"CORPSE_TYPE", 0, 1},
    {"SHADOW_TYPE", 0, 1},
    {"CULLING_TYPE", 0, 1},
    {"SPAWN_TYPE", -1, 34},
    {"SPAWN_COUNT", 0, 100},
    {"ANIMATION_TYPE", 0, 1},
    {"死体:CARCASS_SIZE", 0, 2},
    {"MODEL_TYPE", 0, 1},
    {"LIGHT_TYPE", 0, 1},
    {"SWALLOW_COUNT", 0, 200},
    {"FLICK_BUDL_COUNT_1", 0, 200},
    {"FLICK_BUDL_COUNT_2", 0, 200},
    {"FLICK_BUDL_COUNT_3", 0, 200},
    {"FLICK_DAMAGE_COUNT_1", 0, 100},
    {"FLICK_DAMAGE_COUNT_2", 0, 100},
    {"FLICK_DAMAGE_COUNT_3", 0, 100},
    {"FLICK_DAMAGE_COUNT_4", 0, 100},
    {"SPAWN_PELLET_SCALE_OFF", 0, 1},
    {"SPAWN_PELLET_FORWARD", 0, 1},
    {"IPARA_RESERVED_1", 0, 100},
};

// LIFE is entry 0 and the last reserved one is 49, so a class's own floats begin at 50. Angles
// come in two units, as the bounds show: TURN_VELOCITY ends at pi, TRACE_ANGLE at 360.
constexpr FloatNames kCommonFloats[TekiParameters::kCommonFloatCount] = {
    {"LIFE", 1.0f, 100000.0f},
    {"SCALE", 0.0f, 100.0f},
    {"WEIGHT", 0.0f, 10000.0f},
    {"WALK_VELOCITY", 0.0f, 1000.0f},
    {"RUN_VELOCITY", 0.0f, 1000.0f},
    {"TURN_VELOCITY", 0.0f, 3.1415927f},
    {"VISIBLE_RANGE", 0.0f, 10000.0f},
    {"VISIBLE_ANGLE", 0.0f, 10000.0f},
    {"ATTACKABLE_RANGE", 0.0f, 10000.0f},
    {"ATTACKABLE_ANGLE", 0.0f, 10000.0f},
    {"ATTACK_RANGE", 1.0f, 1000.0f},
    {"ATTACK_HIT_RANGE", 0.0f, 1000.0f},
    {"ATTACK_POWER", 0.0f, 1000.0f},
    {"ATTACK_WAIT_PERIOD", 0.0f, 100.0f},
    {"UNGUARDED_PERIOD", 0.0f, 100.0f},
    {"DANGER_TERRITORY_RANGE", 1.0f, 10000.0f},
    {"SAFETY_TERRITORY_RANGE", 1.0f, 10000.0f},
    {"LIFE_GAUGE_OFFSET", -100.0f, 500.0f},
    {"SHADOW_SIZE", 1.0f, 1000.0f},
    {"RIPPLE_SCALE", 0.0f, 10.0f},
    {"CORPSE_SIZE", 1.0f, 1000.0f},
    {"CORPSE_HEIGHT", 1.0f, 1000.0f},
    {"SPAWN_DISTANCE", 0.0f, 1000.0f},
    {"SPAWN_HEIGHT", 0.0f, 1000.0f},
    {"SPAWN_VELOCITY", 0.0f, 1000.0f},
    {"LIFE_PERIOD", 0.0f, 100.0f},
    {"MESSAGE_RANGE", 0.0f, 1000.0f},
    {"WARN_PERIOD", 0.0f, 100.0f},
    {"VISIBLE_HEIGHT", 0.0f, 1000.0f},
    {"FLIGHT_HEIGHT", 0.0f, 1000.0f},
    {"DAMAGE_MOTION_PERIOD", 0.0f, 1.0f},
    {"DAMAGE_MOTION_AMPLITUDE", 0.0f, 0.5f},
    {"FLICK_PROBABILITY", 0.0f, 1.0f},
    {"UPPER_FLICK_POWER", 0.0f, 1000.0f},
    {"LOWER_FLICK_POWER", 0.0f, 1000.0f},
    {"UPPER_ATTACK_POWER", 0.0f, 1000.0f},
    {"LOWER_ATTACK_POWER", 0.0f, 1000.0f},
    {"LIFE_RECOVER_RATE", 0.0f, 1.0f},
    {"TRACE_ANGLE", 0.0f, 360.0f},
    {"SPAWN_PELLET_VELOCITY_HORIZONTAL", 0.0f, 1000.0f},
    {"SPAWN_PELLET_VELOCITY_VERTICAL", 0.0f, 1000.0f},
    {"CORPSE_VELOCITY_HORIZONTAL", 0.0f, 1000.0f},
    {"CORPSE_VELOCITY_VERTICAL", 0.0f, 1000.0f},
    {"BOMB_DAMAGE_RATE", 0.0f, 100.0f},
    {"COLLISION_RADIUS", 0.0f, 64.0f},
    {"LOWER_RANGE", 0.0f, 1000.0f},
    {"FPARA_RESERVED_4", 0.0f, 1000.0f},
    {"FPARA_RESERVED_3", 0.0f, 1000.0f},
    {"FPARA_RESERVED_2", 0.0f, 1000.0f},
    {"FPARA_RESERVED_1", 0.0f, 1000.0f},
};

// An entry a kind class adds: index, name, range, default.
struct ExtraInt {
    // The index in the whole integer array, not the place in the class's table; own integers
    // therefore start at 20.
    int index;
    const char* name;
    // applyKindClass splits these up: the range goes into the name table, the value into the
    // parameters.
    int min, max, value;
};
struct ExtraFloat {
    // Numbered like the integers, but own floats start at 50.
    int index;
    const char* name;
    float min, max, value;
};

// 0 frog: TaiOtimotiParameters
constexpr ExtraInt kTaiOtimotiParametersInts[] = {{20, "READY_FOR_JUMP_LOOP_COUNT", 0, 10, 0}};
// Twelve entries, 50 to 61, which with the 50 common ones make the 62 floats in the frog's row of
// kKindClasses. Kind 33 has the same entries at the same indices with some other defaults.
constexpr ExtraFloat kTaiOtimotiParametersFloats[] = {{50, "DROP_VELOCITY", 0.0f, 1000.0f, 100.0f},
                                                      {51, "ATTACK_START_HEIGHT", 0.0f, 1000.0f, 60.0f},
                                                      {52, "WAITING_WASH_PERIOD", 0.0f, 100.0f, 6.0f},
                                                      {53, "WAITING_WASH_PROBABILITY", 0.0f, 1.0f, 0.3f},
                                                      {54, "WAITING_TURN_PERIOD", 0.0f, 100.0f, 4.0f},
                                                      {55, "WAITING_TURN_PROBABILITY", 0.0f, 1.0f, 0.6f},
                                                      {56, "IMPASSABLE_PERIOD", 0.0f, 30.0f, 4.0f},
                                                      {57, "IMPASSABLE_DISTANCE", 0.0f, 100.0f, 20.0f},
                                                      {58, "MISS_FUNCTION_MIN_COUNT", 0.0f, 100.0f, 3.0f},
                                                      {59, "MISS_FUNCTION_MAX_COUNT", 0.0f, 100.0f, 10.0f},
                                                      {60, "MISS_FUNCTION_MIN_PROBABILITY", 0.0f, 1.0f, 0.0f},
                                                      {61, "MISS_FUNCTION_MAX_PROBABILITY", 0.0f, 1.0f, 0.8f}};
// 1 iwagen: TaiIwagenParameters
constexpr ExtraFloat kTaiIwagenParametersFloats[] = {{50, "IWAGON_SCALE", 0.0f, 1.0f, 0.5f}};
// 2 iwagon: TaiIwagonParameters
// 3 ruzidi: TaiRuzidiParameters
constexpr ExtraInt kTaiRuzidiParametersInts[] = {{20, "SMASH_TYPE", 0, 1, 0}};
// Kinds 30 and 31 hold the same three entries at the same indices; their crying period is 10
// instead of 3.
constexpr ExtraFloat kTaiRuzidiParametersFloats[] = {{50, "PRESSED_PERIOD", 0.0f, 10.0f, 1.0f},
                                                     {51, "CRYING_PERIOD", 0.0f, 30.0f, 3.0f},
                                                     {52, "SMASH_DAMAGE", 0.0f, 10000.0f, 100.0f}};
// 4 swallow: TaiSwallowParameters
constexpr ExtraFloat kTaiSwallowParametersFloats[] = {{50, "NOTICE_DISTANCE", 0.0f, 1000.0f, 0.0f},
                                                      {51, "LOWER_DAMAGE_RATE", 0.0f, 1.0f, 0.25f},
                                                      {52, "LOWER_DAMAGE_COUNT_RATE", 0.0f, 1.0f, 0.2f},
                                                      {53, "TURN_VELOCITY_FUNCTION_MAX_COUNT", 0.0f, 100.0f, 20.0f},
                                                      {54, "TURN_VELOCITY_FUNCTION_MAX_RATE", 0.0f, 0.0f, 0.1f},
                                                      {55, "FLICK_LOWER_ANGLE", 0.0f, 360.0f, 360.0f}};
// 5 mizigen: TaiMizigenParameters
// 6 qurione: TaiMizinkoParameters
constexpr ExtraFloat kTaiMizinkoParametersFloats[] = {{50, "DROP_DISTANCE", 0.0f, 50.0f, 10.0f},
                                                      {51, "PATH_DISTANCE", 0.0f, 100.0f, 40.0f},
                                                      {52, "FLYING_AWAY_VELOCITY", 0.0f, 1000.0f, 200.0f},
                                                      {53, "FLYING_AWAY_ACCELERATION", 0.0f, 1000.0f, 100.0f},
                                                      {54, "FADE_PERIOD", 0.0f, 30.0f, 1.0f},
                                                      {55, "HIDING_PERIOD", 0.0f, 60.0f, 5.0f},
                                                      {56, "HIDING_PERIOD_RANDOM_RATE", 0.0f, 1.0f, 0.2f},
                                                      {57, "FLIGHT_HEIGHT_RANDOM_RATE", 0.0f, 1.0f, 0.2f},
                                                      {58, "FLIGHT_AMPLITUDE", 0.0f, 100.0f, 30.0f},
                                                      {59, "FLIGHT_AMPLITUDE_RANDOM_RATE", 0.0f, 1.0f, 0.2f},
                                                      {60, "ANGULAR_VELOCITY", 0.0f, 3.1415927f, 0.7853982f},
                                                      {61, "ANGULAR_VELOCITY_RANDOM_RATE", 0.0f, 1.0f, 0.3f},
                                                      {62, "CRY_PERIOD", 0.0f, 60.0f, 5.0f},
                                                      {63, "CRY_PERIOD_RANDOM_RATE", 0.0f, 1.0f, 0.3f}};
// 7 palm: TaiPalmParameters
constexpr ExtraFloat kTaiPalmParametersFloats[] = {{50, "CHANGING_COLOR_PERIOD", 0.0f, 3600.0f, 2.0f},
                                                   {51, "CHANGING_COLOR_PERIOD_RANDOM_RATE", 0.0f, 1.0f, 0.0f},
                                                   {52, "GROWING_PERIOD", 0.0f, 3600.0f, 1.0f}};
// 8 collec: TaiCollecParameters
constexpr ExtraInt kTaiCollecParametersInts[] = {{20, "CARRY_POWER", 0, 20, 2}};
// The falling rotation is in radians: the default 12.566371 is 4 pi, two full turns, and the limit
// 31.415928 is 10 pi, five turns.
constexpr ExtraFloat kTaiCollecParametersFloats[] = {{50, "BOUNCING_DAMAGE", 0.0f, 10000.0f, 4000.0f},
                                                     {51, "PRESSED_DAMAGE", 0.0f, 10000.0f, 400.0f},
                                                     {52, "GOING_UNDERGROUND_DISTANCE", 0.0f, 100.0f, 6.0f},
                                                     {53, "UNDERGROUND_PERIOD", 0.0f, 30.0f, 3.0f},
                                                     {54, "UNDERGROUND_PERIOD_RANDOM_RATE", 0.0f, 1.0f, 0.3f},
                                                     {55, "FALLING_ROTATION_VELOCITY", 0.0f, 31.415928f, 12.566371f},
                                                     {56, "DANGER_LIFE", 0.0f, 1000.0f, 0.0f},
                                                     {57, "RUNNING_AWAY_PERIOD", 0.0f, 30.0f, 6.0f},
                                                     {58, "IMPASSABLE_PERIOD", 0.0f, 30.0f, 8.0f},
                                                     {59, "IMPASSABLE_DISTANCE", 0.0f, 1000.0f, 50.0f}};
// 9 kinoko: TaiKinokoParameters
constexpr ExtraInt kTaiKinokoParametersInts[] = {{20, "TUNING_OVER_DAMAGE_COUNT", 0, 30, 10},
                                                 {21, "FLICK_LOOP_COUNT", 0, 100, 20}};
// SLOW_TURN_VELOCITY is in radians, 0.5235988 being 30 degrees, with pi as its limit like the
// common TURN_VELOCITY.
constexpr ExtraFloat kTaiKinokoParametersFloats[] = {{50, "TURNING_AWAY_PERIOD", 0.0f, 30.0f, 3.0f},
                                                     {51, "RUNNING_AWAY_PERIOD", 0.0f, 30.0f, 12.0f},
                                                     {52, "FLICK_PERIOD", 0.0f, 30.0f, 10.0f},
                                                     {53, "STANDING_UP_PERIOD", 0.0f, 30.0f, 30.0f},
                                                     {54, "STANDING_DAMAGE_RATE", 0.0f, 1.0f, 0.25f},
                                                     {55, "NORMAL_EYE_SCALE", 0.0f, 10.0f, 1.0f},
                                                     {56, "ANGRY_EYE_SCALE", 0.0f, 10.0f, 1.5f},
                                                     {57, "WAITING_PERIOD", 0.0f, 30.0f, 8.0f},
                                                     {58, "SLOW_TURN_VELOCITY", 0.0f, 3.1415927f, 0.5235988f},
                                                     {59, "GOING_HOME_TERRITORY_RANGE", 0.0f, 1000.0f, 100.0f}};
// 10 shell: TaiShellParameters
constexpr ExtraInt kTaiShellParametersInts[] = {{20, "CLOSING_LOOP_COUNT", 0, 30, 5}};
// One integer and one float of its own bring this class to 21 integers and 51 floats.
constexpr ExtraFloat kTaiShellParametersFloats[] = {{50, "OPENING_PERIOD", 0.0f, 30.0f, 4.0f}};
// 11 napkid: TaiNapkidParameters
constexpr ExtraInt kTaiNapkidParametersInts[] = {{20, "STRUGGLE_LOOP_COUNT", 0, 10, 1}};
// Two entries stand on a line, but the indices run on without a gap from 50 to 62, which makes 63
// floats. From 53 to 60 each period is followed by the probability that belongs to it.
constexpr ExtraFloat kTaiNapkidParametersFloats[] = {
    {50, "CARRYING_VELOCITY", 0.0f, 200.0f, 90.0f},        {51, "CARRYING_FLIGHT_HEIGHT", 0.0f, 200.0f, 60.0f},
    {52, "TAKING_OFF_FLIGHT_HEIGHT", 0.0f, 200.0f, 60.0f}, {53, "WANDERING_HOVER_PERIOD", 0.0f, 60.0f, 3.0f},
    {54, "WANDERING_HOVER_PROBABILITY", 0.0f, 1.0f, 0.5f}, {55, "HOVERING_WANDER_PERIOD", 0.0f, 60.0f, 3.0f},
    {56, "HOVERING_WANDER_PROBABILITY", 0.0f, 1.0f, 0.5f}, {57, "HOVERING_WASH_PERIOD", 0.0f, 60.0f, 3.0f},
    {58, "HOVERING_WASH_PROBABILITY", 0.0f, 1.0f, 0.2f},   {59, "WASHING_WANDER_PERIOD", 0.0f, 60.0f, 3.0f},
    {60, "WASHING_WANDER_PROBABILITY", 0.0f, 1.0f, 0.7f},  {61, "THROW_PERIOD", 0.0f, 10.0f, 4.0f},
    {62, "THROW_VELOCITY", 0.0f, 1000.0f, 200.0f}};
// 12 hollec: TaiHollecParameters
// 13 pearl: TaiPearlParameters
// 14 rocpe: TaiRocpearlParameters
// 15 tank: TAItankParameters
constexpr ExtraFloat kTAItankParametersFloats[] = {{50, "炎攻撃時離れる距離", 0.0f, 1000.0f, 0.0f},
                                                   {51, "炎攻撃のアニメ速度", 0.0f, 300.0f, 50.0f},
                                                   {52, "後退り速度", 0.0f, 1000.0f, 50.0f},
                                                   {53, "パトロールタイムアウト", 0.0f, 100.0f, 5.0f}};
// 16 mar: TAImarParameters
constexpr ExtraInt kTAImarParametersInts[] = {{20, "空中振り払いまでの打撃数", 0, 100, 30},
                                              {21, "降下する引っ付きバドル数", 0, 100, 10},
                                              {22, "離陸する引っ付きバドル数", 0, 100, 10}};
// The times at 53, 54 and 55 stand beside the counts at integers 20, 22 and 21: shaking off in the
// air has 30 hits and 3 seconds, taking off 10 and 7 seconds, coming down 10 and 0.5 seconds.
constexpr ExtraFloat kTAImarParametersFloats[] = {
    {50, "攻撃位置オフセット", 0.0f, 300.0f, 90.0f},     {51, "突風攻撃当たり円錐角度", 0.0f, 360.0f, 70.0f},
    {52, "突風攻撃モーション速度", 0.0f, 300.0f, 30.0f}, {53, "空中振り払いまでの時間（秒）", 0.0f, 30.0f, 3.0f},
    {54, "離陸までの時間（秒）", 0.0f, 30.0f, 7.0f},     {55, "強制的に降下する時間（秒）", 0.0f, 30.0f, 0.5f},
    {56, "上下移動の速度", 0.0f, 100.0f, 40.0f}};
// 17 beatle: TAIbeatleParameters
constexpr ExtraFloat kTAIbeatleParametersFloats[] = {{50, "ピヨリ時間", 0.0f, 100.0f, 20.0f},
                                                     {51, "岩攻撃時に近づく距離", 0.0f, 1000.0f, 200.0f},
                                                     {52, "吸い込み判定サイズ", 0.0f, 100.0f, 40.0f},
                                                     {53, "吸い込みの角度", 0.0f, 90.0f, 60.0f},
                                                     {54, "吸い込みの距離", 0.0f, 300.0f, 110.0f}};
// 18 kabekuiA: TAIkabekuiAParameters
constexpr ExtraFloat kTAIkabekuiAParametersFloats[] = {{50, "壁食いポイントの大きさ", 0.0f, 1000.0f, 8.0f},
                                                       {51, "壁食いダメージ", 0.0f, 100.0f, 1e-08f},
                                                       {52, "潜るまでの時間（秒）", 0.0f, 100.0f, 3.0f},
                                                       {53, "スリープ時間（秒）", 0.0f, 100.0f, 3.0f}};
// 19 kabekuiB: TAIkabekuiBParameters
constexpr ExtraFloat kTAIkabekuiBParametersFloats[] = {
    {50, "壁食いポイントの大きさ", 0.0f, 1000.0f, 8.0f}, {51, "壁食いダメージ", 0.0f, 100.0f, 1.0f},
    {52, "潜るまでの時間（秒）", 0.0f, 100.0f, 3.0f},    {53, "スリープ時間（秒）", 0.0f, 100.0f, 3.0f},
    {54, "バドル攻撃判定サイズ", 0.0f, 100.0f, 15.0f},   {55, "ナビ攻撃判定サイズ", 0.0f, 100.0f, 15.0f}};
// 20 kabekuiC: TAIkabekuiCParameters
constexpr ExtraFloat kTAIkabekuiCParametersFloats[] = {{50, "壁食いポイントの大きさ", 0.0f, 1000.0f, 8.0f},
                                                       {51, "壁食いダメージ", 0.0f, 100.0f, 1.0f},
                                                       {52, "空中に逃げる時のライフのパーセンテージ", 0.0f, 1.0f, 0.5f},
                                                       {53, "地上に降りる時のライフのパーセンテージ", 0.0f, 1.0f, 0.8f},
                                                       {54, "滞空中のｙ軸方向の速度", 0.0f, 1000.0f, 20.0f},
                                                       {55, "離陸する時のｙ軸方向の速度", 0.0f, 1000.0f, 70.0f},
                                                       {56, "潜るまでの時間（秒）", 0.0f, 100.0f, 3.0f},
                                                       {57, "スリープ時間（秒）", 0.0f, 100.0f, 3.0f},
                                                       {58, "バドル攻撃判定サイズ", 0.0f, 100.0f, 15.0f},
                                                       {59, "ナビ攻撃判定サイズ", 0.0f, 100.0f, 15.0f}};
// 21 tamago: TAItamagoParameters
constexpr ExtraFloat kTAItamagoParametersFloats[] = {{50, "羽化の最短時間（秒）", 0.0f, 1200.0f, 10.0f},
                                                     {51, "羽化の最長時間（秒）", 0.0f, 1200.0f, 11.0f}};
// 22 dororo: TAIdororoParameters
constexpr ExtraInt kTAIdororoParametersInts[] = {{20, "バドレットを殺す最大数", 0, 100, 5}};
// Entry 51 is the random part of the life next to the shortest life in 50, unlike kind 21, whose
// pair is a shortest and a longest time. Entry 53 is a share of 1, so 0.5 means half.
constexpr ExtraFloat kTAIdororoParametersFloats[] = {{50, "最短寿命（秒）", 0.0f, 1200.0f, 240.0f},
                                                     {51, "寿命乱数（秒）", 0.0f, 1200.0f, 30.0f},
                                                     {52, "歩く速度を遅くする最大バドル数", 0.0f, 100.0f, 20.0f},
                                                     {53, "歩く速度が遅くなる最大％", 0.0f, 1.0f, 0.5f},
                                                     {54, "ウエイト（秒）", 0.0f, 30.0f, 3.0f}};
// 23 hibaA: TAIhibaAParameters
constexpr ExtraFloat kTAIhibaAParametersFloats[] = {{50, "待ち時間（秒）", 0.0f, 100.0f, 4.0f},
                                                    {51, "攻撃時間（秒）", 0.0f, 100.0f, 3.0f}};
// 24 miurin: TAImiurinParameters
constexpr ExtraInt kTAImiurinParametersInts[] = {{20, "最大引っ付きバドル", 0, 100, 10},
                                                 {21, "振り払い発生打撃数", 0, 100, 30},
                                                 {22, "リラックスする花バドレットの数", 0, 100, 10}};
// Entry 52 is a share on a scale to 100, while kinds 20 and 22 keep theirs between 0 and 1. Entry
// 53 is in radians; 2.617994 is 150 degrees.
constexpr ExtraFloat kTAImiurinParametersFloats[] = {{50, "リラックスの長さ（秒）", 0.0f, 60.0f, 10.0f},
                                                     {51, "目を回す時間（秒）", 0.0f, 60.0f, 10.0f},
                                                     {52, "ナビをチェックする割合", 0.0f, 100.0f, 50.0f},
                                                     {53, "怒り時の回転速度", 0.0f, 3.1415927f, 2.617994f}};
// 25 otama: TAIotamaParameters
constexpr ExtraFloat kTAIotamaParametersFloats[] = {{50, "ウエイト最短時間（秒）", 0.0f, 1200.0f, 1.0f},
                                                    {51, "ウエイト最長時間（秒）", 0.0f, 1200.0f, 5.0f}};
// 26 usuba: TAIusubaParameters
// 30 namazu: TaiCatfishParameters
constexpr ExtraInt kTaiCatfishParametersInts[] = {{20, "SMASH_TYPE", 0, 1, 1}};
// These floats equal those of kind 31. The two classes differ in SMASH_TYPE, 1 here and 0 there,
// and in the late lower range, 35 here and 20 there.
constexpr ExtraFloat kTaiCatfishParametersFloats[] = {{50, "PRESSED_PERIOD", 0.0f, 10.0f, 1.0f},
                                                      {51, "CRYING_PERIOD", 0.0f, 30.0f, 10.0f},
                                                      {52, "SMASH_DAMAGE", 0.0f, 10000.0f, 100.0f}};
// 31 chappb: TaiBlackRuzidiParameters
constexpr ExtraInt kTaiBlackRuzidiParametersInts[] = {{20, "SMASH_TYPE", 0, 1, 0}};
// Only the crying period sets this apart from kind 3, yet the table is separate, so a change meant
// for both kinds has to be made twice.
constexpr ExtraFloat kTaiBlackRuzidiParametersFloats[] = {{50, "PRESSED_PERIOD", 0.0f, 10.0f, 1.0f},
                                                          {51, "CRYING_PERIOD", 0.0f, 30.0f, 10.0f},
                                                          {52, "SMASH_DAMAGE", 0.0f, 10000.0f, 100.0f}};
// 32 swallob: TaiBlackSwallowParameters
constexpr ExtraFloat kTaiBlackSwallowParametersFloats[] = {
    {50, "NOTICE_DISTANCE", 0.0f, 1000.0f, 200.0f},
    {51, "LOWER_DAMAGE_RATE", 0.0f, 1.0f, 0.25f},
    {52, "LOWER_DAMAGE_COUNT_RATE", 0.0f, 1.0f, 0.2f},
    {53, "TURN_VELOCITY_FUNCTION_MAX_COUNT", 0.0f, 100.0f, 20.0f},
    {54, "TURN_VELOCITY_FUNCTION_MAX_RATE", 0.0f, 0.0f, 0.1f},
    {55, "FLICK_LOWER_ANGLE", 0.0f, 360.0f, 360.0f}};
// 33 frow: TaiBlackFrogParameters
constexpr ExtraInt kTaiBlackFrogParametersInts[] = {{20, "READY_FOR_JUMP_LOOP_COUNT", 0, 10, 0}};
// Against kind 0 this one drops at 300 instead of 100, has an impassable distance of 50 instead of
// 20, miss counts of 5 to 20 instead of 3 to 10, and a top miss probability of 0.7 instead of 0.8.
constexpr ExtraFloat kTaiBlackFrogParametersFloats[] = {{50, "DROP_VELOCITY", 0.0f, 1000.0f, 300.0f},
                                                        {51, "ATTACK_START_HEIGHT", 0.0f, 1000.0f, 60.0f},
                                                        {52, "WAITING_WASH_PERIOD", 0.0f, 100.0f, 6.0f},
                                                        {53, "WAITING_WASH_PROBABILITY", 0.0f, 1.0f, 0.3f},
                                                        {54, "WAITING_TURN_PERIOD", 0.0f, 100.0f, 4.0f},
                                                        {55, "WAITING_TURN_PROBABILITY", 0.0f, 1.0f, 0.6f},
                                                        {56, "IMPASSABLE_PERIOD", 0.0f, 30.0f, 4.0f},
                                                        {57, "IMPASSABLE_DISTANCE", 0.0f, 100.0f, 50.0f},
                                                        {58, "MISS_FUNCTION_MIN_COUNT", 0.0f, 100.0f, 5.0f},
                                                        {59, "MISS_FUNCTION_MAX_COUNT", 0.0f, 100.0f, 20.0f},
                                                        {60, "MISS_FUNCTION_MIN_PROBABILITY", 0.0f, 1.0f, 0.0f},
                                                        {61, "MISS_FUNCTION_MAX_PROBABILITY", 0.0f, 1.0f, 0.7f}};

// The class defaults of the late common entries (those older files lack): integers 17 and 18,
// floats 41 to 45.
struct LateDefaults {
    // The constants below fill these fields by position, so a field put in the middle would shift
    // the values after it. Both integers are switches with a range of 0 to 1.
    int spawnPelletScaleOff, spawnPelletForward;
    float corpseVelocityHorizontal, corpseVelocityVertical, bombDamageRate, collisionRadius, lowerRange;
};

// One row per kind class, joining the size of its arrays, its own entries and its late defaults.
struct KindClass {
    // Rows are found by this number and not by their place: 27 to 29 are skipped, so kind 30
    // stands at place 27.
    int kind;
    // Totals that include the 20 common integers and 50 common floats. Each must be one more than
    // the highest index of the class: the palm's last float is 52, its count 53.
    int intCount, floatCount;
    // Views of the tables above, which last as long as the program. A class without entries of its
    // own has an empty span, and the loops over it do nothing.
    std::span<const ExtraInt> ints;
    std::span<const ExtraFloat> floats;
    LateDefaults late;
};

// Read by position: both switches off, no corpse velocity, bomb rate 1, collision radius 24, lower
// range 38.
constexpr LateDefaults kFrogLate{0, 0, 0.0f, 0.0f, 1.0f, 24.0f, 38.0f};
constexpr LateDefaults kPlainLate{0, 0, 0.0f, 0.0f, 1.0f, 16.0f, 0.0f};
// Shared by kinds 3, 11 and 31, so an edit made for one of them reaches all three.
constexpr LateDefaults kRuzidiLate{0, 0, 0.0f, 0.0f, 1.0f, 16.0f, 20.0f};
// Serves kind 2 as well as the shell, kind 10.
constexpr LateDefaults kShellLate{0, 0, 0.0f, 0.0f, 1.0f, 24.0f, 0.0f};
// The radius of 64 is also the upper limit that COLLISION_RADIUS allows.
constexpr LateDefaults kSwallowLate{0, 0, 0.0f, 0.0f, 1.0f, 64.0f, 10.0f};
// Differs from kPlainLate only in the bomb rate, 0 instead of 1. Thirteen rows use it, so a kind
// that needs another value should get a constant of its own.
constexpr LateDefaults kNoBombLate{0, 0, 0.0f, 0.0f, 0.0f, 16.0f, 0.0f};
constexpr LateDefaults kBeatleLate{1, 0, 0.0f, 0.0f, 0.0f, 16.0f, 0.0f};
// With kBeatleLate the only one that turns the pellet scale switch on.
constexpr LateDefaults kPalmLate{1, 0, 0.0f, 0.0f, 1.0f, 16.0f, 0.0f};
constexpr LateDefaults kCollecLate{0, 0, 0.0f, 0.0f, 1.0f, 32.0f, 30.0f};
constexpr LateDefaults kKinokoLate{0, 0, 0.0f, 0.0f, 1.0f, 28.0f, 130.0f};
// The only corpse velocities here that are not zero. read sets both back to 0 for the 0615 layout,
// but leaves them alone for 0823.
constexpr LateDefaults kPearlLate{0, 1, 400.0f, 300.0f, 1.0f, 16.0f, 0.0f};
constexpr LateDefaults kRocpeLate{0, 1, 0.0f, 0.0f, 1.0f, 16.0f, 0.0f};
constexpr LateDefaults kNamazuLate{0, 0, 0.0f, 0.0f, 1.0f, 16.0f, 35.0f};

// Kinds 27, 28, 29 and 34 have no class.
constexpr KindClass kKindClasses[] = {
    {0, 21, 62, kTaiOtimotiParametersInts, kTaiOtimotiParametersFloats, kFrogLate},
    {1, 20, 51, {}, kTaiIwagenParametersFloats, kPlainLate},
    {2, 20, 50, {}, {}, kShellLate},
    {3, 21, 53, kTaiRuzidiParametersInts, kTaiRuzidiParametersFloats, kRuzidiLate},
    {4, 20, 56, {}, kTaiSwallowParametersFloats, kSwallowLate},
    {5, 20, 50, {}, {}, kNoBombLate},
    {6, 20, 64, {}, kTaiMizinkoParametersFloats, kPlainLate},
    {7, 20, 53, {}, kTaiPalmParametersFloats, kPalmLate},
    {8, 21, 60, kTaiCollecParametersInts, kTaiCollecParametersFloats, kCollecLate},
    {9, 22, 60, kTaiKinokoParametersInts, kTaiKinokoParametersFloats, kKinokoLate},
    {10, 21, 51, kTaiShellParametersInts, kTaiShellParametersFloats, kShellLate},
    {11, 21, 63, kTaiNapkidParametersInts, kTaiNapkidParametersFloats, kRuzidiLate},
    {12, 20, 50, {}, {}, kNoBombLate},
    {13, 20, 50, {}, {}, kPearlLate},
    {14, 20, 50, {}, {}, kRocpeLate},
    {15, 20, 54, {}, kTAItankParametersFloats, kNoBombLate},
    {16, 23, 57, kTAImarParametersInts, kTAImarParametersFloats, kNoBombLate},
    {17, 20, 55, {}, kTAIbeatleParametersFloats, kBeatleLate},
    {18, 20, 54, {}, kTAIkabekuiAParametersFloats, kNoBombLate},
    {19, 20, 56, {}, kTAIkabekuiBParametersFloats, kNoBombLate},
    {20, 20, 60, {}, kTAIkabekuiCParametersFloats, kNoBombLate},
    {21, 20, 52, {}, kTAItamagoParametersFloats, kNoBombLate},
    {22, 21, 55, kTAIdororoParametersInts, kTAIdororoParametersFloats, kNoBombLate},
    {23, 20, 52, {}, kTAIhibaAParametersFloats, kNoBombLate},
    {24, 23, 54, kTAImiurinParametersInts, kTAImiurinParametersFloats, kNoBombLate},
    {25, 20, 52, {}, kTAIotamaParametersFloats, kNoBombLate},
    {26, 20, 50, {}, {}, kNoBombLate},
    {30, 21, 53, kTaiCatfishParametersInts, kTaiCatfishParametersFloats, kNamazuLate},
    {31, 21, 53, kTaiBlackRuzidiParametersInts, kTaiBlackRuzidiParametersFloats, kRuzidiLate},
    {32, 20, 56, {}, kTaiBlackSwallowParametersFloats, kSwallowLate},
    {33, 21, 62, kTaiBlackFrogParametersInts, kTaiBlackFrogParametersFloats, kFrogLate},
};

// Walks the rows until the number matches. The result points into the constant table, so it stays
// valid and is not to be freed.
const KindClass* findClass(int kind) {
    for (const KindClass& c : kKindClasses) {
        if (c.kind == kind) return &c;
    }
    // Kinds 27, 28, 29 and 34 end up here, as do negative and too large numbers, so callers test
    // for null.
    return nullptr;
}

}  // namespace

// The counts cover common and own entries together. They may not be smaller than the common part,
// since the lines below set entries as high as the collision radius at 44.
TekiParameters::TekiParameters(int intCount, int floatCount) {
    for (FourCharId& id : ids) id = FourCharId{"none"};
    // Fills the names below 20 only; those of the class's own integers come from applyKindClass.
    // The floats go the same way, with 50 as the border.
    for (int i = 0; i < kCommonIntCount; ++i) intNames[i] = kCommonInts[i];
    for (int i = 0; i < kCommonFloatCount; ++i) floatNames[i] = kCommonFloats[i];
    // Has to come before the single values, because this assignment replaces the whole of params.
    params = ParaMultiParameters(intCount, intNames, floatCount, floatNames);
    // 0 would be the number of a kind, the frog; -1 lies outside the kinds.
    params.setI(kSpawnType, -1);
    params.setF(kCorpseSize, 10.0f);
    params.setF(kCorpseHeight, 10.0f);
    params.setF(kVisibleHeight, 1000.0f);
    // A start value that applyKindClass replaces with the class's own, such as 64 for kind 4.
    params.setF(kCollisionRadius, 16.0f);
}

bool TekiParameters::kindHasClass(int kind) { return findClass(kind) != nullptr; }
// A result of 0 means that the kind has no class. It can't be mistaken for a real count, as each
// class has at least the 20 common integers, and likewise 50 floats.
int TekiParameters::kindIntCount(int kind) {
    const KindClass* c = findClass(kind);
    return c != nullptr ? c->intCount : 0;
}
int TekiParameters::kindFloatCount(int kind) {
    const KindClass* c = findClass(kind);
    return c != nullptr ? c->floatCount : 0;
}

namespace {

template <int Kind>
TekiParameters* makeKindClass() {
    // The object is built in memory taken from gsys, so gsys must exist by then and a plain delete
    // must not be used on the result.
    return new (gsys->alloc(sizeof(TekiKindParameters<Kind>))) TekiKindParameters<Kind>;
}

// One more than the highest kind number. A new kind 35 would need this raised, or createForKind
// would turn it away.
constexpr int kKindClassSlots = 35;  // the enemy kinds 0 to 34

// Makes an array with one function pointer per kind, so that a number known only at run time can
// select a template instance.
template <int... Kinds>
auto kindFactories(std::integer_sequence<int, Kinds...> /*kinds*/) {
    // The choice is an ordinary condition, so makeKindClass is instantiated for every slot, even
    // for those that end up null. TekiKindParameters must therefore compile for all 35 numbers.
    return std::array<TekiParameters* (*)(), sizeof...(Kinds)>{
        (TekiParameters::kindHasClass(Kinds) ? &makeKindClass<Kinds> : nullptr)...};
}

}  // namespace

TekiParameters* TekiParameters::createForKind(int kind) {
    // One constructor per kind class; the kinds without a class have none.
    static const auto factories = kindFactories(std::make_integer_sequence<int, kKindClassSlots>{});
    // The range is tested before the table is touched: a kind of -1 cast to size_t would become a
    // huge index. The last test catches slots inside the range that have no class, such as 27.
    if (kind < 0 || kind >= kKindClassSlots || factories[static_cast<std::size_t>(kind)] == nullptr) return nullptr;
    return factories[static_cast<std::size_t>(kind)]();
}

// The object must have been constructed with the counts of this kind, because the loops write up
// to the class's highest index; for the palm that is float 52, which needs 53 floats.
void TekiParameters::applyKindClass(int kind) {
    const KindClass* c = findClass(kind);
    // For a kind without a class the values from the constructor stay as they are.
    if (c == nullptr) return;
    for (const ExtraInt& e : c->ints) {
        // Name and value go under the same index, so the label always fits the number stored
        // there.
        intNames[e.index] = IntNames{e.name, e.min, e.max};
        params.setI(e.index, e.value);
    }
    for (const ExtraFloat& e : c->floats) {
        floatNames[e.index] = FloatNames{e.name, e.min, e.max};
        params.setF(e.index, e.value);
    }
    // Runs after the class's own entries and before the late ones. Whatever it does to the seven
    // late entries is replaced below, so the numbers in LateDefaults win.
    applyYaiParameterDefaults(*this, kind);
    params.setI(kSpawnPelletScaleOff, c->late.spawnPelletScaleOff);
    params.setI(kSpawnPelletForward, c->late.spawnPelletForward);
    params.setF(kCorpseVelocityHorizontal, c->late.corpseVelocityHorizontal);
    params.setF(kCorpseVelocityVertical, c->late.corpseVelocityVertical);
    params.setF(kBombDamageRate, c->late.bombDamageRate);
    params.setF(kCollisionRadius, c->late.collisionRadius);
    params.setF(kLowerRange, c->late.lowerRange);
}

// Values are taken strictly in stream order, so each layout must consume the words it holds,
// including those it has no use for.
void TekiParameters::read(Stream& stream) {
    // The version comes first because it decides how everything behind the ids is laid out.
    version = stream.readInt();
    for (FourCharId& id : ids) id = FourCharId{static_cast<std::uint32_t>(stream.readInt())};
    // References into params, so a write through ints or floats changes the parameters themselves.
    ParaParametersI& ints = params.ints;
    ParaParametersF& floats = params.floats;
    // Reads the values [from, to) of an array (bounded by its count).
    auto readInts = [&](int from, int to) {
        // The upper end is exclusive, and the object's count stops the loop as well, so nothing is
        // written past the array if to is larger.
        for (int i = from; i < to && i < ints.count; ++i) ints.values[i] = stream.readInt();
    };
    auto readFloats = [&](int from, int to) {
        for (int i = from; i < to && i < floats.count; ++i) floats.values[i] = stream.readFloat();
    };
    // Anything older is read in the 0615 layout too.
    if (version <= kVersion0615) {
        kLog.print("TekiParameters::read:TEKIPARAMETERS_VERSION_0615\n");
        // These two results are dropped, but the reads must stay, or every value after them would
        // be taken two words too early.
        stream.readInt();  // two words this version kept before the integers
        stream.readInt();
        // Takes integers 0 to 16 and goes on at 20. Entries 17, 18 and 19 are not in this layout
        // and keep what they held.
        readInts(0, kSpawnPelletScaleOff);
        readInts(kCommonIntCount, ints.count);
        // Takes floats 0 to 38 and goes on at 50. A palm thus gets 39 common floats and 3 of its
        // own, 42 in all, and 17 integers.
        readFloats(0, kSpawnPelletVelocityHorizontal);
        readFloats(kCommonFloatCount, floats.count);
        // Visible height is entry 28, so a value for it was read just now; this line replaces it
        // and must stay behind the reads.
        floats.values[kVisibleHeight] = 1000.0f;
        // Entries 39 to 42 get fixed values here. The bomb rate, collision radius and lower range,
        // 43 to 45, are left with their class defaults.
        floats.values[kSpawnPelletVelocityHorizontal] = 50.0f;
        floats.values[kSpawnPelletVelocityVertical] = 400.0f;
        floats.values[kCorpseVelocityHorizontal] = 0.0f;
        floats.values[kCorpseVelocityVertical] = 0.0f;
    } else if (version == kVersion0823) {
        kLog.print("TekiParameters::read:TEKIPARAMETERS_VERSION_0823\n");
        ints.read(stream);
        // The end is exclusive, so entry 39 is the last common float read and 40 the first one
        // missing.
        readFloats(0, kSpawnPelletVelocityVertical);
        readFloats(kCommonFloatCount, floats.count);
        // Entry 39 was read above but is replaced all the same. The corpse velocities are not
        // touched, so kind 13 keeps its 400 and 300.
        floats.values[kSpawnPelletVelocityHorizontal] = 50.0f;
        floats.values[kSpawnPelletVelocityVertical] = 400.0f;
    } else if (version == kVersion0908) {
        kLog.print("TekiParameters::read:TEKIPARAMETERS_VERSION_0908\n");
        params.read(stream);
        // Overrides the radius for every kind after the full read, so even kind 4, with a class
        // default of 64, ends up at 16.
        floats.values[kCollisionRadius] = 16.0f;
    } else if (version == kVersion0925) {
        kLog.print("TekiParameters::read:TEKIPARAMETERS_VERSION_0925\n");
        params.read(stream);
        // Has to follow the read, as it copies the attack range that came from the stream: a range
        // of 60 gives a lower range of 60, whatever the class default was.
        floats.values[kLowerRange] = floats.values[kAttackRange];
    } else {
        // Every version not named above is taken as the full layout, with no value corrected
        // afterwards.
        params.read(stream);
    }
}
