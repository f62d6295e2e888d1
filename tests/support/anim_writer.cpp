/*
 * Renders one animation description as token text or as big-endian binary, with a flag choosing
 * the key-framed or per-frame layout of either. Channels hold no values themselves: count and
 * offset point into the shared scale, rotation and translation lists, and neither writer checks
 * them against the list lengths. The sample builders return descriptions that either writer
 * accepts.
 */
#include "tests/support/anim_writer.h"

#include <cstdio>
#include <initializer_list>

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {

constexpr std::size_t kValuesPerLine = 8;  // a label token stands before every eighth value

// Indexed by the same c as AnimJointDesc::channels, so the order here must stay that of the array.
const char* const kChannelKeys[9] = {"sx_param", "sy_param", "sz_param", "rx_param", "ry_param",
                                     "rz_param", "tx_param", "ty_param", "tz_param"};

std::string number(float v) {
    char buffer[32];
    // Nine significant digits are enough for a float to come back unchanged when the text is
    // parsed.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

std::string valueBlock(const char* keyword, const std::vector<float>& values, bool declareSize) {
    std::string out = keyword;
    out += "\n{\n";
    // An empty list gets no size line even when sizes are declared.
    if (declareSize && !values.empty()) {
        out += "\tsize ";
        out += std::to_string(values.size());
        out += "\n";
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Nine values give two lines: a label with values 0 to 7, then a label with value 8.
        if (i % kValuesPerLine == 0) out += i == 0 ? "\tfloat" : "\n\tfloat";
        out += ' ';
        out += number(values[i]);
    }
    out += "\n}\n";
    return out;
}

// Appends the words with a blank between them and a line feed after the last.
void line(std::string& out, std::initializer_list<std::string> words) {
    out += '\t';
    bool first = true;
    for (const std::string& word : words) {
        if (!first) out += ' ';
        out += word;
        first = false;
    }
    out += '\n';
}

}  // namespace

std::string animText(const AnimFileDesc& d, bool keyed) {
    std::string out = "# synthetic animation\n";
    out += keyed ? "<KEY_ANM_INFO>\n{\n" : "<ANM_INFO>\n{\n";
    line(out, {"numjoints", std::to_string(d.numJoints)});
    line(out, {"numframes", std::to_string(d.numFrames)});
    out += "}\n";
    out += valueBlock(keyed ? "<KEY_SCALING>" : "<SCALING>", d.scale, d.declareSizes);
    out += valueBlock(keyed ? "<KEY_ROTATION>" : "<ROTATION>", d.rotation, d.declareSizes);
    out += valueBlock(keyed ? "<KEY_TRANSLATION>" : "<TRANSLATION>", d.translation, d.declareSizes);
    for (const AnimJointDesc& j : d.joints) {
        out += "<JOINT>\n{\n";
        line(out, {"index", std::to_string(j.index)});
        line(out, {"name", "'joint'", "kind", "0"});
        line(out, {"parent", std::to_string(j.parent), "0"});
        line(out, {"child", "-1", "0", "brother_next", "-1", "0", "brother_prev", "-1", "0"});
        for (int c = 0; c < 9; ++c) {
            const AnimChannelDesc& ch = j.channels[static_cast<std::size_t>(c)];
            if (keyed) {
                line(out, {kChannelKeys[c], std::to_string(ch.count), std::to_string(ch.offset),
                           std::to_string(ch.tangentMode)});
            } else {
                line(out, {kChannelKeys[c], std::to_string(ch.count), std::to_string(ch.offset)});
            }
        }
        out += "}\n";
    }
    return out;
}

std::vector<std::uint8_t> animBinary(const AnimFileDesc& d, bool keyed) {
    BeWriter w;
    // numJoints is written as given, not taken from joints.size(), so adding a joint means raising
    // it too, as sampleModelRotation does.
    w.s32(d.numJoints).s32(d.numFrames);
    for (const std::vector<float>* list : {&d.scale, &d.rotation, &d.translation}) {
        w.s32(static_cast<std::int32_t>(list->size()));
        for (const float v : *list) w.f32(v);
    }
    for (const AnimJointDesc& j : d.joints) {
        w.s32(j.index).s32(j.parent);
        for (const AnimChannelDesc& ch : j.channels) {
            w.s32(ch.count).s32(ch.offset);
            // This word makes a channel 12 bytes long in the keyed form, against 8 in the
            // per-frame form.
            if (keyed) w.s32(ch.tangentMode);
        }
    }
    return w.data();
}

AnimFileDesc sampleKeyedRotation() {
    AnimFileDesc d;
    d.numJoints = 1;
    d.numFrames = 31;
    d.scale = {1.0f};
    d.rotation = {0.0f, 0.0f, 0.0f, 0.0f, 30.0f, 90.0f, 0.0f};  // a constant 0, then two keys
    d.translation = {0.0f};
    AnimJointDesc joint;
    // Count 1 at offset 0 lets the three channels of each list share its first element as their
    // constant.
    for (int c = 0; c < 9; ++c) joint.channels[static_cast<std::size_t>(c)] = AnimChannelDesc{1, 0, 0};
    // Offset 1 skips the constant; the two keys of frame, value and tangent then read (0, 0, 0)
    // and (30, 90, 0).
    joint.channels[5] = AnimChannelDesc{2, 1, 0};  // rz: keys at values 1..6
    d.joints = {joint};
    return d;
}

AnimFileDesc sampleModelRotation() {
    AnimFileDesc anim = sampleKeyedRotation();
    anim.numJoints = 2;
    // The copy keeps its offsets, so both joints use the same rotation keys and the value lists
    // need not grow.
    AnimJointDesc arm = anim.joints.front();
    arm.index = 1;
    arm.parent = 0;
    anim.joints.push_back(arm);
    return anim;
}

}  // namespace ambrel::test
