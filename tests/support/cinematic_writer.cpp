/*
 * Renders cinematics and scene files as text, with a keyword or value on each line and braces
 * around the blocks. Cinematic::text writes type and flags, then the scenes, shapes and cuts.
 * SceneFile::text writes the counts, then for the camera and again for the lights a block of
 * values followed by a table of tracks. The helpers valueBlock and trackTable serve both halves of
 * a scene file, so these keep one layout.
 */
#include "tests/support/cinematic_writer.h"

#include <cstdio>

namespace ambrel::test {

namespace {

constexpr int kValuesPerLabel = 8;  // the reader takes one extra token before every eighth value
constexpr const char* kCameraTracks[] = {"cam_pos_x", "cam_pos_y", "cam_pos_z", "cam_lat_x", "cam_lat_y",
                                         "cam_lat_z", "cam_twist", "cam_fovy",  "cam_near",  "cam_far"};
constexpr const char* kLightTracks[] = {"light_pos_x",   "light_pos_y",   "light_pos_z",  "light_r_param",
                                        "light_g_param", "light_b_param", "light_visible"};

// %g keeps six significant digits and drops trailing zeros: 30 gives "30", but 1234567 gives
// "1.23457e+06", so longer values are rounded.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(v));
    return text;
}

std::string valueBlock(const char* name, const std::vector<float>& values, bool declareSize) {
    std::string text = std::string(name) + " {\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // With nine values a label line comes before value 0 and value 8. The first reads "size 9
        // values" if declareSize is set, otherwise "line" like the second. An empty list gets no
        // label.
        if (i % kValuesPerLabel == 0) {
            text += i == 0 && declareSize ? "\tsize " + std::to_string(values.size()) + " values\n" : "\tline\n";
        }
        text += '\t';
        text += number(values[i]);
        text += '\n';
    }
    return text + "}\n";
}

// N is deduced from both the records and the names, so a name list that doesn't match the record's
// track count fails to compile.
template <std::size_t N>
std::string trackTable(const char* name, const std::vector<std::array<SceneTrack, N>>& records,
                       const char* const (&tracks)[N]) {
    std::string text = std::string(name) + " {\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        text += "\tindex " + std::to_string(i) + "\n\tname record" + std::to_string(i) + "\n";
        for (std::size_t c = 0; c < N; ++c) {
            const SceneTrack& t = records[i][c];
            text += '\t';
            text += tracks[c];
            // A track with count 2, index 8 and layout 0 becomes "cam_fovy 2 8 0".
            for (const int value : {t.count, t.index, t.layout}) {
                text += ' ';
                text += std::to_string(value);
            }
            text += '\n';
        }
    }
    return text + "}\n";
}

}  // namespace

std::string Cinematic::text() const {
    std::string text = "type " + std::to_string(type) + "\nflags " + std::to_string(flags) + "\naddScene {\n";
    for (const std::string& scene : scenes) text += "\tscene " + scene + "\n";
    text += "}\naddActor {\n";
    for (const CinematicShape& shape : shapes) {
        text += "\tshape " + shape.path + "\n";
        // An empty anims or bundle leaves out its whole line, so no keyword stands without a
        // value.
        if (!shape.anims.empty()) text += "\tanims " + shape.anims + "\n";
        if (!shape.bundle.empty()) text += "\tbundle " + shape.bundle + "\n";
    }
    text += "}\naddCut {\n";
    for (const CinematicCut& cut : cuts) {
        text += "\tcut " + std::to_string(cut.scene) + " " + std::to_string(cut.start) + " " + std::to_string(cut.end) +
                "\n";
        // A negative value leaves the flags line out, while 0 is written as "flags 0".
        if (cut.flags >= 0) text += "\tflags " + std::to_string(cut.flags) + "\n";
        for (const CinematicActor& actor : cut.actors) {
            text += "\tactor " + actor.name + "\n\tacflags " + std::to_string(actor.flags) + "\n\tanim " +
                    std::to_string(actor.animFirst) + " " + std::to_string(actor.animSecond) + "\n";
        }
        // The count comes from the list itself and so matches the lines that follow; a cut without
        // events gets no keys block.
        if (!cut.events.empty()) {
            text += "\tkeys " + std::to_string(cut.events.size()) + " {\n";
            for (const CinematicEvent& e : cut.events) {
                text += "\t\t" + std::to_string(e.kind) + " " + std::to_string(e.first) + " " +
                        std::to_string(e.second) + " " + std::to_string(e.frame) + "\n";
            }
            text += "\t}\n";
        }
    }
    return text + "}\n";
}

// The type and the shapes keep the defaults of Cinematic.
std::string cinematicText(std::uint32_t flags, const std::vector<std::string>& scenes,
                          const std::vector<CinematicCut>& cuts) {
    Cinematic cine;
    cine.flags = flags;
    cine.scenes = scenes;
    cine.cuts = cuts;
    return cine.text();
}

std::string SceneFile::text() const {
    // The camera and light counts come from the same lists the tables are written from, so they
    // match the table records; the frame count is the caller's.
    std::string text = "<SCENE_KEY_ANM_INFO> {\n\tnumframes " + std::to_string(frames) + "\n\tnumcameras " +
                       std::to_string(cameras.size()) + "\n\tnumDifLights " + std::to_string(lights.size()) + "\n}\n";
    text += valueBlock("<KEY_CAMERA_ANM>", cameraValues, declareSize);
    text += trackTable("<KEY_CAMERA_TABLE>", cameras, kCameraTracks);
    text += valueBlock("<KEY_DIFFUSE_LIGHT_ANM>", lightValues, declareSize);
    text += trackTable("<KEY_DIFFUSE_LIGHT_TABLE>", lights, kLightTracks);
    return text;
}

}  // namespace ambrel::test
