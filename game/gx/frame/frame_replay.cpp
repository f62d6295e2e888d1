/*
 * Keeps copies of the display lists of the two latest recorded frames and can run one frame's
 * copies again. beginFrameRecording opens a record and moves the older one back, recordDisplayList
 * appends to the open record, and endFrameRecording stops the appending. replayRecordedFrame picks
 * the record whose number matches the application's frame count, clears the scene target, runs the
 * copies and presents. They all share the state in frameRecorder().
 */
#include "game/gx/frame/frame_replay.h"

#include "game/gx/backends/backend.h"
#include "game/gx/draw/display_list.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/present.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"

namespace ambrel::gl {

void setFrameReplay(bool on) { frameRecorder().replaySwitch = on; }

void beginFrameRecording(std::uint64_t frame) {
    FrameRecorder& r = frameRecorder();
    if (!r.replaySwitch) return;
    r.recording = true;
    if (r.current && r.current->frame == frame) return;  // lists of the same frame accumulate
    // When frame 7 starts after frame 6, record 6 becomes the previous one and record 5 is
    // dropped.
    r.previous = std::move(r.current);
    r.current = FrameRecord{frame, {}};
}

void endFrameRecording() { frameRecorder().recording = false; }

void recordDisplayList(const void* bytes, std::size_t size) {
    FrameRecorder& r = frameRecorder();
    if (!r.recording || !r.current) return;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    r.current->lists.push_back({r.current->frame, std::vector<std::uint8_t>(p, p + size), true});
}

bool replayRecordedFrame() {
    FrameRecorder& r = frameRecorder();
    if (!r.replaySwitch) return false;
    r.replayList.clear();
    r.replayFrame = applicationFrameNumberHook() ? applicationFrameNumberHook()() : 0;
    const FrameRecord* chosen = nullptr;
    if (r.current && r.current->frame == r.replayFrame) {
        chosen = &*r.current;
    } else if (r.previous && r.previous->frame == r.replayFrame) {
        chosen = &*r.previous;
    }
    if (!chosen) return false;
    // Replaying works on a copy of the lists, so running them cannot disturb the record they came
    // from.
    r.replayList = chosen->lists;
    r.replaying = !r.replayList.empty();
    if (!r.replaying) return false;
    if (!capabilities().sceneTargetActive || !fns().glBindFramebuffer) {
        r.replaying = false;
        r.replayList.clear();
        return false;
    }
    // Geometry still waiting in the batch is drawn before the target is cleared, so it does not
    // land on top of the replayed picture.
    flushBatch();
    fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
    const gx::Color& c = gx::context().state.recordedClearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClearDepth(gx::context().state.recordedClearDepth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Kept and put back after the loop, so a replay inside an open recording does not end it.
    const bool recording = r.recording;
    r.recording = false;  // replayed lists are not recorded again
    for (const RecordedList& list : r.replayList) {
        if (!list.enabled || list.bytes.empty()) continue;
        if (!gx::backend().skipsDraw()) {
            runDisplayList(list.bytes.data(), static_cast<std::uint32_t>(list.bytes.size()));
        }
    }
    r.recording = recording;
    r.replaying = false;
    r.replayList.clear();
    present();
    return true;
}

}  // namespace ambrel::gl
