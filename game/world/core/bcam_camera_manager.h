#pragma once
// The game camera's manager as far as the main game's passes use it: the camera it currently
// drives, and the process-wide current manager. The game camera's own code fills it in.
class Camera;

class BcamCameraManager {
public:
    Camera* currentCamera = nullptr;
};

// The current camera manager (the second player's during the second split view); null outside a day.
extern BcamCameraManager* cameraMgr;
