/*
 * Keeps the five places of the world map: which course lies at each, which pictures show, and
 * where each stick direction leads. build() has to run first, since it binds the panes and links
 * the neighbours that the other methods use. update() then advances any place that is opening,
 * handles pointer, stick and buttons through select(), and leaves what happened in events, which
 * it clears at the start of each call.
 */
#include "game/screens/world_map_places.h"

#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/screen_particle_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawWorldMap"};

// The two tables are inverses and have to be changed together: index 0 (place 1) holds course 3,
// and course 3 gives index 0.
constexpr int kCourseAtPlace[WorldMapPlaces::kPlaces] = {3, 1, 0, 2, 4};
constexpr int kPlaceIndexOfCourse[WorldMapPlaces::kPlaces] = {2, 1, 3, 0, 4};
constexpr int kGatedCourse = 3;  // the course whose opening changes two neighbours
constexpr float kOpenFlashSeconds = 0.5f;
constexpr float kOpenStepSeconds = 1.0f;
constexpr int kOpenEffectA = 46;  // "mapap1"
constexpr int kOpenEffectB = 47;  // "mapap2"
constexpr float kScreenHeight = 480.0f;
constexpr int kPointerRadius = 8;  // hover radius and click margin around a marker
// Same order as the columns of the neighbour table and the neighbours array: up, down, left,
// right.
constexpr std::uint32_t kStickBits[4] = {Controller::kStickUp, Controller::kStickDown, Controller::kStickLeft,
                                         Controller::kStickRight};

Q2DPicture* pictureNamed(Q2DScreen& screen, const char* name) {
    Q2DPane* pane = screen.search(Q2DPane::tagOf(name), true);
    if (pane->kind != Q2DPane::kPicture) {
        kLog.print("pane [%s] is not picture.\n", name);
        kLog.error("pane [%s] is not picture.\n", name);
    }
    return static_cast<Q2DPicture*>(pane);
}

// The centre of a pane's rectangle in its parent's space (the layouts keep the markers top level).
Vector3f centreOf(const Q2DPane* pane) {
    // Layout y runs down and the result's y runs up from the bottom: a pane at y0 = 100 with
    // height 40 has its centre at 480 - 120 = 360.
    return Vector3f{float(pane->rect.x0 + pane->width() / 2), kScreenHeight - float(pane->rect.y0 + pane->height() / 2),
                    0.0f};
}

bool backPressed(Controller* controller) {
    // The pointer's back request is asked for only when B is not pressed; the hook may be unset.
    if ((controller->pressed & Controller::kB) != 0) return true;
    const MenuPointerHooks& pointer = menuPointerHooks();
    return pointer.takePointerBack != nullptr && pointer.takePointerBack();
}

}  // namespace

void WorldMapPlace::showPictures(bool on) {
    for (Q2DPane* pane :
         {static_cast<Q2DPane*>(marker), static_cast<Q2DPane*>(selected), static_cast<Q2DPane*>(dot), line}) {
        if (pane != nullptr) pane->setVisible(on);
    }
}

// Places count from 1 and courses from 0. Neither lookup checks its range.
int WorldMapPlaces::courseOfPlace(int place) { return kCourseAtPlace[place - 1]; }

int WorldMapPlaces::placeOfCourse(int course) { return kPlaceIndexOfCourse[course] + 1; }

int WorldMapPlaces::neighbourPlace(int place, int direction, bool course3Open) {
    // Rows: place 1..5; columns: up, down, left, right. -1 marks the gated entries.
    static constexpr int kTable[kPlaces][4] = {
        {5, 2, 0, 4}, {-1, 0, 0, 3}, {4, 0, 2, 0}, {5, 3, -1, 0}, {0, 4, 1, 0},
    };
    const int entry = kTable[place - 1][direction];
    // 0 means there is no neighbour that way. The gated entries are up from place 2 and left from
    // place 4: both lead to place 1 once course 3 is open, and until then the two places lead to
    // each other, passing place 1 by.
    if (entry >= 0) return entry;
    if (place == 2) return course3Open ? 1 : 4;
    return course3Open ? 1 : 2;
}

void WorldMapPlaces::build(Q2DScreen& points, Q2DScreen& lines, const bool open[kPlaces]) {
    char name[8];
    for (int p = 1; p <= kPlaces; ++p) {
        WorldMapPlace& place = places[p - 1];
        place.course = courseOfPlace(p);
        std::snprintf(name, sizeof name, "x_%d", p);
        place.marker = pictureNamed(points, name);
        std::snprintf(name, sizeof name, "x_%ds", p);
        place.selected = pictureNamed(points, name);
        std::snprintf(name, sizeof name, "po%02d", p);
        place.dot = pictureNamed(points, name);
        std::snprintf(name, sizeof name, "sli%d", p);
        place.line = lines.search(Q2DPane::tagOf(name), true);
        std::snprintf(name, sizeof name, "ony%d", p);
        place.waypoint = points.search(Q2DPane::tagOf(name), true);
        std::snprintf(name, sizeof name, "cha%d", p);
        place.pad = points.search(Q2DPane::tagOf(name), true);
        for (Q2DPicture* picture : {place.marker, place.selected}) {
            // The pivot is the middle of the lower edge.
            picture->pivotX = static_cast<std::int16_t>(picture->width() / 2);
            picture->pivotY = static_cast<std::int16_t>(picture->height());
        }
        place.dot->pivotX = static_cast<std::int16_t>(place.selected->width() / 2);
        place.dot->pivotY = static_cast<std::int16_t>(place.selected->height());
        place.marker->hide();
        place.selected->hide();
        place.line->hide();
        place.dot->show();
        // open is indexed by course, not by place: place 1 reads open[3]. The hiding has to come
        // after the dot is shown above, or a closed place would keep its dot.
        place.open = open[place.course];
        if (!place.open) place.showPictures(false);
    }
    const bool gateOpen = open[kGatedCourse];
    for (int p = 1; p <= kPlaces; ++p) {
        for (int d = 0; d < 4; ++d) {
            const int n = neighbourPlace(p, d, gateOpen);
            // The links point into places itself, so they hold only while that array stays where
            // it is. They follow the gate as it was given to this call.
            places[p - 1].neighbours[d] = n == 0 ? nullptr : &places[n - 1];
        }
    }
}

void WorldMapPlaces::select(WorldMapPlace* place) {
    // The old place is put back before the new one is marked, so selecting the current place again
    // still leaves it marked. Null clears the selection; a closed place becomes current without
    // its pictures changing.
    if (current != nullptr && current->open) {
        current->marker->show();
        current->selected->hide();
        current->line->hide();
    }
    current = place;
    if (current != nullptr && current->open) {
        current->marker->hide();
        current->selected->show();
        current->line->show();
    }
}

void WorldMapPlaces::selectCourse(int course) {
    // Resets every open place, not just the current one, so that exactly one can be left marked
    // whatever was shown before.
    for (WorldMapPlace& place : places) {
        if (!place.open) continue;
        place.marker->show();
        place.selected->hide();
        place.line->hide();
    }
    current = nullptr;
    select(placeOfCourseIndex(course));
}

void WorldMapPlaces::update(Controller* controller, bool inputAllowed, ScreenParticleMgr* particles) {
    events = 0;
    const float dt = gsys->frameDt;
    for (WorldMapPlace& place : places) {
        if (place.openingState == 0) continue;
        place.openingTimer += dt;
        // An opening takes 2.5 seconds in all: effects and sound after 0.5, the dot 1 second
        // later, done after 1 more. State 0 means the place is not opening.
        if (place.openingState == 1 && place.openingTimer >= kOpenFlashSeconds) {
            if (particles != nullptr) {
                particles->createGenerator(kOpenEffectA, centreOf(place.marker));
                particles->createGenerator(kOpenEffectB, centreOf(place.marker));
            }
            vaudio::playSystemSe(vaudio::SYSSE_SELECT_COURSEOPEN);
            place.openingState = 2;
            place.openingTimer = 0.0f;
        } else if (place.openingState == 2 && place.openingTimer >= kOpenStepSeconds) {
            place.dot->show();
            place.openingState = 3;
            place.openingTimer = 0.0f;
        } else if (place.openingState == 3 && place.openingTimer >= kOpenStepSeconds) {
            place.openingState = 0;
            place.openingTimer = 0.0f;
            place.done = true;
        }
    }
    // Input is ignored until a place has finished opening, and also in the frame that reports
    // kOpeningDone.
    if (mode == kModeOpening) {
        for (WorldMapPlace& place : places) {
            if (!place.done) continue;
            place.done = false;
            mode = kModeNormal;
            events = kOpeningDone;
        }
        return;
    }
    if (mode != kModeNormal) {
        kLog.print("unknown mode %d \n", mode);
        kLog.error("unknown mode %d \n", mode);
    }
    if (controller == nullptr) return;
    // With input shut off, only back is still answered.
    if (!inputAllowed) {
        if (backPressed(controller)) {
            playSysSeByIndex(kSeRowCancel);
            events |= kCancel;
        }
        return;
    }
    // The pointer: hovering another open place selects it, a click on the current one confirms.
    const MenuPointerHooks& pointer = menuPointerHooks();
    PointerTarget targets[kPlaces];
    std::uint8_t enabled[kPlaces];
    for (int p = 0; p < kPlaces; ++p) {
        // The marker's rectangle serves as the target even while the marker is hidden in favour of
        // the selected picture.
        const Q2DRect& r = places[p].marker->rect;
        targets[p] = {r.x0, r.y0, r.x1, r.y1};
        enabled[p] = places[p].open ? 1 : 0;
    }
    float px = 0.0f, py = 0.0f;
    if (pointer.pointerOverTarget != nullptr && ambrel::view::pointerToVirtual(false, px, py)) {
        const int over = pointer.pointerOverTarget(px, py, targets, enabled, kPlaces, kPointerRadius);
        // Without the comparison with current, resting on a place would repeat the sound and
        // kChanged every frame.
        if (over >= 0 && &places[over] != current) {
            playSysSeByIndex(kSeRowMove1);
            select(&places[over]);
            events |= kChanged;
        }
    }
    if (ambrel::view::pointerToVirtual(true, px, py)) {
        const PointerHit hit = pointerClickTarget(px, py, targets, enabled, kPlaces);
        // Hovering has been handled already, so a pointer that reaches a place and clicks in the
        // same frame can select and confirm it at once, with both events set.
        if (hit.index >= 0 && &places[hit.index] == current) {
            playSysSeByIndex(kSeRowDecide1);
            events |= kConfirm;
        } else if (hit.index >= 0) {
            playSysSeByIndex(kSeRowMove1);
            select(&places[hit.index]);
            events |= kChanged;
        }
    }
    for (int d = 0; d < 4; ++d) {
        // Each direction starts from the place the one before it reached, so two in one frame can
        // move twice: with everything open, up and right from place 2 go to place 1 and then to
        // place 4.
        if ((controller->pressed & kStickBits[d]) == 0 || current == nullptr) continue;
        WorldMapPlace* next = current->neighbours[d];
        // A closed neighbour stops the move; it is not skipped to reach the place beyond.
        if (next == nullptr || !next->open) continue;
        playSysSeByIndex(kSeRowMove1);
        select(next);
        events |= kChanged;
    }
    // Comes after the moves, so the confirm belongs to the place that is current when update()
    // returns.
    if ((controller->pressed & (Controller::kA | Controller::kStart)) != 0) {
        playSysSeByIndex(kSeRowDecide1);
        events |= kConfirm;
    }
}

}  // namespace zen
