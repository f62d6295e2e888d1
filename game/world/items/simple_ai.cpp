/*
 * Drives items through state graphs. A graph can be shared, as the current state, the flags and
 * the last collider live in the item's sai record. sendAIMessage() lets the events on the current
 * state's arrows turn a message into flags, then checkEventFlag() takes the first arrow whose flag
 * and conditions hold. exec() checks again, runs the state's action and clears the flags. States
 * must be added before the arrows that leave them.
 */
#include "game/world/items/simple_ai.h"

#include <cstring>

#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"simpleAI"};

unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

void clearFlags(ItemCreature& item) {
    const int n = item.sai.flagCapacity < SAIData::kFlags ? item.sai.flagCapacity : SAIData::kFlags;
    std::memset(item.sai.flags, 0, static_cast<std::size_t>(n < 0 ? 0 : n));
    item.sai.stateTime = 0.0f;
}

void runAction(SAIAction* action, ItemCreature& item) {
    if (action != nullptr) action->invoke(item);
}

}  // namespace

SAIBounceEvent SAIEvents::bounce;
SAICollideEvent SAIEvents::collide;
SAIMotionDoneEvent SAIEvents::done;
SAIMotionAction0Event SAIEvents::action0;
SAIGroundEvent SAIEvents::ground;

void SAIEvent::procMsg(ItemCreature& item, const SAIMsg& msg) {
    const int flag = react(msg);
    // A negative reaction leaves the flag as it was, while 0 clears it.
    if (flag < 0) return;
    if (flagSlot < 0 || flagSlot >= item.sai.flagCapacity || flagSlot >= SAIData::kFlags) {
        kLog.error("EVENT %d flag = %s\n", flagSlot, flag != 0 ? "true" : "false");
    }
    item.sai.flags[flagSlot] = static_cast<std::uint8_t>(flag);
}

SAIArrow* SAIArrow::addCondition(SAICondition* condition) {
    if (conditionCount < kMaxConditions) conditions[conditionCount++] = condition;
    return this;
}

SimpleAI::SimpleAI(int capacity) : capacity(capacity < 0 ? 0 : capacity) {
    table = new SAIState*[static_cast<std::size_t>(this->capacity)]();
    indexToId = new std::int32_t[static_cast<std::size_t>(this->capacity)]();
    idToIndex = new std::int32_t[static_cast<std::size_t>(this->capacity)];
    // Marks each id as unused; 0 would not do, since it is a valid index.
    for (int i = 0; i < this->capacity; ++i) idToIndex[i] = -1;
}

// The graph owns its states and arrows, but not the actions, events and conditions they point to.
SimpleAI::~SimpleAI() {
    for (int i = 0; i < count; ++i) {
        for (SAIArrow* a = table[i]->arrows; a != nullptr;) {
            SAIArrow* next = a->next;
            delete a;
            a = next;
        }
        delete table[i];
    }
    delete[] table;
    delete[] indexToId;
    delete[] idToIndex;
}

SAIState* SimpleAI::registerState(SAIState* state) {
    // The graphs use each id once and inside the capacity; a state that does not fit is dropped.
    if (count >= capacity || state->id < 0 || state->id >= capacity || idToIndex[state->id] != -1) {
        // Ownership passes even on refusal, so a caller must go by the returned pointer, not the
        // one it passed in.
        delete state;
        return nullptr;
    }
    table[count] = state;
    state->owner = this;
    indexToId[count] = state->id;
    idToIndex[state->id] = count;
    ++count;
    return state;
}

SAIState* SimpleAI::addState(int id, int motion, SAIAction* entry, SAIAction* exec) {
    auto* s = new SAIState;
    s->id = id;
    s->motion = motion;
    s->entry = entry;
    s->exec = exec;
    return registerState(s);
}

SAIState* SimpleAI::addState(int id, SAIAction* entry, SAIAction* exec, SAIAction* exit) {
    auto* s = new SAIState;
    s->id = id;
    s->entry = entry;
    s->exec = exec;
    s->exit = exit;
    return registerState(s);
}

SAIState* SimpleAI::state(int id) const {
    if (id < 0 || id >= capacity || idToIndex[id] < 0) return nullptr;
    return table[idToIndex[id]];
}

SAIArrow* SimpleAI::addArrow(int from, SAIEvent* event, int to) {
    SAIState* s = state(from);
    if (s == nullptr) {
        kLog.print("addArrow(%d,%x,%d) : ILLEGAL STATE %d\n", from, address(event), to, -1);
        return nullptr;
    }
    auto* arrow = new SAIArrow;
    arrow->target = to;
    arrow->event = event;
    // The index counts per state and doubles as the event's flag slot. Arrows are appended in the
    // same order, so the one added first wins when several hold.
    arrow->index = s->arrowCount++;
    SAIArrow** tail = &s->arrows;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = arrow;
    return arrow;
}

void SimpleAI::transit(ItemCreature& item, int id) {
    SAIState* next = state(id);
    if (next == nullptr) {
        kLog.print("transit to %d : no such state\n", id);
        return;
    }
    if (SAIState* current = item.sai.currState) {
        runAction(current->exit, item);
        // Kept in the graph, not the item: with a shared graph it is the state last left by any of
        // its items.
        previousId = current->id;
    }
    item.sai.currState = next;
    if (next->motion != -1) item.startMotion(next->motion);
    runAction(next->entry, item);
    // States reuse the slots: in the plant graph, slot 0 is the collision while waiting and the
    // motion's end while touched. An old flag left standing could fire the new state's arrow.
    // Flags raised during the entry action go too.
    clearFlags(item);
}

void StateWordAI::transit(ItemCreature& item, int id) {
    // Set before the entry action runs, and left alone for an id the graph lacks.
    if (state(id) != nullptr) item.aiState = id;
    SimpleAI::transit(item, id);
}

void SimpleAI::checkEventFlag(ItemCreature& item) {
    SAIState* s = item.sai.currState;
    if (s == nullptr) return;
    for (SAIArrow* a = s->arrows; a != nullptr; a = a->next) {
        // An arrow without an event depends on its conditions alone; one with an event but an
        // index past the last slot is never taken.
        if (a->event != nullptr && (a->index >= SAIData::kFlags || item.sai.flags[a->index] == 0)) continue;
        bool holds = true;
        for (int c = 0; c < a->conditionCount && holds; ++c) holds = a->conditions[c]->satisfy(item);
        if (!holds) continue;
        transit(item, a->target);
        return;
    }
}

void SimpleAI::exec(ItemCreature& item) {
    SAIState* s = item.sai.currState;
    if (s == nullptr) return;
    checkEventFlag(item);
    // The state the frame began in runs its exec, even when the check has just left it.
    runAction(s->exec, item);
    // A flag whose conditions failed lasts until here, so a collision is not tried again in later
    // frames.
    clearFlags(item);
}

void SimpleAI::procMsg(ItemCreature& item, const SAIMsg& msg) {
    SAIState* s = item.sai.currState;
    if (s == nullptr) {
        kLog.print("no currState !\n");
        return;
    }
    for (SAIArrow* a = s->arrows; a != nullptr; a = a->next) {
        if (a->event == nullptr) continue;
        // Events are static and shared between graphs, so the slot is set right before each use.
        a->event->flagSlot = a->index;
        a->event->procMsg(item, msg);
    }
    checkEventFlag(item);
}

void sendAIMessage(ItemCreature& item, const SAIMsg& msg) {
    if (item.sai.ai == nullptr) return;
    // Stored first, because conditions and entry actions read it while procMsg() runs; other
    // messages leave it as it is.
    if (msg.type == SAIMsg::kCollide) item.sai.lastCollider = msg.other;
    item.sai.ai->procMsg(item, msg);
}
