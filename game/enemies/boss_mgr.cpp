#include "game/enemies/boss_mgr.h"

BossMgr* bossMgr = nullptr;

BossMgr::~BossMgr() {
    if (bossMgr == this) bossMgr = nullptr;
}
