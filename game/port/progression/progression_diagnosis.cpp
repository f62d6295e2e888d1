/*
 * Turns one snapshot of progression facts into a list of proposed repairs, without changing the
 * facts. diagnose first looks at the kind of run: some kinds get no findings, a speedrun gets at
 * most one notice, and the others go through diagnoseOpenRun. That function compares the saved
 * counters and flags with the owned parts, then walks the colours, and puts each finding into an
 * ActionRecorder. The order of the checks matters, because later ones ask the recorder what
 * earlier ones proposed. orderActions then sorts the findings and drops repeated signatures.
 */
#include "game/port/progression/progression_diagnosis.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

namespace pc::progression {

namespace {
// Indexed by ActionType, so the order must follow the enum. The names also go into the signatures,
// so renaming one changes the signature of every action of that type.
constexpr const char* kNames[] = {"SetUnlocked",
                                  "SetBooted",
                                  "SetDisplayed",
                                  "SetDiscovered",
                                  "SetPlucked",
                                  "SetCourseOpen",
                                  "SetUpgradeLevel",
                                  "SetShipEffectBits",
                                  "SetCurrParts",
                                  "SetRequiredParts",
                                  "SetTutorialComplete",
                                  "ClearPrematureEngineFlag",
                                  "RestoreOnionObject",
                                  "ReplaceSeed",
                                  "RestorePartSource",
                                  "MovePartToAnchor",
                                  "CollapsePartDuplicates",
                                  "SuppressPartReplica",
                                  "RebuildObstacleRoute",
                                  "NormalizeObstacle",
                                  "FixLimitedSource",
                                  "Diagnose",
                                  "Defer"};
constexpr int kLastType = Defer;
constexpr std::size_t kSignatureSize = 96;
constexpr int kFirstDay = 1;
constexpr int kLastDay = 30;
constexpr int kAreas = 4;  // the areas after the first, opened by the part thresholds

// The whole check sequence for a run that may be changed (kinds 0 and 1).
void diagnoseOpenRun(const ProgressionFacts& f, ActionRecorder& r) {
    // An odd day is only recorded. The remaining checks still run, here and after a disagreeing
    // clock.
    if (f.clockDay < kFirstDay || f.clockDay > kLastDay) {
        r.add(31, Diagnose, kNotRepaired, kDayOutOfRange, -1, 0, "the day is outside the supported range");
    }
    if (f.dayMatchesClock == 0) {
        r.add(31, Diagnose, kNotRepaired, kDayDisagrees, -1, 0, "the saved day and the world clock disagree");
    }

    // Stays 0 when the part table is incomplete, so the red checks further down then take no
    // evidence from owned parts.
    int owned = 0;
    const bool complete = f.partTableComplete != 0;
    if (!complete) {
        r.add(17, Defer, kDeferred, kIncomplete, -1, 0, "the owned-part table was not fully decoded");
    } else {
        int required = 0;
        for (int i = 0; i < kShipParts; ++i) {
            if (f.partOwned[i] == 0) continue;
            ++owned;
            if (!isOptionalPart(i)) ++required;
        }
        if (f.currParts != owned)
            r.add(17, SetCurrParts, kApply, 0, -1, owned, "part count disagrees with the owned parts");
        // The required count depends on which part is which, so it waits for decoded ids. The
        // total above does not.
        if (f.partIdsDecoded != 0 && f.requiredParts != required) {
            r.add(17, SetRequiredParts, kApply, 0, -1, required, "required-part count disagrees");
        }
        int level = 0;
        // Walks from the highest threshold down and stops at the first one reached: reaching index
        // 2 but nothing above it gives level 3, and reaching none leaves 0.
        for (int n = kAreaThresholds - 1; n >= 0; --n) {
            if (owned >= f.areaThresholds[n]) {
                level = n + 1;
                break;
            }
        }
        // The comparison works both ways, so a level that is too high is lowered as well. The area
        // check below only ever opens areas.
        if (f.upgradeLevel != level) {
            r.add(17, SetUpgradeLevel, kApply, 0, -1, level, "ship level disagrees with the owned parts");
        }
        // Area n uses mask bit n but threshold n - 1. With areaThresholds[1] reached and a mask of
        // binary 00011, bit 2 is clear and area 2 is proposed, carried in the amount.
        for (int n = 1; n <= kAreas; ++n) {
            if (owned >= f.areaThresholds[n - 1] && ((f.courseOpenMask >> n) & 1) == 0) {
                r.add(18, SetCourseOpen, kApply, 0, -1, n, "the owned parts reach this area's threshold");
            }
        }
        if (f.partIdsDecoded != 0) {
            std::uint8_t bits = 0;
            for (int i = 0; i < kShipParts; ++i) {
                if (f.partOwned[i] != 0) bits |= capabilityBit(i);
            }
            // Only bits that are owed and absent remain: owed 0x07 against a stored 0x05 gives
            // 0x02. Extra stored bits are ignored, and the amount carries the missing bits, not
            // the whole mask.
            const std::uint8_t missing = bits & static_cast<std::uint8_t>(~f.shipEffectBits);
            if (missing != 0) {
                r.add(24, SetShipEffectBits, kApply, 0, -1, missing, "an owned part's ship capability bit is missing");
            }
            if (f.tutorialFlag != 0 && f.partOwned[kEnginePart] != 0 && f.dayEnded == 0) {
                r.add(15, SetTutorialComplete, kApply, 0, -1, 0,
                      "the engine is owned but the tutorial flag is still set");
            }
            if (f.firstDeliveryFlag != 0 && owned == 0 && f.stageInventory == kWithInventory) {
                r.add(14, Defer, kDeferred, kPartInventoryIncomplete, -1, 0, "the part inventory is incomplete");
            }
        }
    }

    const bool inventory = f.stageInventory == kWithInventory;
    // Counts every place a colour can survive, including sprouts and queued seeds. This is wider
    // than inUse below, which takes in only the Onion and the field.
    const auto hasBudlAnywhere = [](const ColourFacts& c) {
        return c.inOnion + c.liveInField + c.inGround + c.plantedElsewhere + c.queuedSeeds >= 1;
    };
    bool anyEvidence = false;
    for (int c = 0; c < kColours; ++c) {
        const ColourFacts& colour = f.colours[c];
        const int inUse = colour.inOnion + colour.liveInField;
        bool evidence = false;
        // Evidence means the colour's Onion must have been acquired. A booted Onion or Budlet in
        // use prove it in any run, while the discovered and plucked flags count only when progress
        // was not forced.
        if (colour.booted != 0 || inUse >= 1) {
            evidence = true;
        } else if (f.forcedProgress == 0) {
            evidence = colour.discovered != 0 || colour.plucked != 0;
        }
        if (c == kRed && complete && owned >= 1) evidence = true;

        if (c != kRed) {
            anyEvidence = anyEvidence || evidence;
            const bool pluckSeen =
                f.forcedProgress == 0 && colour.plucked != 0 && (colour.discovered != 0 || colour.booted != 0);
            const int s = c == kYellow ? 5 : 6;
            if (colour.unlocked != 0) {
                if (colour.displayed == 0 && (inUse > 0 || pluckSeen)) {
                    r.add(7, SetDisplayed, kApply, 0, c, 0, "the count was hidden although the colour is in use");
                }
            } else if (inUse > 0) {
                // One contradiction can yield three actions: a locked, hidden, unplucked colour
                // with one Budlet in the field gets SetUnlocked, SetDisplayed and SetPlucked.
                r.add(s, SetUnlocked, kApply, 0, c, 0, "this colour has Budlet but its Onion is still locked");
                if (colour.displayed == 0) r.add(s, SetDisplayed, kApply, 0, c, 0, "the count was hidden");
                if (colour.plucked == 0) {
                    r.add(s, SetPlucked, kApply, 0, c, 0, "Budlet of this colour exist, so a first pluck happened");
                }
            } else if (pluckSeen) {
                r.add(7, SetUnlocked, kApply, 0, c, 0, "the first pluck was recorded but the unlock was not");
                if (colour.displayed == 0) r.add(7, SetDisplayed, kApply, 0, c, 0, "the count was hidden");
            }
        } else {
            if (f.forcedProgress == 0 && f.firstDeliveryFlag != 0) {
                evidence = true;
                anyEvidence = true;
            } else {
                anyEvidence = anyEvidence || evidence;
            }
            if (colour.unlocked == 0) {
                // Red needs no evidence of its own here: a clock past day 1 is enough to propose
                // the unlock.
                if (evidence || owned >= 1 || f.clockDay > 1) {
                    r.add(3, SetUnlocked, kApply, 0, c, 0, "red is unlocked on every new game");
                    if (colour.displayed == 0)
                        r.add(3, SetDisplayed, kApply, 0, c, 0, "red's count is shown on every new game");
                }
            } else if (colour.displayed == 0 && (owned >= 1 || evidence)) {
                r.add(3, SetDisplayed, kApply, 0, c, 0, "red's count is shown on every new game");
            }
        }

        bool seedCheck = false;
        if (!evidence) {
            if (colour.booted != 0 && colour.discovered == 0) {
                r.add(8, SetDiscovered, kApply, 0, c, 0, "a booted Onion must not be discovered again");
            }
        } else if (colour.booted == 0) {
            if (inventory && colour.onionPresent != 0) {
                // Scenario 4 is tested before 11, so a discovered but unplucked Onion with nothing
                // in use gets 4 even when no colour has anything left. The action is the same in
                // each case, only the scenario differs.
                int scenario = 8;
                if (colour.discovered != 0 && inUse == 0 && colour.plucked == 0) {
                    scenario = 4;
                } else if (!std::any_of(std::begin(f.colours), std::end(f.colours), hasBudlAnywhere)) {
                    scenario = 11;
                }
                r.add(scenario, SetBooted, kApply, 0, c, 0, "the Onion was acquired but never booted");
            } else if (colour.unlocked != 0 && inventory && colour.onionPresent == 0) {
                r.add(9, Defer, kDeferred, kIncomplete, c, 0, "the stage inventory is incomplete");
            }
        } else {
            if (colour.discovered == 0) {
                r.add(8, SetDiscovered, kApply, 0, c, 0, "a booted Onion must not be discovered again");
            }
            if (inventory) {
                if (colour.onionPresent == 0)
                    r.add(9, Defer, kDeferred, kIncomplete, c, 0, "the stage inventory is incomplete");
                seedCheck = true;
            }
        }
        if (seedCheck && !hasBudlAnywhere(colour)) {
            int scenario = 0;
            if (c == kRed) {
                scenario = colour.plucked != 0 ? 10 : 3;
            } else {
                scenario = colour.unlocked != 0 ? 10 : (c == kYellow ? 1 : 2);
            }
            // An unlock proposed earlier in this pass counts as done, so this must stay after the
            // unlock checks. When the colour is unlocked and the game supplies the seed itself, no
            // replacement is proposed, which avoids a second seed.
            const bool unlockPending = colour.unlocked != 0 || r.holds(SetUnlocked, kApply, c);
            if (!(unlockPending && colour.seedHandledByGame != 0) && colour.onionPresent != 0) {
                if (f.freeSeedSlot != 0) {
                    r.add(scenario, ReplaceSeed, kApply, 0, c, 0,
                          "no seed, sprout or Budlet of this colour exists anywhere");
                } else {
                    r.add(13, Defer, kDeferred, kNoFreeSeedSlot, c, 0, "no free seed slot right now");
                }
            }
        }
    }

    // Must follow the colour loop, since it reports a dead end only if no colour received a seed,
    // a seed deferred for lack of a slot, or a boot. Here -2 and 255 are the wildcards of holds.
    if (inventory && anyEvidence && !std::any_of(std::begin(f.colours), std::end(f.colours), hasBudlAnywhere) &&
        !r.holds(ReplaceSeed, kApply, -2) && !r.holdsReason(Defer, kNoFreeSeedSlot) && !r.holds(SetBooted, 255, -2)) {
        r.add(30, Diagnose, kNotRepaired, kNothingCanGrow, -1, 0, "no Budlet, seed or Onion that could start growth");
    }
}
}  // namespace

// Type 0 and anything above the last type both give the first name, so the table is never read out
// of bounds.
const char* actionName(std::uint8_t type) { return type >= 1 && type <= kLastType ? kNames[type] : kNames[0]; }

// Scenario and mode are left out, so findings differing only in those share a signature. Slot id
// 10 with SetUnlocked for value 1, no part, amount 0 and reason 0 gives
// "v1/000000000000000a/SetUnlocked/1/00000000/0/0".
std::string actionSignature(std::uint64_t slotId, std::uint8_t type, std::int32_t value, std::int32_t part,
                            std::int32_t amount, std::uint8_t reason) {
    const std::uint32_t code = part >= 0 && part < kShipParts ? kPartCodes[part] : 0;
    // The longest text, with a 24-letter name and two 11-character numbers, takes 81 characters
    // and the terminator, so nothing is cut off.
    char text[kSignatureSize];
    std::snprintf(text, sizeof text, "v1/%016llx/%s/%d/%08x/%d/%d", static_cast<unsigned long long>(slotId),
                  actionName(type), int(value), unsigned(code), int(amount), int(reason));
    return text;
}

// Part -1 means no part and becomes code 00000000 in the signature.
void ActionRecorder::add(std::int32_t scenario, std::uint8_t type, std::uint8_t mode, std::uint8_t reason,
                         std::int32_t value, std::int32_t amount, const char* text) {
    addForPart(scenario, type, mode, reason, value, -1, amount, text);
}

// Reads the slot id through the stored reference, so the facts must outlive the recorder. The text
// must not be null, as it is copied into a string. Repeats are kept until orderActions.
void ActionRecorder::addForPart(std::int32_t scenario, std::uint8_t type, std::uint8_t mode, std::uint8_t reason,
                                std::int32_t value, std::int32_t part, std::int32_t amount, const char* text) {
    RepairAction action;
    action.scenario = scenario;
    action.type = type;
    action.mode = mode;
    action.reason = reason;
    action.value = value;
    action.part = part;
    action.amount = amount;
    action.signature = actionSignature(facts_.slotId, type, value, part, amount, reason);
    action.text = text;
    actions_.push_back(std::move(action));
}

// A value of -2 matches any colour; a mode of 255 any mode.
bool ActionRecorder::holds(std::uint8_t type, std::uint8_t mode, std::int32_t value) const {
    // The colour wildcard cannot be -1, because findings without a colour store that as their
    // value.
    return std::any_of(actions_.begin(), actions_.end(), [&](const RepairAction& a) {
        return a.type == type && (mode == 255 || a.mode == mode) && (value == -2 || a.value == value);
    });
}

bool ActionRecorder::holdsReason(std::uint8_t type, std::uint8_t reason) const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [&](const RepairAction& a) { return a.type == type && a.reason == reason; });
}

std::vector<RepairAction> diagnose(const ProgressionFacts& facts) {
    switch (facts.runKind) {
        case kTwoCaptainRun:
        case kMissionRun:
        case kChallengeRun:
        case kUnlockAllRun:
            return {};
        case kSpeedrunRun: {
            // Diagnoses a copy relabelled as a one-player run, which takes the default branch, so
            // the recursion goes one level deep.
            ProgressionFacts open = facts;
            open.runKind = kOnePlayerRun;
            const std::vector<RepairAction> inner = diagnose(open);
            const bool wouldChange =
                std::any_of(inner.begin(), inner.end(), [](const RepairAction& a) { return a.mode == kApply; });
            // Deferred or merely diagnosed findings do not count: without an action to apply, the
            // run gets an empty list.
            if (!wouldChange) return {};
            ActionRecorder recorder(facts);
            recorder.add(0, Diagnose, kNotRepaired, kProtectedRun, -1, 0,
                         "a ranked or practice run is never changed silently");
            return std::move(recorder.actions());
        }
        default:
            break;
    }
    ActionRecorder recorder(facts);
    diagnoseOpenRun(facts, recorder);
    return orderActions(std::move(recorder.actions()));
}

std::vector<RepairAction> orderActions(std::vector<RepairAction> actions) {
    // Mode and scenario take part in the sort but not in the signature, so they decide which
    // duplicate survives: kApply beats kDeferred, then the lower scenario wins.
    std::stable_sort(actions.begin(), actions.end(), [](const RepairAction& a, const RepairAction& b) {
        return std::tie(a.type, a.value, a.part, a.amount, a.mode, a.scenario, a.reason) <
               std::tie(b.type, b.value, b.part, b.amount, b.mode, b.scenario, b.reason);
    });
    std::vector<RepairAction> result;
    // A set is needed because equal signatures need not end up adjacent: mode and scenario sort
    // ahead of reason.
    std::set<std::string> seen;
    for (RepairAction& action : actions) {
        // The set keeps its own copy of the signature, so moving the action out afterwards is
        // harmless.
        if (seen.insert(action.signature).second) result.push_back(std::move(action));
    }
    return result;
}

}  // namespace pc::progression
