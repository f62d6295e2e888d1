#pragma once
// Whether a mission map or campaign zone is being played. Main thread only.

namespace ambrel {

bool missionActive();
void setMissionActive(bool on);

}  // namespace ambrel
