#pragma once
// The game core's side of the quick-save view block: the block is written from, and restored into,
// records of the camera managers' state; these copy that state between the running managers and
// the records. The game core installs them as the view block's sources.
#include <cstddef>
#include <cstdint>

#include "game/world/quick_save_view.h"

class BcamCameraManager;

// The manager's state as the block stores it, and back. The camera's target, parameters and
// keep-in-view list are not part of it.
void copyToQuickSaveRecord(const BcamCameraManager& manager, QuickSaveCameraManager& record);
void copyFromQuickSaveRecord(const QuickSaveCameraManager& record, BcamCameraManager& manager);

// The day's view as the block sees it: the managers copied into records kept here. Without a
// game core section or a captain manager there is nothing to store.
QuickSaveViewSources gameCoreQuickSaveView();

// Reads a stored view block into the running managers and views; false (and nothing of the
// managers changed) when the block does not fit the day.
bool restoreGameCoreQuickSaveView(const std::uint8_t* data, std::size_t length);

// The view values the last restore gave the section (its two player views), put back into the
// section given (a GameCoreSection): the target the presentation pass registers while a restored
// view waits for it.
void applyRestoredQuickSaveView(void* section);
