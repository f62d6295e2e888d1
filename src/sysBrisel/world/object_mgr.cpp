#include "src/sysBrisel/world/object_mgr.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/search_buffer.h"
#include "src/sysBrisel/world/update_mgr.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

const ambrel::ModuleLog kLog{"objectMgr"};

constexpr int kRecordAlign = 16;

bool drawsShadow(const Creature& object) {
    return worldIsDeterministic() || (object.flags & Creature::kOffScreen) == 0;
}

void emptySearchBuffer(Creature& object) {
    if (!searchInsertFast) object.searchBuffer.clear();
}

bool inCurrentSlot(const Creature& object) {
    const UpdateMgr* mgr = object.updateContext.mgr;
    return mgr != nullptr && mgr->isCurrent(object.updateContext);
}

// Creatures that never take an update slot (captains, items, enemies) would otherwise never search
// from their own side; only slotted ones wait for their slot.
bool searchesThisFrame(const Creature& object) { return object.updateContext.mgr == nullptr || inCurrentSlot(object); }

// A live creature's side of the pair test within one pool, read once per search instead of once
// per pair: nothing the search does moves a creature or changes its collision or slot.
// Three floats without default values, so that the probe arrays are not cleared before use.
struct ProbeCentre {
    float x;
    float y;
    float z;
};
struct NeighbourProbe {
    Creature* creature;
    ProbeCentre centre;
    float radius;
    std::int16_t cellX;  // the creature's 16-unit cell, kept beside the centre the pair test reads
    std::int16_t cellZ;
    bool budl;
    bool current;
    bool active;
    bool receives;  // alive, with a buffer to fill
    bool admitted;  // may enter the others' buffers
};
constexpr int kProbeCapacity = 256;  // pools up to this size search from the stack

NeighbourProbe probeOf(Creature& c) {
    const Vector3f centre = c.getCentre();
    return {&c,
            {centre.x, centre.y, centre.z},
            c.getBoundingSphereRadius(),
            c.grid.cellX,
            c.grid.cellZ,
            c.objType == ObjectKind::Budl,
            inCurrentSlot(c),
            c.isSearchActive(),
            c.isAlive() && c.searchBuffer.hasRoom(),
            SearchBuffer::admits(c)};
}

// A pool's live creatures in index order, read once for all the searches of a collision pass
// that need them (its own, those it asks and those that ask it): each of those takes its part.
struct LiveProbes {
    const MonoObjectMgr* mgr = nullptr;
    bool fits = false;  // each live entry has its creature, and no more of them than the probes
    int count = 0;
    NeighbourProbe probes[kProbeCapacity];
};
const LiveProbes* liveOf(MonoObjectMgr& pool);

// probeSearching's walk on the live probes: the active ones, in order.
bool searchingOfLive(const LiveProbes& live, NeighbourProbe* probes, int& count) {
    for (int i = 0; i < live.count; ++i) {
        if (live.probes[i].active) probes[count++] = live.probes[i];
    }
    return true;
}

// The other manager's searching creatures in its own order; false when more than the capacity.
bool probeSearching(ObjectMgr& other, NeighbourProbe* probes, int& count) {
    count = 0;
    if (MonoObjectMgr* pool = other.asPool()) {
        if (const LiveProbes* live = liveOf(*pool)) return searchingOfLive(*live, probes, count);
        // A pool's live entries in index order, as its Iterator walks them (which ends at an empty one).
        for (int i = 0; i < pool->liveEnd; ++i) {
            if (pool->status[i] != MonoObjectMgr::kLive) continue;
            Creature* b = pool->objects[i];
            if (b == nullptr) break;
            if (!b->isSearchActive()) continue;
            if (count == kProbeCapacity) return false;
            probes[count++] = probeOf(*b);
        }
        return true;
    }
    Iterator theirs(&other);
    for (theirs.first(); !theirs.isDone(); theirs.next()) {
        Creature* b = *theirs;
        if (!b->isSearchActive()) continue;
        if (count == kProbeCapacity) return false;
        probes[count++] = probeOf(*b);
    }
    return true;
}

// The range test runs on eight pairs at a time where the processor has AVX2, else on four. Not on
// Windows, where the compiler does not align the stack for the wide registers it spills.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define OBJECT_MGR_EIGHT_LANES 1
const bool kEightLanes = [] {
    __builtin_cpu_init();  // this runs before main
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif
constexpr int kWidestGroup = 8;

// The probes' side of the pair test in columns, so that the range test runs on a group of pairs at
// a time. The entries up to a group past the last are filled, far beyond any cell, so that a group
// read past the end stays defined and refuses its lanes there.
struct ProbeColumns {
    static constexpr int kSize = kProbeCapacity + kWidestGroup - 1;
    static constexpr std::int32_t kBeyondEveryCell = 1 << 20;  // cells are 16-bit
    alignas(16) float x[kSize];
    alignas(16) float y[kSize];
    alignas(16) float z[kSize];
    alignas(16) float radius[kSize];
    alignas(16) std::int32_t cellX[kSize];
    alignas(16) std::int32_t cellZ[kSize];
    // Each entry's insertLimit, where a search reads it (SearchingProbes::readLimits).
    alignas(16) float limit[kSize];

    void set(int slot, const NeighbourProbe& p) {
        x[slot] = p.centre.x;
        y[slot] = p.centre.y;
        z[slot] = p.centre.z;
        radius[slot] = p.radius;
        cellX[slot] = p.cellX;
        cellZ[slot] = p.cellZ;
    }
    void padFrom(int count) {
        for (int slot = count; slot < count + kWidestGroup - 1; ++slot) {
            x[slot] = y[slot] = z[slot] = radius[slot] = limit[slot] = 0.0f;
            cellX[slot] = cellZ[slot] = kBeyondEveryCell;
        }
    }
};

// The distance above which the probe's buffer takes no creature: none at all when it receives
// none, that of a full fast buffer's farthest (SearchBuffer::refusesFarther), else none. During
// the collision pass buffers are only inserted into, which never raises it: a limit read earlier
// in the pass refuses no pair the buffer would take.
float insertLimit(const NeighbourProbe& p) {
    if (!p.receives) return -std::numeric_limits<float>::infinity();
    const SearchBuffer& buffer = p.creature->searchBuffer;
    const bool full = searchInsertFast && buffer.count >= buffer.capacity;
    return full ? buffer.farthestDistance : std::numeric_limits<float>::infinity();
}

// Another manager's searching creatures as a pool's search reads them: their probes in its order
// and in columns, or too many of them for the probes.
struct SearchingProbes {
    const ObjectMgr* mgr = nullptr;
    bool fits = false;
    int count = 0;
    NeighbourProbe probes[kProbeCapacity];
    ProbeColumns columns;

    void read(ObjectMgr& other) {
        mgr = &other;
        fits = probeSearching(other, probes, count);
        if (!fits) return;
        for (int j = 0; j < count; ++j) columns.set(j, probes[j]);
        columns.padFrom(count);
    }
    // Their buffers' limits as they stand, read once for each pool that searches them.
    void readLimits() {
        for (int j = 0; j < count; ++j) columns.limit[j] = insertLimit(probes[j]);
    }
};

// A pool's own creatures that search another manager this frame, in its order: a pool searches
// several managers in one collision pass, and reads its own side once for all of them.
struct AskingProbes {
    const ObjectMgr* mgr = nullptr;
    int count = 0;
    NeighbourProbe probes[kProbeCapacity];
};

// The managers read while NeighbourSearches lives (the collision pass searches a dozen pairs of
// under ten managers); past this many they are read afresh.
constexpr int kRememberedManagers = 12;
struct RememberedSearching {
    int open = 0;  // NeighbourSearches alive
    int used = 0;
    int askingUsed = 0;
    int liveUsed = 0;
    SearchingProbes managers[kRememberedManagers];
    AskingProbes asking[kRememberedManagers];
    LiveProbes live[kRememberedManagers];

    void forget() { used = askingUsed = liveUsed = 0; }
};

RememberedSearching& remembered() {
    static RememberedSearching memory;
    return memory;
}

// The pool's live probes, remembered while NeighbourSearches lives; null when nothing is
// remembered or they do not fit.
const LiveProbes* liveOf(MonoObjectMgr& pool) {
    RememberedSearching& memory = remembered();
    if (memory.open == 0) return nullptr;
    for (int m = 0; m < memory.liveUsed; ++m) {
        if (memory.live[m].mgr == &pool) return memory.live[m].fits ? &memory.live[m] : nullptr;
    }
    if (memory.liveUsed == kRememberedManagers) return nullptr;
    LiveProbes& entry = memory.live[memory.liveUsed++];
    entry.mgr = &pool;
    entry.fits = true;
    entry.count = 0;
    for (int i = 0; i < pool.liveEnd && entry.fits; ++i) {
        if (pool.status[i] != MonoObjectMgr::kLive) continue;
        if (pool.objects[i] == nullptr || entry.count == kProbeCapacity) {
            entry.fits = false;
        } else {
            entry.probes[entry.count++] = probeOf(*pool.objects[i]);
        }
    }
    return entry.fits ? &entry : nullptr;
}

// The searching creatures of `other`: remembered while NeighbourSearches lives, else read into `scratch`.
SearchingProbes& searchingOf(ObjectMgr& other, SearchingProbes& scratch) {
    RememberedSearching& memory = remembered();
    if (memory.open == 0) {
        scratch.read(other);
        return scratch;
    }
    for (int m = 0; m < memory.used; ++m) {
        if (memory.managers[m].mgr == &other) return memory.managers[m];
    }
    SearchingProbes& entry = memory.used < kRememberedManagers ? memory.managers[memory.used++] : scratch;
    entry.read(other);
    return entry;
}

// Whether a pool's creature searches the other managers this frame: a slotted one only in its slot.
bool asksThisFrame(Creature& object) {
    return (!searchInsertFast || searchesThisFrame(object)) && object.isSearchActive();
}

// The pool's creatures that search this frame, remembered while NeighbourSearches lives; null
// when nothing is remembered, or when there are more of them than the probes hold.
const AskingProbes* askingOf(MonoObjectMgr& pool) {
    RememberedSearching& memory = remembered();
    if (memory.open == 0) return nullptr;
    for (int m = 0; m < memory.askingUsed; ++m) {
        if (memory.asking[m].mgr == &pool) return &memory.asking[m];
    }
    if (memory.askingUsed == kRememberedManagers) return nullptr;
    AskingProbes& entry = memory.asking[memory.askingUsed];
    entry.count = 0;
    if (const LiveProbes* live = liveOf(pool)) {
        // asksThisFrame on each probe: its slot and its search state are in it.
        for (int i = 0; i < live->count; ++i) {
            const NeighbourProbe& p = live->probes[i];
            const bool slotted = p.creature->updateContext.mgr != nullptr;
            if ((!searchInsertFast || !slotted || p.current) && p.active) entry.probes[entry.count++] = p;
        }
        entry.mgr = &pool;
        ++memory.askingUsed;
        return &entry;
    }
    for (int i = 0; i < pool.liveEnd; ++i) {
        if (pool.status[i] != MonoObjectMgr::kLive || !asksThisFrame(*pool.objects[i])) continue;
        if (entry.count == kProbeCapacity) return nullptr;
        entry.probes[entry.count++] = probeOf(*pool.objects[i]);
    }
    entry.mgr = &pool;
    ++memory.askingUsed;
    return &entry;
}

// The asking probe's side of the buffer limits: its own insertLimit, and whether it may enter
// the others' buffers.
struct InsertLimits {
    float intoA;
    bool intoB;
};

// ObjectMgr::testPair's range test (FastGrid::outOfRange on the cells, then the distance between
// the surfaces) for `a` against the column entries [from, to): calls offer(j, d) for each one in
// range, in order. The sums are testPair's, in its order, lane by lane, so every distance keeps its
// bits; the pair loops call this for every pair of a pool. The columns' padding starts at `to`: a
// group's lanes past it are refused by their cells.
// A lane in range is also refused when neither buffer could take the pair: its distance above a's
// limit, and above b's column limit or a not admitted. Most pairs in range meet two full buffers.
// The offer keeps its own checks; it sees only the lanes it might take.
template <class Offer>
[[gnu::always_inline]] inline void forEachInRange4(const NeighbourProbe& a, const ProbeColumns& b, int from, int to,
                                                   const InsertLimits& limits, Offer&& offer) {
    const __m128 ra = _mm_set1_ps(a.radius);
    const __m128 ax = _mm_set1_ps(a.centre.x);
    const __m128 ay = _mm_set1_ps(a.centre.y);
    const __m128 az = _mm_set1_ps(a.centre.z);
    const __m128 range = _mm_set1_ps(ObjectMgr::kNeighbourRange);
    const __m128i acx = _mm_set1_epi32(a.cellX);
    const __m128i acz = _mm_set1_epi32(a.cellZ);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i zero = _mm_setzero_si128();
    const __m128 limitA = _mm_set1_ps(limits.intoA);
    const __m128 closedB = _mm_castsi128_ps(_mm_set1_epi32(limits.intoB ? 0 : -1));
    alignas(16) float distances[4];
    for (int j = from; j < to; j += 4) {
        const __m128 rb = _mm_loadu_ps(b.radius + j);
        // (int16)(int)(ra + rb + range) >> kCellShift: the int16 cut and the shift in one.
        const __m128i cells = _mm_srai_epi32(
            _mm_slli_epi32(_mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(ra, rb), range)), 16), 16 + FastGrid::kCellShift);
        const auto absolute = [](__m128i v) {
            const __m128i sign = _mm_srai_epi32(v, 31);
            return _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
        };
        const __m128i cellsX =
            absolute(_mm_sub_epi32(acx, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.cellX + j))));
        const __m128i cellsZ =
            absolute(_mm_sub_epi32(acz, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.cellZ + j))));
        // outOfCells: cells < max(cellsX - 1, 0) || (cellsZ > 0 && cells < cellsZ - 1). With cells
        // >= 0 that is cellsX or cellsZ above cells + 1; negative cells refuse every pair.
        const __m128i reach = _mm_add_epi32(cells, one);
        const __m128i farCells = _mm_or_si128(
            _mm_or_si128(_mm_cmpgt_epi32(cellsX, reach), _mm_cmpgt_epi32(cellsZ, reach)), _mm_cmpgt_epi32(zero, cells));
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(b.x + j), ax);
        const __m128 dy = _mm_sub_ps(_mm_loadu_ps(b.y + j), ay);
        const __m128 dz = _mm_sub_ps(_mm_loadu_ps(b.z + j), az);
        const __m128 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        const __m128 d = _mm_sub_ps(_mm_sub_ps(_mm_sqrt_ps(squared), ra), rb);
        const __m128 farD = _mm_cmpgt_ps(d, range);
        __m128 refused = _mm_or_ps(_mm_castsi128_ps(farCells), farD);
        const __m128 overB = _mm_or_ps(_mm_cmpgt_ps(d, _mm_loadu_ps(b.limit + j)), closedB);
        refused = _mm_or_ps(refused, _mm_and_ps(_mm_cmpgt_ps(d, limitA), overB));
        const unsigned inRange = unsigned(~_mm_movemask_ps(refused)) & 0xFu;
        if (inRange == 0) continue;
        _mm_store_ps(distances, d);
        for (int lane = 0; lane < 4; ++lane) {
            if ((inRange >> lane) & 1u) offer(j + lane, distances[lane]);
        }
    }
}

#ifdef OBJECT_MGR_EIGHT_LANES
// forEachInRange4's operations on eight lanes.
template <class Offer>
[[gnu::target("avx2")]] void forEachInRange8(const NeighbourProbe& a, const ProbeColumns& b, int from, int to,
                                             const InsertLimits& limits, Offer&& offer) {
    const __m256 ra = _mm256_set1_ps(a.radius);
    const __m256 ax = _mm256_set1_ps(a.centre.x);
    const __m256 ay = _mm256_set1_ps(a.centre.y);
    const __m256 az = _mm256_set1_ps(a.centre.z);
    const __m256 range = _mm256_set1_ps(ObjectMgr::kNeighbourRange);
    const __m256i acx = _mm256_set1_epi32(a.cellX);
    const __m256i acz = _mm256_set1_epi32(a.cellZ);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256 limitA = _mm256_set1_ps(limits.intoA);
    const __m256 closedB = _mm256_castsi256_ps(_mm256_set1_epi32(limits.intoB ? 0 : -1));
    alignas(32) float distances[8];
    for (int j = from; j < to; j += 8) {
        const __m256 rb = _mm256_loadu_ps(b.radius + j);
        const __m256i cells =
            _mm256_srai_epi32(_mm256_slli_epi32(_mm256_cvttps_epi32(_mm256_add_ps(_mm256_add_ps(ra, rb), range)), 16),
                              16 + FastGrid::kCellShift);
        const __m256i cellsX =
            _mm256_abs_epi32(_mm256_sub_epi32(acx, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.cellX + j))));
        const __m256i cellsZ =
            _mm256_abs_epi32(_mm256_sub_epi32(acz, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.cellZ + j))));
        const __m256i reach = _mm256_add_epi32(cells, one);
        const __m256i farCells =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(cellsX, reach), _mm256_cmpgt_epi32(cellsZ, reach)),
                            _mm256_cmpgt_epi32(zero, cells));
        const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(b.x + j), ax);
        const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(b.y + j), ay);
        const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(b.z + j), az);
        const __m256 squared =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
        const __m256 d = _mm256_sub_ps(_mm256_sub_ps(_mm256_sqrt_ps(squared), ra), rb);
        const __m256 farD = _mm256_cmp_ps(d, range, _CMP_GT_OS);  // what _mm_cmpgt_ps compares
        __m256 refused = _mm256_or_ps(_mm256_castsi256_ps(farCells), farD);
        const __m256 overB = _mm256_or_ps(_mm256_cmp_ps(d, _mm256_loadu_ps(b.limit + j), _CMP_GT_OS), closedB);
        refused = _mm256_or_ps(refused, _mm256_and_ps(_mm256_cmp_ps(d, limitA, _CMP_GT_OS), overB));
        unsigned inRange = unsigned(~_mm256_movemask_ps(refused)) & 0xFFu;
        if (inRange == 0) continue;
        _mm256_store_ps(distances, d);
        for (; inRange != 0; inRange &= inRange - 1u) {  // the lanes in range, in order
            const int lane = std::countr_zero(inRange);
            offer(j + lane, distances[lane]);
        }
    }
}
#endif

template <class Offer>
[[gnu::always_inline]] inline void forEachInRange(const NeighbourProbe& a, const ProbeColumns& b, int from, int to,
                                                  Offer&& offer, const InsertLimits& limits) {
#ifdef OBJECT_MGR_EIGHT_LANES
    if (kEightLanes) {
        forEachInRange8(a, b, from, to, limits, offer);
        return;
    }
#endif
    forEachInRange4(a, b, from, to, limits, offer);
}

// testPair's inserts, for a pair already found in range at distance d.
[[gnu::always_inline]] inline void offerInRange(const NeighbourProbe& a, const NeighbourProbe& b, float d, bool intoA,
                                                bool intoB) {
    SearchBuffer& intoABuffer = a.creature->searchBuffer;
    if (intoA && a.receives && b.admitted && !intoABuffer.refusesFarther(d)) intoABuffer.insertAdmitted(b.creature, d);
    SearchBuffer& intoBBuffer = b.creature->searchBuffer;
    if (intoB && b.receives && a.admitted && !intoBBuffer.refusesFarther(d)) intoBBuffer.insertAdmitted(a.creature, d);
}

// The 16-unit cells along one axis that a cell bound lets through, as one unsigned compare.
class CellWindow {
public:
    // The cells FastGrid::outOfCells lets through around `centre` at `cells`: within cells + 1,
    // and none at all below 0 cells.
    static CellWindow around(int centre, int cells) {
        if (cells < 0) return {};
        return CellWindow{centre - cells - 1, centre + cells + 1};
    }
    CellWindow within(const CellWindow& other) const {
        return CellWindow{std::max(low, other.low), std::min(high, other.high)};
    }
    bool refuses(int cell) const { return static_cast<unsigned>(cell - from) > span; }

private:
    // An empty window starts past every 16-bit cell.
    static constexpr int kPastEveryCell = 1 << 30;
    CellWindow() = default;
    CellWindow(int low, int high) : low(low), high(high) {
        if (high < low) return;
        from = low;
        span = static_cast<unsigned>(high - low);
    }
    int low = kPastEveryCell;
    int high = kPastEveryCell - 1;
    int from = kPastEveryCell;
    unsigned span = 0;
};

// One nearest-object search: the objects are offered in walk order, so ties keep the first.
class ClosestSearch {
public:
    ClosestSearch(Vector3f& position, float radius, bool limited, Condition* condition)
        : position(position),
          radius(radius),
          limited(limited),
          condition(condition),
          px(FastGrid::cellOf(position.x)),
          pz(FastGrid::cellOf(position.z)) {
        if (condition != nullptr) {
            // The conditions only read: the grid of their bound stays where it is for the search.
            const Condition::CellReach reach = condition->cellReach();
            if (reach.grid != nullptr) {
                const int reachCells = FastGrid::cellsWithin(reach.range);
                reachX = CellWindow::around(reach.grid->cellX, reachCells);
                reachZ = CellWindow::around(reach.grid->cellZ, reachCells);
            }
        }
        narrow();
    }

    void offer(Creature& object) {
        // The condition's own bound and the coarse test on the best distance's cells, both in
        // the windows: they refuse most candidates without a call or a distance.
        if (windowX.refuses(object.grid.cellX) || windowZ.refuses(object.grid.cellZ)) return;
        if (condition != nullptr && !condition->satisfy(object)) return;
        const float d = position.distance(object.getCentre());
        if (d < best && (!limited || d <= radius)) {
            best = d;
            cells = FastGrid::cellsWithin(best);
            narrow();
            result = &object;
        }
    }

    Creature* result = nullptr;

private:
    // The windows of both bounds at the current best distance.
    void narrow() {
        windowX = CellWindow::around(px, cells).within(reachX);
        windowZ = CellWindow::around(pz, cells).within(reachZ);
    }

    Vector3f& position;
    float radius;
    bool limited;
    Condition* condition;
    int px;
    int pz;
    CellWindow reachX = CellWindow::around(0, kEveryCell);
    CellWindow reachZ = CellWindow::around(0, kEveryCell);
    CellWindow windowX = reachX;
    CellWindow windowZ = reachZ;
    float best = ObjectMgr::kClosestLimit;
    int cells = FastGrid::cellsWithin(ObjectMgr::kClosestLimit);
    // Without a bound of the condition's, its window holds every 16-bit cell.
    static constexpr int kEveryCell = 1 << 16;
};

}  // namespace

ObjectMgr::NeighbourSearches::NeighbourSearches() {
    if (remembered().open++ == 0) remembered().forget();
}

ObjectMgr::NeighbourSearches::~NeighbourSearches() {
    if (--remembered().open == 0) remembered().forget();
}

// The walks every manager shares, over its Traversable side.

void ObjectMgr::update() {
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) (*it)->update();
}

void ObjectMgr::postUpdate() {
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) {
        (*it)->postUpdate();
        emptySearchBuffer(**it);
    }
}

void ObjectMgr::stickUpdate() {
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) (*it)->stickUpdate();
}

void ObjectMgr::refresh(Graphics& gfx) {
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) (*it)->refresh(gfx);
}

void ObjectMgr::drawShadows(Graphics& gfx) {
    // Whether the pass shows anything does not change within a walk.
    const bool forNobody = Graphics::drawsForNobody();
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) {
        if (drawsShadow(**it)) (*it)->drawGroundShadow(gfx, forNobody);
    }
}

int ObjectMgr::getSize() {
    int n = 0;
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) ++n;
    return n;
}

int ObjectMgr::getMax() { return getSize(); }

Creature* ObjectMgr::closest(Vector3f& position, float radius, bool limited, Condition* condition) {
    ClosestSearch search(position, radius, limited, condition);
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) search.offer(**it);
    return search.result;
}

Creature* ObjectMgr::findClosestInRange(Vector3f& position, float radius, Condition* condition) {
    return closest(position, radius, true, condition);
}

Creature* ObjectMgr::findClosest(Vector3f& position, Condition* condition) {
    return closest(position, 0.0f, false, condition);
}

void ObjectMgr::testPair(Creature& a, Creature& b, bool intoA, bool intoB) {
    const float ra = a.getBoundingSphereRadius();
    const float rb = b.getBoundingSphereRadius();
    if (a.grid.outOfRange(b.grid, ra + rb + kNeighbourRange)) return;
    const float d = a.getCentre().distance(b.getCentre()) - ra - rb;
    if (d > kNeighbourRange) return;
    if (intoA && a.isAlive() && a.searchBuffer.hasRoom()) a.searchBuffer.insert(&b, d);
    if (intoB && b.isAlive() && b.searchBuffer.hasRoom()) b.searchBuffer.insert(&a, d);
}

void ObjectMgr::searchNeighbours(ObjectMgr& other) {
    Iterator mine(this);
    for (mine.first(); !mine.isDone(); mine.next()) {
        Creature* a = *mine;
        if (!a->isSearchActive()) continue;
        Iterator theirs(&other);
        for (theirs.first(); !theirs.isDone(); theirs.next()) {
            Creature* b = *theirs;
            if (b != a && b->isSearchActive()) testPair(*a, *b, true, true);
        }
    }
}

void ObjectMgr::killAll() {
    Iterator it(this);
    for (it.first(); !it.isDone(); it.next()) {
        Creature* object = *it;
        if (!object->isAlive()) continue;
        object->kill(true);
        object->onKillAll();
        // A list that dropped the entry now has the next object at this index. An object that
        // is still in its place is not met again, so a survivor reaches the check below.
        if (getObject(it.index) != object) it.index = std::max(it.index - 1, -1);
    }
    for (it.first(); !it.isDone(); it.next()) {
        Creature* object = *it;
        if (!object->isAlive()) continue;
        object->kill(true);
        object->onKillAll();
        kLog.error("killAll : %s survived its kill\n", ObjectKind::getName(object->objType));
    }
}

// MonoObjectMgr

void MonoObjectMgr::create(int count) {
    maxObjects = count;
    numObjects = 0;
    liveEnd = 0;
    objects = static_cast<Creature**>(gsys->alloc(sizeof(Creature*) * count));
    status = static_cast<std::int32_t*>(gsys->alloc(sizeof(std::int32_t) * count));
    for (int i = 0; i < count; ++i) {
        objects[i] = createObject();
        status[i] = kFree;
    }
}

Creature* MonoObjectMgr::closest(Vector3f& position, float radius, bool limited, Condition* condition) {
    ClosestSearch search(position, radius, limited, condition);
    forEachLive([&](Creature& object) { search.offer(object); });
    return search.result;
}

Creature* MonoObjectMgr::birth() {
    if (numObjects < maxObjects) {
        for (int i = 0; i < maxObjects; ++i) {
            if (status[i] != kFree) continue;
            status[i] = kLive;
            if (i >= liveEnd) liveEnd = i + 1;
            ++numObjects;
            return objects[i];
        }
        kLog.print("no empty slot !");
        return nullptr;
    }
    kLog.print("numObjects(%d) exceeds maxObjects(%d)", numObjects, maxObjects);
    for (int i = 0; i < maxObjects; ++i) {
        if (status[i] != kDying) continue;
        const int refs = objects[i]->refCount;
        kLog.print("*** (%d) WANT TO DIE : %s (%d refs)", i, refs != 0 ? "not removable" : "removable", refs);
    }
    return nullptr;
}

void MonoObjectMgr::kill(Creature* object) {
    for (int i = 0; i < maxObjects; ++i) {
        if (objects[i] != object) continue;
        if (status[i] == kFree) return;
        if (object->refCount != 0) {
            status[i] = kDying;
        } else {
            --numObjects;
            status[i] = kFree;
        }
        return;
    }
}

void MonoObjectMgr::update() {
    for (int i = 0; i < liveEnd; ++i) {
        if (status[i] == kLive && updatesNow(*objects[i])) objects[i]->update();
        if (status[i] != kDying) continue;
        Creature* object = objects[i];
        if (object->refCount != 0) {
            kLog.print(" objetcts[%d] : %s cannot die ! %d cnt", i, ObjectKind::getName(object->objType),
                       object->refCount);
            object->resetCnt();
        } else {
            kill(object);
        }
    }
}

void MonoObjectMgr::postUpdate() {
    for (int i = 0; i < liveEnd; ++i) {
        if (status[i] != kLive) continue;
        objects[i]->postUpdate();
        emptySearchBuffer(*objects[i]);
    }
}

void MonoObjectMgr::stickUpdate() {
    for (int i = 0; i < liveEnd; ++i) {
        if (status[i] == kLive) objects[i]->stickUpdate();
    }
}

void MonoObjectMgr::refresh(Graphics& gfx) {
    forEachLive([&](Creature& object) { object.refresh(gfx); });
}

void MonoObjectMgr::drawShadows(Graphics& gfx) {
    const bool forNobody = Graphics::drawsForNobody();
    forEachLive([&](Creature& object) {
        if (drawsShadow(object)) object.drawGroundShadow(gfx, forNobody);
    });
}

void MonoObjectMgr::searchNeighbours(ObjectMgr& other) {
    if (&other == this && maxObjects <= kProbeCapacity) {
        NeighbourProbe read[kProbeCapacity];
        const NeighbourProbe* probes = read;
        int count = 0;
        if (const LiveProbes* live = liveOf(*this)) {
            probes = live->probes;
            count = live->count;
        } else {
            for (int i = 0; i < liveEnd; ++i) {
                if (status[i] != kLive) continue;
                Creature& c = *objects[i];
                read[count++] = probeOf(c);
            }
        }
        // A Budl outside its slot pairs only with the Budls in their slot and the other searching
        // creatures: it walks just those, in the same order.
        std::int16_t partners[kProbeCapacity];
        int partnerCount = 0;
        for (int j = 0; j < count; ++j) {
            if (probes[j].budl ? probes[j].current : probes[j].active) partners[partnerCount++] = std::int16_t(j);
        }
        ProbeColumns all;
        ProbeColumns partnerColumns;
        for (int j = 0; j < count; ++j) {
            all.set(j, probes[j]);
            all.limit[j] = insertLimit(probes[j]);
        }
        all.padFrom(count);
        for (int k = 0; k < partnerCount; ++k) {
            partnerColumns.set(k, probes[partners[k]]);
            partnerColumns.limit[k] = all.limit[partners[k]];
        }
        partnerColumns.padFrom(partnerCount);
        int firstPartner = 0;  // the first partner after the Budl at hand
        for (int i = 0; i < count; ++i) {
            const NeighbourProbe& a = probes[i];
            while (firstPartner < partnerCount && partners[firstPartner] <= i) ++firstPartner;
            const InsertLimits limits{insertLimit(a), a.admitted};
            if (a.budl && !a.current) {
                forEachInRange(
                    a, partnerColumns, firstPartner, partnerCount,
                    [&](int k, float d) {
                        const NeighbourProbe& b = probes[partners[k]];
                        if (b.budl) {
                            offerInRange(a, b, d, false, true);
                        } else if (a.active) {
                            offerInRange(a, b, d, true, true);
                        }
                    },
                    limits);
                continue;
            }
            forEachInRange(
                a, all, i + 1, count,
                [&](int j, float d) {
                    const NeighbourProbe& b = probes[j];
                    if (a.budl && b.budl) {
                        if (a.current || b.current) offerInRange(a, b, d, a.current, b.current);
                    } else if (a.active && b.active) {
                        offerInRange(a, b, d, true, true);
                    }
                },
                limits);
        }
        return;
    }
    if (&other == this) {
        for (int i = 0; i < liveEnd; ++i) {
            if (status[i] != kLive) continue;
            Creature& a = *objects[i];
            for (int j = i + 1; j < liveEnd; ++j) {
                if (status[j] != kLive) continue;
                Creature& b = *objects[j];
                if (a.objType == ObjectKind::Budl && b.objType == ObjectKind::Budl) {
                    // Budl pools are sliced over the update slots: each Budl fills its buffer
                    // in its own slot's frame.
                    const bool aCurrent = inCurrentSlot(a);
                    const bool bCurrent = inCurrentSlot(b);
                    if (aCurrent || bCurrent) testPair(a, b, aCurrent, bCurrent);
                } else if (a.isSearchActive() && b.isSearchActive()) {
                    testPair(a, b, true, true);
                }
            }
        }
        return;
    }
    SearchingProbes scratch;
    const SearchingProbes* searching = nullptr;  // read at the first creature that searches
    const auto search = [&](Creature& a, const NeighbourProbe* probe) {
        if (searching == nullptr) {
            SearchingProbes& read = searchingOf(other, scratch);
            if (read.fits) read.readLimits();
            searching = &read;
        }
        if (searching->fits) {
            const NeighbourProbe mine = probe != nullptr ? *probe : probeOf(a);
            forEachInRange(
                mine, searching->columns, 0, searching->count,
                [&](int j, float d) { offerInRange(mine, searching->probes[j], d, true, true); },
                InsertLimits{insertLimit(mine), mine.admitted});
            return;
        }
        Iterator theirs(&other);
        for (theirs.first(); !theirs.isDone(); theirs.next()) {
            Creature* b = *theirs;
            if (b->isSearchActive()) testPair(a, *b, true, true);
        }
    };
    if (const AskingProbes* asking = askingOf(*this)) {
        for (int i = 0; i < asking->count; ++i) search(*asking->probes[i].creature, &asking->probes[i]);
        return;
    }
    for (int i = 0; i < liveEnd; ++i) {
        if (status[i] == kLive && asksThisFrame(*objects[i])) search(*objects[i], nullptr);
    }
}

// PolyObjectMgr

void PolyObjectMgr::create(int count, int bytes, int maxClasses) {
    maxObjects = count;
    numObjects = 0;
    recordSize = (bytes + kRecordAlign - 1) & ~(kRecordAlign - 1);
    records = static_cast<std::uint8_t*>(gsys->allocAligned(std::size_t(recordSize) * count));
    ids = static_cast<std::int32_t*>(gsys->alloc(sizeof(std::int32_t) * count));
    for (int i = 0; i < count; ++i) ids[i] = kFree;
    classCapacity = maxClasses;
    classCount = 0;
    classes = static_cast<ClassEntry*>(gsys->alloc(sizeof(ClassEntry) * maxClasses));
}

void PolyObjectMgr::registerClass(Creature* templateObject, int size, int id, MakeFromTemplate make) {
    // A second class under one id would never be born: birth takes the first.
    for (int c = 0; c < classCount; ++c) {
        if (classes[c].id == id) kLog.error("registerClass::id %d duplicates\n", id);
    }
    if (size > recordSize) kLog.error("<PolyObjectMgr> class %d (%d bytes) does not fit a record\n", id, size);
    if (classCount >= classCapacity) kLog.error("<PolyObjectMgr> no room for class %d\n", id);
    if (make == nullptr) kLog.error("<PolyObjectMgr> class %d has no way to be made\n", id);
    classes[classCount++] = ClassEntry{templateObject, size, id, make};
}

Creature* PolyObjectMgr::getObject(int index) {
    if (index < 0 || index >= maxObjects || ids[index] < 0 || records == nullptr) return nullptr;
    return record(index);
}

int PolyObjectMgr::nextLive(int from) {
    for (int i = std::max(from, 0); i < maxObjects; ++i) {
        if (ids[i] >= 0) return i;
    }
    return maxObjects;
}

int PolyObjectMgr::indexOf(const Creature* object) const {
    const auto* at = reinterpret_cast<const std::uint8_t*>(object);
    if (records == nullptr || at < records) return -1;
    const std::ptrdiff_t offset = at - records;
    if (offset % recordSize != 0 || offset / recordSize >= maxObjects) return -1;
    return static_cast<int>(offset / recordSize);
}

Creature* PolyObjectMgr::birth(int id) {
    if (numObjects >= maxObjects) return nullptr;
    const ClassEntry* entry = nullptr;
    for (int c = 0; c < classCount && entry == nullptr; ++c) {
        if (classes[c].id == id) entry = &classes[c];
    }
    if (entry == nullptr) {
        kLog.print("<PolyObjectMgr::birth> id %d is invalid", id);
        return nullptr;
    }
    for (int i = 0; i < maxObjects; ++i) {
        if (ids[i] != kFree) continue;
        ids[i] = id;
        // The record's previous object needs no destruction: pool objects live on a game heap and
        // are trivially destructible. The new one is made by its class's constructor.
        Creature* object = entry->make(record(i), *entry->templateObject);
        ++numObjects;
        return object;
    }
    kLog.print("<PolyObjectMgr> failed to give birth new object");
    return nullptr;
}

void PolyObjectMgr::kill(Creature* object) {
    const int i = indexOf(object);
    if (i < 0 || ids[i] == kFree) return;
    if (object->refCount != 0) {
        ids[i] = kDying;
    } else {
        ids[i] = kFree;
        --numObjects;
    }
}

void PolyObjectMgr::update() {
    for (int i = 0; i < maxObjects; ++i) {
        if (ids[i] >= 0) record(i)->update();
        if (ids[i] != kDying) continue;
        Creature* object = record(i);
        if (object->refCount != 0) {
            object->resetCnt();
        } else {
            kill(object);
        }
    }
}

void PolyObjectMgr::postUpdate() {
    for (int i = 0; i < maxObjects; ++i) {
        if (ids[i] >= 0) record(i)->postUpdate();
    }
}

void PolyObjectMgr::stickUpdate() {
    for (int i = 0; i < maxObjects; ++i) {
        if (ids[i] >= 0) record(i)->stickUpdate();
    }
}

void PolyObjectMgr::refresh(Graphics& gfx) {
    for (int i = 0; i < maxObjects; ++i) {
        if (ids[i] >= 0) record(i)->refresh(gfx);
    }
}

void PolyObjectMgr::drawShadows(Graphics& gfx) {
    const bool forNobody = Graphics::drawsForNobody();
    for (int i = 0; i < maxObjects; ++i) {
        if (ids[i] >= 0 && drawsShadow(*record(i))) record(i)->drawGroundShadow(gfx, forNobody);
    }
}

void PolyObjectMgr::searchNeighbours(ObjectMgr& other) {
    if (&other != this) return;
    for (int i = 0; i < maxObjects; ++i) {
        if (ids[i] < 0 || !record(i)->isSearchActive()) continue;
        for (int j = i + 1; j < maxObjects; ++j) {
            if (ids[j] >= 0 && record(j)->isSearchActive()) testPair(*record(i), *record(j), true, true);
        }
    }
}

// CreatureNodeMgr

void CreatureNodeMgr::addCreature(Creature* creature) {
    list.add(new (gsys->alloc(sizeof(CreatureNode))) CreatureNode(creature));
    ++length_;
}

bool CreatureNodeMgr::removeCreature(Creature& creature) {
    for (CoreNode* node = list.child; node != nullptr; node = node->next) {
        if (static_cast<CreatureNode*>(node)->creature != &creature) continue;
        node->remove();
        --length_;
        cursor_ = nullptr;
        return true;
    }
    return false;
}

Creature* CreatureNodeMgr::getObject(int index) {
    if (index < 0) return nullptr;
    const bool onward = cursor_ != nullptr && index >= cursorIndex_;
    CoreNode* node = onward ? cursor_ : list.child;
    for (int i = onward ? cursorIndex_ : 0; i < index && node != nullptr; ++i) node = node->next;
    if (node == nullptr) return nullptr;
    cursor_ = node;
    cursorIndex_ = index;
    return static_cast<CreatureNode*>(node)->creature;
}
