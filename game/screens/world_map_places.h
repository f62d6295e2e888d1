#pragma once
// The five places of the world map, one per course, with their markers on the "w_point" and
// "w_line" layouts, the stick moves between neighbouring open places, the course-open animation
// of a newly opened place and the per-frame events the map acts on.
#include <cstdint>

class Controller;
class Q2DPane;
class Q2DPicture;
class Q2DScreen;

namespace zen {

class ScreenParticleMgr;

struct WorldMapPlace {
    int openingState = 0;  // 0 idle; 1, 2, 3 the steps of the course-open animation
    float openingTimer = 0.0f;
    bool done = false;
    bool open = true;
    int course = 0;
    Q2DPicture* marker = nullptr;
    Q2DPicture* selected = nullptr;
    Q2DPicture* dot = nullptr;
    Q2DPane* line = nullptr;
    Q2DPane* waypoint = nullptr;
    Q2DPane* pad = nullptr;
    WorldMapPlace* neighbours[4] = {};  // up, down, left, right

    void showPictures(bool on);
};

class WorldMapPlaces {
public:
    static constexpr int kPlaces = 5;
    static constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
    static constexpr int kModeNormal = 0;
    static constexpr int kModeOpening = 1;
    static constexpr std::uint32_t kChanged = 0x1;
    static constexpr std::uint32_t kConfirm = 0x10;
    static constexpr std::uint32_t kCancel = 0x20;
    static constexpr std::uint32_t kOpeningDone = 0x40;

    // The course shown at place p (1..5) and the place (1..5) of course c.
    static int courseOfPlace(int place);
    static int placeOfCourse(int course);
    // The neighbour place number (1..5, 0 for none) of a place in a direction.
    static int neighbourPlace(int place, int direction, bool course3Open);

    // The panes of w_point and w_line; `open` tells for each course whether its place is open.
    void build(Q2DScreen& points, Q2DScreen& lines, const bool open[kPlaces]);
    // Makes the place of a course current (the others' selection shown off).
    void selectCourse(int course);
    void select(WorldMapPlace* place);
    // One frame; sets `events`.
    void update(Controller* controller, bool inputAllowed, ScreenParticleMgr* particles);

    WorldMapPlace* placeOfCourseIndex(int course) { return &places[placeOfCourse(course) - 1]; }

    WorldMapPlace places[kPlaces];
    WorldMapPlace* current = nullptr;
    int mode = kModeNormal;
    std::uint32_t events = 0;
};

}  // namespace zen
