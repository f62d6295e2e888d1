// Shape::updateAnim: one matrix per joint from the animation its context plays, composed down
// the joint tree, then the envelope (skinning) matrices; with the per-frame matrix cache, the
// display cross-fades and the deterministic presentation pass.
#include "src/sysBrisel/shape/shape_anim.h"

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/animator.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

// Shared by all shapes. It outlives the single updateAnim call, because a fade continues from the
// states the previous pose left here.
AnimBlendCache gAnimBlendCache;

namespace {

const ambrel::ModuleLog kLog{"shapeBase"};

constexpr std::uint32_t kFrameCachedFlag = 1u << 2;  // AnimData flags: frames go through the matrix cache
constexpr float kJumpBackFrames = 0.5f;              // a frame further back than this restarts the fade
constexpr float kExactIntegerLimit = 8388608.0f;     // 2^23: floats from here on are whole numbers

// Walks the circular free list, whose head is a sentinel and not a block, and gives the largest
// block in bytes, or 0 when nothing is free. allocFrameEntry needs one block that is big enough,
// which the sum of the free bytes would not tell it.
std::size_t largestFree(const BlockHeap& heap) {
    std::size_t largest = 0;
    for (const BlockHeap::Block* b = heap.freeList.next; b != &heap.freeList; b = b->next) {
        largest = std::max(largest, std::size_t(b->units()) * BlockHeap::kUnit);
    }
    return largest;
}

// Sets the fourth row to 0 0 0 1, so that a product has a defined last row whatever multiplyTo
// leaves there.
void setAffineRow3(Matrix4f& m) {
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
}

void product(const Matrix4f& parent, const Matrix4f& local, Matrix4f& out) {
    parent.multiplyTo(local, out);
    setAffineRow3(out);
}

// True for a draw pass after the first in a deterministic run. updateAnim then neither advances
// the animation nor cross-fades, so drawing again does not change the animation's time.
bool presentationPass() { return !ambrel::runModeQueries.firstDrawPass() && ambrel::runModeQueries.deterministic(); }

// updateAnim calls this just before it points animMatrices at another block, while the shape still
// refers to the old one.
void saveMatrices(Shape* shape, Matrix4f* matrices) {
    if (ambrel::runModeQueries.saveShapeMatrices != nullptr) ambrel::runModeQueries.saveShapeMatrices(shape, matrices);
}

// Gives the cached frame f its frame entry, or makes its entry the most recently used one.
void touchCache(OviCache* cache, AnimData& a, float f) {
    if (cache == nullptr || (a.flags & kFrameCachedFlag) == 0 || a.frames == nullptr) return;
    // Frames below 0 (and NaN) are refused by the evaluation itself; they never index the frames.
    if (!(f >= 0.0f)) return;
    // The range is tested before the cast, because converting a float too large for an int is
    // undefined. With 30 frames, 12.7 gives 12.
    const int c = f < float(a.numFrames) ? static_cast<int>(f) : a.numFrames;
    if (c >= a.numFrames) {
        kLog.error("updateAnim: too large a frame number : %d / %d, %f\n", c, a.numFrames, static_cast<double>(f));
    }
    AnimFrame& frame = a.frames[c];
    if (frame.cacheEntry == nullptr) {
        // The new entry is appended as the most recent, so it needs no move. If no block can be
        // had, cacheEntry stays null and the next call for this frame tries again.
        ambrel::allocFrameEntry(*cache, a.numAnimatedJoints, frame);
        return;
    }
    auto* e = static_cast<AnimCacheEntry*>(frame.cacheEntry);
    // The list runs from least to most recently used and eviction takes from the front, so an
    // entry in use is moved to the end.
    if (cache->mostRecent() != e) {
        OviCache::unlink(e);
        cache->append(e);
    }
}

// The bounds are those of the animation, which may hold fewer joints than the shape being posed.
bool hasJoint(const AnimData& a, int i) { return i >= 0 && i < a.numJoints && a.joints != nullptr; }

// a.makeSRT for joint i through the owner's kept local matrix, when it holds this animation's
// frame. Only key-framed data is kept: its makeSRT always leaves the local matrix it used in the
// joint (a sampled animation may take it from its frame cache instead).
void poseKeptJoint(AnimData& a, int slot, const Matrix4f& parent, Matrix4f& out, int i, float f, JointLocals& locals) {
    // Only the first kJoints joints have an entry; those from index 8 on are evaluated afresh each
    // time.
    if (i >= JointLocals::kJoints) {
        a.makeSRT(slot, parent, out, a.joints[i], f);
        return;
    }
    // An entry names key-framed data only: a match needs no look at the class.
    JointLocals::Entry& kept = locals.entries[i];
    const auto frame = std::bit_cast<std::uint32_t>(f);
    if (locals.holds(kept, &a, frame)) {
        // Only the local matrix is kept. The parent may have moved since, so the product with it
        // is formed on every call.
        product(parent, kept.local, out);
        return;
    }
    a.makeSRT(slot, parent, out, a.joints[i], f);
    // typeid compares the exact class, so data of a class derived from AnimDck would not be kept
    // either.
    if (typeid(a) != typeid(AnimDck)) return;
    locals.keep(kept, &a, frame, a.joints[i].local);
}

// a.makeSRT for joint i, through the owner's kept local matrices when it has them.
inline void poseJoint(AnimData& a, int slot, const Matrix4f& parent, Matrix4f& out, int i, float f,
                      JointLocals* locals) {
    if (locals == nullptr) {
        a.makeSRT(slot, parent, out, a.joints[i], f);
    } else {
        poseKeptJoint(a, slot, parent, out, i, f, *locals);
    }
}

// A float of 2^23 or more has no fraction left, so truncating returns it unchanged. Below that,
// floor rounds towards minus infinity: -0.25 gives -1, not 0.
float floorFrame(float f) { return std::fabs(f) >= kExactIntegerLimit ? std::trunc(f) : std::floor(f); }

// A w of 0 gives `from` and 1 gives `to`. The rotation is normalised after the slerp because the
// result may become the start of a later fade, and rounding errors would otherwise build up.
JointPose blend(const JointPose& from, const JointPose& to, float w) {
    JointPose out;
    out.scale = {from.scale.x + (to.scale.x - from.scale.x) * w, from.scale.y + (to.scale.y - from.scale.y) * w,
                 from.scale.z + (to.scale.z - from.scale.z) * w};
    out.translation = {from.translation.x + (to.translation.x - from.translation.x) * w,
                       from.translation.y + (to.translation.y - from.translation.y) * w,
                       from.translation.z + (to.translation.z - from.translation.z) * w};
    out.rotation = from.rotation;
    out.rotation.slerp(to.rotation, w);
    out.rotation.normalise();
    return out;
}

}  // namespace

// A camera override stops time here for both users of the step: update() leaves the frame where it
// is, and the cross-fades in updateAnim do not progress.
float AnimContext::stepTime() { return ambrel::runModeQueries.cameraOverride() ? 0.0f : animationFrameStep(); }

// Past the last frame the animation restarts at exactly 0 and the overshoot is dropped: with 30
// frames, 29.8 plus 0.5 gives 0, not 0.3. Without data the count is 0, so a frame of 0 or more
// goes back to 0.
void AnimContext::update() {
    frame += speed * stepTime();
    const int frames = data != nullptr ? data->numFrames : 0;
    if (std::trunc(frame) >= float(frames)) frame = 0.0f;
}

namespace ambrel {

void* allocFrameEntry(OviCache& cache, int n, AnimFrame& frame) {
    // Each joint needs 72 bytes, a pointer of 8 and a matrix of 64. The added 79 leaves room for
    // the header and for rounding down to a multiple of 32: ten joints give 720 + 79 = 799, hence
    // 768.
    const std::size_t size = (std::size_t(72) * std::size_t(n) + 79) & ~std::size_t(31);
    if (cache.heap == nullptr) return nullptr;  // a cache record that was never created
    BlockHeap& heap = *cache.heap;
    // Evicts the least recently used entries until one free block is larger than the request or no
    // entry is left. Each victim's frame pointer is cleared before its block is freed; otherwise
    // touchCache would take the freed block for a live entry.
    while (largestFree(heap) <= size && !cache.empty()) {
        AnimCacheEntry* oldest = cache.leastRecent();
        OviCache::unlink(oldest);
        *oldest->owner = nullptr;
        heap.free(oldest);
    }
    void* block = heap.allocate(size);
    // An entry larger than the whole cache: the frame is evaluated without the cache.
    if (block == nullptr) return nullptr;
    auto* e = static_cast<AnimCacheEntry*>(block);
    // The block holds the header, then n slot pointers, then the matrices. The slots start null,
    // while the matrices are left unwritten.
    e->slots = reinterpret_cast<Matrix4f**>(static_cast<std::uint8_t*>(block) + sizeof(AnimCacheEntry));
    std::fill(e->slots, e->slots + n, nullptr);
    e->matrices = reinterpret_cast<Matrix4f*>(e->slots + n);
    // This link back to the frame's pointer lets eviction and releaseFrameCache clear it, so the
    // AnimFrame must stay at its address while the entry exists.
    e->owner = &frame.cacheEntry;
    frame.cacheEntry = e;
    cache.append(e);
    return e;
}

// The frame pointers are cleared first, because the list is the way to reach them. The sentinel is
// then linked to itself, which empties the list; the blocks are not given back to the heap here.
void releaseFrameCache(OviCache& cache) {
    for (AnimCacheEntry* e = cache.lru.next; e != &cache.lru; e = e->next) *e->owner = nullptr;
    cache.lru.next = cache.lru.prev = &cache.lru;
}

// Cubic Hermite interpolation between the samples on either side of f, held at the end values
// outside the channel. A channel without values gives the default, and one with a single value is
// constant.
float sampleSmooth(const AnimValues* list, const AnimParam& channel, float f, float defaultValue) {
    if (list == nullptr || list->values == nullptr || channel.count <= 0) return defaultValue;
    const float* v = list->values + channel.offset;
    if (channel.count == 1) return v[0];
    const int last = channel.count - 1;
    const float fi = floorFrame(f);
    if (!(fi < float(last))) return v[last];  // also NaN
    int i = fi < 0.0f ? 0 : static_cast<int>(fi);
    // The neighbour indices are held inside the channel. At i = 0, prev is cur itself, so d0 is 0
    // and the curve starts flat.
    const float prev = v[std::max(i - 1, 0)], cur = v[i], next = v[std::min(i + 1, last)],
                after = v[std::min(i + 2, last)];
    const float d0 = cur - prev, d1 = next - cur, d2 = after - next;
    // The slope at a sample is the harmonic mean of the differences beside it, or 0 where they
    // differ in sign or one is 0. This keeps the curve from overshooting its samples and avoids
    // dividing by zero: differences 1 and 3 give 1.5, 1 and -1 give 0.
    const float m0 = d0 * d1 <= 0.0f ? 0.0f : 2.0f * d0 * d1 / (d0 + d1);
    const float m1 = d1 * d2 <= 0.0f ? 0.0f : 2.0f * d1 * d2 / (d1 + d2);
    float t = f - float(i);
    // t is negative only for a frame before 0, where i was held at 0; the first sample is returned
    // then.
    if (t <= 0.0f) return cur;
    if (t >= 1.0f) t = 1.0f;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * cur + (t3 - 2 * t2 + t) * m0 + (3 * t2 - 2 * t3) * next + (t3 - t2) * m1;
}

// Evaluates the joint at frame f and mixes the result with the pose its fade began from. The state
// belongs to one joint of one owner's shape and must persist between calls. `step` is the share of
// the fade this call adds; 0 leaves the mix where it was.
JointPose& evalBlendedJoint(JointPose& out, JointBlendState& state, AnimData& anim, int slot, AnimJoint& joint, float f,
                            float step) {
    JointPose target;
    target.scale = {1.0f, 1.0f, 1.0f};
    target.rotation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    if (anim.sampledPerFrame()) {
        const float fi = floorFrame(f);
        const int i = fi < 0.0f ? 0 : (fi > float(AnimData::kMaxFrames) ? AnimData::kMaxFrames : static_cast<int>(fi));
        const float u = std::clamp(f - float(i), 0.0f, 1.0f);
        const AnimParam* p = joint.params;
        target.scale = {sampleSmooth(anim.scaleValues, p[AnimJoint::kSx], f, 1.0f),
                        sampleSmooth(anim.scaleValues, p[AnimJoint::kSy], f, 1.0f),
                        sampleSmooth(anim.scaleValues, p[AnimJoint::kSz], f, 1.0f)};
        target.translation = {sampleSmooth(anim.translationValues, p[AnimJoint::kTx], f, 0.0f),
                              sampleSmooth(anim.translationValues, p[AnimJoint::kTy], f, 0.0f),
                              sampleSmooth(anim.translationValues, p[AnimJoint::kTz], f, 0.0f)};
        float r0[3] = {0.0f, 0.0f, 0.0f};
        float r1[3] = {0.0f, 0.0f, 0.0f};
        const AnimValues* rot = anim.rotationValues;
        if (rot != nullptr && rot->values != nullptr) {
            for (int axis = 0; axis < 3; ++axis) {
                const AnimParam& c = p[AnimJoint::kRx + axis];
                if (c.count < 1) continue;
                // Each axis has its own length and holds its last value beyond it, so a one-value
                // axis gives the same angle for both frames. An axis without values stays at 0.
                r0[axis] = rot->values[c.offset + std::min(i, c.count - 1)];
                r1[axis] = rot->values[c.offset + std::max(0, std::min(i + 1, c.count - 1))];
            }
        }
        // The angles of the two frames become quaternions first, so the slerp runs between whole
        // orientations instead of mixing three angles one by one.
        Quat q0;
        q0.fromEuler(r0[0], r0[1], r0[2]);
        Quat q1;
        q1.fromEuler(r1[0], r1[1], r1[2]);
        q0.slerp(q1, u);
        q0.normalise();
        target.rotation = q0;
    } else {
        // This call leaves its result in joint.srt, which is copied out at once because the joint
        // belongs to the animation and other owners may evaluate it too.
        anim.evalJointSRT(slot, joint, f);
        target.scale = joint.srt.scale;
        target.translation = joint.srt.translation;
        target.rotation.fromEuler(joint.srt.rotation);
    }

    float c;
    if (state.lastAnim == nullptr) {
        // On the first pose the fade starts from the target itself, so whatever the weight, the
        // joint shows the target at once.
        state.from = target;
        c = state.blend;
    } else if (state.lastAnim != &anim || f < state.lastFrame - kJumpBackFrames) {
        // Another animation, or a jump back as when a loop restarts, begins a new fade from the
        // pose last shown, even in the middle of an earlier fade, so the joint does not snap.
        // After frame 10, frame 9.6 continues the old fade and 9.4 starts a new one.
        state.from = state.current;
        c = 0.0f;
    } else {
        c = state.blend;
    }
    state.lastAnim = &anim;
    state.lastFrame = f;
    if (c >= 1.0f) {
        state.current = target;
    } else {
        const float next = c + step;
        float w = 1.0f;
        if (next < 1.0f) {
            // Smoothstep eases the fade in and out: a progress of 0.25 gives a weight of 0.15625,
            // and 0.5 gives 0.5. The state stores the linear progress, not the weight, so that
            // equal steps add up evenly.
            w = (3.0f - 2.0f * next) * next * next;
            state.blend = next;
        } else {
            state.blend = 1.0f;
        }
        state.current = blend(state.from, target, w);
    }
    out = state.current;
    return out;
}

}  // namespace ambrel

namespace {

// Entries are ordered by owner, then by shape, and the binary search in entryFor depends on it.
// std::less gives a total order even for unrelated pointers, which the built-in comparison does
// not promise.
bool entryBefore(const AnimBlendCache::Entry& e, const std::pair<const void*, const Shape*>& key) {
    if (e.owner != key.first) return std::less<const void*>()(e.owner, key.first);
    return std::less<const Shape*>()(e.shape, key.second);
}

}  // namespace

void AnimBlendCache::sweep(std::uint32_t now) {
    // The kept entries' states move, in order, into the second pool: no allocation once both
    // pools have grown to the day's size.
    sweptPool_.clear();
    std::size_t kept = 0;
    for (Entry& entry : entries_) {
        // Unsigned subtraction gives the right age even when the frame counter has wrapped: now 5
        // and last used 0xFFFFFFFE make 7.
        if (now - std::uint32_t(entry.lastUsed) > kIdleFrames) continue;
        const std::uint32_t first = std::uint32_t(sweptPool_.size());
        sweptPool_.insert(sweptPool_.end(), pool_.begin() + entry.first, pool_.begin() + entry.first + entry.count);
        entry.first = first;
        // Entries move down within the same array. The write position never passes the one being
        // read, so no unread entry is lost and the sorted order stays.
        entries_[kept++] = entry;
    }
    entries_.resize(kept);
    pool_.swap(sweptPool_);
}

// Finds or inserts the entry and gives it one state per joint. The reference, and pointers into
// its states, hold only until the next call, which may insert, sweep or enlarge the pool.
AnimBlendCache::Entry& AnimBlendCache::entryFor(const void* owner, const Shape* shape, int jointCount,
                                                std::uint32_t now) {
    if (entries_.capacity() == 0) {
        // One more than kKeptEntries, because a sweep is considered only once the count has gone
        // above that number.
        entries_.reserve(kKeptEntries + 1);
        pool_.reserve(kPooledStates);
    }
    // A creature out of view for a while comes back to its own entry: sweeping it away would cost
    // an allocation on its return, again and again across a day.
    if (now - std::uint32_t(lastSweep) > kSweepInterval && entries_.size() > kKeptEntries) {
        lastSweep = std::int32_t(now);
        sweep(now);
    }
    const std::pair<const void*, const Shape*> key{owner, shape};
    auto at = std::lower_bound(entries_.begin(), entries_.end(), key, entryBefore);
    if (at == entries_.end() || at->owner != owner || at->shape != shape) {
        Entry fresh;
        fresh.owner = owner;
        fresh.shape = shape;
        fresh.lastUsed = std::int32_t(now);
        at = entries_.insert(at, fresh);
    }
    Entry& entry = *at;
    const auto n = static_cast<std::uint32_t>(std::max(jointCount, 0));
    if (entry.count != n) {
        // A new block at the pool's end; the old one is dropped at the next sweep.
        entry.first = std::uint32_t(pool_.size());
        entry.count = n;
        // Growing may move the whole pool, which is why entries hold an offset into it and not a
        // pointer.
        pool_.resize(pool_.size() + n);
        entry.lastStep = -1;
    } else if (now - std::uint32_t(entry.lastUsed) > kIdleFrames) {
        // An owner not posed for more than kIdleFrames gets its states back at their defaults, so
        // no fade starts from a pose long out of date.
        std::fill_n(pool_.begin() + entry.first, n, JointBlendState{});
        entry.lastStep = -1;
    }
    entry.lastUsed = std::int32_t(now);
    return entry;
}

// Poses the joints in index order, each on its parent's matrix, then the envelopes. With smoothing
// the shape is posed twice: plainly into one block, which goes to saveMatrices, then with
// cross-fades into a second, where animMatrices is left pointing.
void Shape::updateAnim(Graphics& gfx, const Matrix4f& base, const float* frameOverride, const void* owner,
                       JointLocals* locals) {
    ++gsys->animUpdateCount;
    const bool presenting = presentationPass();
    if (presenting) {
        saveMatrices(this, animMatrices);
        animMatrices = gfx.takeFrameMatrices(matrixCount);
    } else {
        if (gfx.matricesUsed + matrixCount > gfx.matrixCapacity) {
            kLog.error("using too many matrices!! (%d + %d > %d)\n", gfx.matricesUsed, matrixCount, gfx.matrixCapacity);
        }
        animMatrices = gfx.frameMatrices + gfx.matricesUsed;
        gfx.matricesUsed += matrixCount;
    }

    const int jointCount = joints.count;
    if (defaultContext == nullptr || defaultContext->data == nullptr) {
        for (int i = 0; i < jointCount; ++i) {
            Joint& joint = joints[i];
            Matrix4f local;
            local.makeSRT(joint.scale, joint.rotation, joint.translation);
            const int parent = joint.parentIndex;
            product(parent >= 0 && parent < i ? joints[parent].restMatrix : base, local, joint.restMatrix);
        }
        return;
    }

    // Only the default context is advanced here; other contexts in jointContexts keep the frame
    // they have. A frame fixed by the caller, a camera override or a presentation pass must not
    // move the animation on.
    if (frameOverride == nullptr && !ambrel::runModeQueries.cameraOverride() && !presenting) defaultContext->update();

    const bool smoothing = owner != nullptr && !presenting && !ambrel::runModeQueries.deterministic() &&
                           !ambrel::runModeQueries.speedrun();
    JointBlendState* states = nullptr;
    float step = 0.0f;
    if (smoothing) {
        const std::uint32_t now = gfx.stats.framesBegun;
        AnimBlendCache::Entry& entry = gAnimBlendCache.entryFor(owner, this, jointCount, now);
        states = gAnimBlendCache.statesOf(entry);
        // A shape posed several times in one frame for the same owner moves its fade on only once;
        // later calls pass a step of 0 and get the same mix.
        if (entry.lastStep != std::int32_t(now)) {
            entry.lastStep = std::int32_t(now);
            step = AnimContext::stepTime() / ambrel::kCrossFadeSeconds;
        }
    }

    const auto contextOf = [&](int i) -> AnimContext& {
        AnimContext* context = jointContexts != nullptr ? jointContexts[i] : defaultContext;
        if (context == nullptr || context->data == nullptr) kLog.error("no joint anim!!\n");
        return *context;
    };
    // A parent counts only if its index is lower than the joint's, because only then has its
    // matrix been written in this pass. Otherwise the joint hangs from base.
    const auto parentOf = [&](int i, const Matrix4f* block) -> const Matrix4f& {
        const int parent = joints[i].parentIndex;
        return parent >= 0 && parent < i ? block[parent] : base;
    };

    for (int i = 0; i < jointCount; ++i) {
        AnimContext& context = contextOf(i);
        AnimData& a = *context.data;
        const float f = frameOverride != nullptr ? *frameOverride : context.frame;
        touchCache(animCache, a, f);
        // An animation with fewer joints than the shape leaves the others at rest.
        if (a.numFrames != 0 && hasJoint(a, i)) {
            const int slot = a.jointSlots != nullptr ? a.jointSlots[i] : 0;
            poseJoint(a, slot, parentOf(i, animMatrices), animMatrices[i], i, f, locals);
        } else {
            // A rest matrix already has the joints above it composed in, so it is combined with
            // base and not with the parent's matrix.
            product(base, joints[i].restMatrix, animMatrices[i]);
        }
    }
    // This must follow the loop, since an envelope may refer to any joint.
    calcEnvelopeMatrices();
    if (!smoothing) return;

    saveMatrices(this, animMatrices);
    animMatrices = gfx.takeFrameMatrices(matrixCount);
    // The whole tree is composed again in the second block, because a blended joint must sit on
    // its parent's blended matrix and not on the plain one.
    for (int i = 0; i < jointCount; ++i) {
        AnimContext& context = contextOf(i);
        AnimData& a = *context.data;
        const float f = frameOverride != nullptr ? *frameOverride : context.frame;
        if (a.numFrames != 0 && hasJoint(a, i)) {
            JointPose pose;
            const int slot = a.jointSlots != nullptr ? a.jointSlots[i] : 0;
            ambrel::evalBlendedJoint(pose, states[i], a, slot, a.joints[i], f, step);
            Matrix4f local;
            local.makeTQS(pose.translation, pose.rotation, pose.scale);
            product(parentOf(i, animMatrices), local, animMatrices[i]);
        } else {
            product(base, joints[i].restMatrix, animMatrices[i]);
        }
    }
    calcEnvelopeMatrices();
}

// A joint's inverse rest matrix followed by its animated matrix carries a vertex from the rest
// pose to the current one; an envelope is the weighted sum of these. Envelope j is stored behind
// the joints, at jointCount + j.
void Shape::calcEnvelopeMatrices() {
    // Each element is 0 + w0 m0 + w1 m1 + ... in weight order, as a scalar sum would be (from +0,
    // so a -0 product still gives +0), four columns at a time and the rows kept in registers; the
    // fourth row is not written.
    const int jointCount = joints.count;
    for (int j = 0; j < envelopes.count; ++j) {
        const Envelope& envelope = envelopes[j];
        __m128 sum[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (int k = 0; k < envelope.n; ++k) {
            const int joint = envelope.jointIndices[k];
            // Weights are used as given and not normalised, so an envelope keeps its scale only if
            // they add up to 1; one with n = 0 gives three rows of zeros.
            const __m128 w = _mm_set1_ps(envelope.weights[k]);
            Matrix4f m;
            animMatrices[joint].multiplyTo(joints[joint].inverseRestMatrix, m);
            for (int r = 0; r < 3; ++r) sum[r] = _mm_add_ps(sum[r], _mm_mul_ps(w, _mm_loadu_ps(m.m[r])));
        }
        Matrix4f& e = animMatrices[jointCount + j];
        for (int r = 0; r < 3; ++r) _mm_storeu_ps(e.m[r], sum[r]);
    }
}

float Shape::calcJointPosition(Graphics& gfx, int jointIndex, Vector3f& point) {
    // -1 names no joint; other indices outside the joints have no matrix either.
    if (jointIndex < 0 || jointIndex >= joints.count || animMatrices == nullptr) return 0.0f;
    const Matrix4f& m = animMatrices[jointIndex];
    point.transformPoint(m);
    // The joint matrix leads into the space of the base passed to updateAnim. The inverse view
    // takes the point on to the world, which fits a base that included this camera's view.
    if (gfx.currentCamera != nullptr) point.transformPoint(gfx.currentCamera->inverseView);
    return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
}

bool Shape::calcJointMatrix(const Matrix4f& base, int jointIndex, Matrix4f& out) {
    if (jointIndex < 0 || jointIndex >= joints.count) return false;
    // Parents come before their children: the joints up to this one hold its whole chain. Every
    // creature asks for several joints each tick, so the chain's buffer is kept, not made anew.
    thread_local std::vector<Matrix4f> chain;
    // The buffer only grows, so a request for a lower joint reuses it. As it is thread_local,
    // callers on different threads do not overwrite each other's chain.
    if (chain.size() < std::size_t(jointIndex) + 1) chain.resize(std::size_t(jointIndex) + 1);
    calcJointChain(base, 0, jointIndex, chain.data());
    out = chain[std::size_t(jointIndex)];
    return true;
}

// Contexts are read at their current frame and not advanced, so asking for positions does not
// change the animation's timing.
void Shape::calcJointChain(const Matrix4f& base, int from, int to, Matrix4f* chain, JointLocals* locals) {
    const bool animated = defaultContext != nullptr && defaultContext->data != nullptr;
    for (int i = from; i <= to; ++i) {
        const int parent = joints[i].parentIndex;
        const Matrix4f& above = parent >= 0 && parent < i ? chain[parent] : base;
        // Without an animation in the default context the joint contexts are ignored too, and the
        // whole chain is taken at rest.
        AnimContext* context = !animated ? nullptr : jointContexts != nullptr ? jointContexts[i] : defaultContext;
        if (context != nullptr && context->data != nullptr && context->data->numFrames != 0 &&
            hasJoint(*context->data, i)) {
            AnimData& a = *context->data;
            const int slot = a.jointSlots != nullptr ? a.jointSlots[i] : 0;
            poseJoint(a, slot, above, chain[i], i, context->frame, locals);
        } else {
            // A joint without animation is built from its own scale, rotation and translation on
            // top of `above`, so it follows a parent that is animated.
            Matrix4f local;
            local.makeSRT(joints[i].scale, joints[i].rotation, joints[i].translation);
            product(above, local, chain[i]);
        }
    }
}

namespace {

// The joint and its descendants (its children, their siblings and theirs), not its own siblings.
void overrideBelow(BaseShape& shape, Joint& joint, AnimContext* context) {
    // Writes through jointContexts without testing the array; overrideJointAnim has checked that
    // it exists.
    if (joint.index >= 0 && joint.index < shape.joints.count) shape.jointContexts[joint.index] = context;
    for (auto* child = static_cast<Joint*>(joint.child); child != nullptr; child = static_cast<Joint*>(child->next)) {
        overrideBelow(shape, *child, context);
    }
}

}  // namespace

void Shape::updateAnimFrom(Graphics& gfx, const Matrix4f& base, AnimContext& context, const float* frameOverride,
                           const void* owner) {
    AnimContext* const savedDefault = defaultContext;
    AnimContext** const savedJoints = jointContexts;
    if (context.data != nullptr) defaultContext = &context;
    // With no per-joint array, contextOf falls back to the default context for each joint. Both
    // pointers are put back after the call, so the override does not outlast it.
    jointContexts = nullptr;
    // Without a frameOverride this call may also advance the context just put in place, since
    // updateAnim steps whatever defaultContext points to.
    updateAnim(gfx, base, frameOverride, owner);
    defaultContext = savedDefault;
    jointContexts = savedJoints;
}

// Without a jointContexts array there is nowhere to record the choice, and the call does nothing.
// The pointer itself is stored, so the context must live as long as the joints refer to it. A
// later call on a joint further up replaces it.
void Shape::overrideJointAnim(int jointIndex, AnimContext* context) {
    if (jointContexts == nullptr || jointIndex < 0 || jointIndex >= joints.count) return;
    overrideBelow(*this, joints[jointIndex], context);
}
