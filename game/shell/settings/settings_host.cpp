/*
 * Keeps its own copy of the installed Host and answers the yes-or-no queries from it, giving false
 * for an entry that was left empty.
 */
#include "game/shell/settings/settings_host.h"

namespace ambrel::settings {

namespace {

Host gHost;

bool ask(bool (*query)()) { return query && query(); }

}  // namespace

void setHost(const Host& host) { gHost = host; }
const Host& host() { return gHost; }

bool recordedDayRunning() { return ask(gHost.recordedDayRunning); }
bool controllerConnected() { return ask(gHost.controllerConnected); }
bool anyControllerOpen() { return ask(gHost.anyControllerOpen); }
bool gyroInUse() { return ask(gHost.gyroInUse); }

}  // namespace ambrel::settings
