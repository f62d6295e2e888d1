#pragma once
// The game core's side of a mission day: spawns of destroyed objects, the Onions to rescue, the
// counts the objectives and triggers read, the trigger actions on the world, the day end a trigger
// asks for, and from the mission's end hour on the world's state written into the mission state.
class MapMgr;

// Once per frame while a mission is played outside two-captain play.
void updateMissionRules(MapMgr* map);
