// The text forms of animations: .dck (key-framed) and .dca (per-frame) token files.
#include <cstring>
#include <vector>

#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/stream/token_number.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

using ambrel::text::tokenInt;

const ambrel::ModuleLog kLog{"shapeBase"};

constexpr float kPi = 3.1415927f;
constexpr float kHalfTurnDegrees = 180.0f;
constexpr int kKeyStride3 = 3;
constexpr int kKeyStride4 = 4;

struct Keywords {
    const char* info;
    const char* scaling;
    const char* rotation;
    const char* translation;
};
constexpr Keywords kKeyedWords{"<KEY_ANM_INFO>", "<KEY_SCALING>", "<KEY_ROTATION>", "<KEY_TRANSLATION>"};
constexpr Keywords kFrameWords{"<ANM_INFO>", "<SCALING>", "<ROTATION>", "<TRANSLATION>"};

// The order must be that of AnimJoint::Channel, as the position of a match is used as the index
// into params.
constexpr const char* kChannelKeys[AnimJoint::kChannelCount] = {
    "sx_param", "sy_param", "sz_param", "rx_param", "ry_param", "rz_param", "tx_param", "ty_param", "tz_param"};

float toRadians(float degrees) { return degrees * kPi / kHalfTurnDegrees; }

// Reads the whole file in one pass, with run choosing a reader by block name. Each reader must
// take its closing brace with it: a brace left over would end the loop in run before the remaining
// blocks.
class TextAnimReader {
public:
    TextAnimReader(TextTokenizer& t, AnimData& anim, const char* path, bool keyed)
        : t_(t), anim_(anim), path_(path), keyed_(keyed), words_(keyed ? kKeyedWords : kFrameWords) {}

    void run() {
        while (!t_.atEnd() && !t_.isBlockEnd()) {
            t_.readToken();
            if (t_.isToken(words_.info)) {
                readInfo();
            } else if (t_.isToken(words_.scaling)) {
                readList(anim_.scaleValues, "got %d scaling values\n");
            } else if (t_.isToken(words_.rotation)) {
                // Keyed lists stay in degrees for now: they mix times with values, and only the
                // joint blocks tell which is which.
                readList(anim_.rotationValues, "got %d rotation values\n");
                // Per-frame rotations are all values: converted as soon as they are read.
                if (!keyed_) {
                    for (int i = 0; i < anim_.rotationValues->count; ++i) {
                        anim_.rotationValues->values[i] = toRadians(anim_.rotationValues->values[i]);
                    }
                }
            } else if (t_.isToken(words_.translation)) {
                readList(anim_.translationValues, "got %d translate values\n");
            } else if (t_.isToken("<JOINT>")) {
                readJoint();
            } else {
                skipBlock();
            }
        }
    }

private:
    bool inBlock() { return !t_.atEnd() && !t_.isBlockEnd(); }
    void closeBlock() {
        if (!t_.atEnd()) t_.readToken();
    }
    int readInt() { return tokenInt(t_.readToken()); }

    void readInfo() {
        t_.readToken();  // the opening brace
        while (inBlock()) {
            t_.readToken();
            if (t_.isToken("numjoints")) {
                // The joint records must exist before a joint block is read, since joint() checks
                // its index against numJoints.
                anim_.allocateJoints(readInt(), path_);
            } else if (t_.isToken("numframes")) {
                anim_.numFrames = readInt();
            } else {
                t_.skipLine();
            }
        }
        closeBlock();
    }

    void readList(AnimValues*& list, const char* countMessage) {
        list = ambrel::heapNew<AnimValues>();
        list->read(t_);
        // A count that differs from the capacity is only logged; checkJoints later tests the
        // channels against the list.
        if (list->count != list->capacity) kLog.print(countMessage, list->count);
    }

    AnimJoint& joint(int index) {
        if (index < 0 || index >= anim_.numJoints) {
            kLog.error("%s: joint %d is outside the %d joints of the animation\n", path_, index, anim_.numJoints);
        }
        return anim_.joints[index];
    }

    void readJoint() {
        t_.readToken();  // the opening brace
        // The other keys apply to the joint named last, so index has to come first in the block;
        // without it they go to joint 0.
        int current = 0;
        while (inBlock()) {
            t_.readToken();
            if (t_.isToken("index")) {
                current = readInt();
            } else if (t_.isToken("name") || t_.isToken("kind")) {
                t_.readToken();
            } else if (t_.isToken("parent")) {
                const int parent = readInt();
                t_.readToken();
                // -1 marks a joint without a parent. A parent may come later in the file than its
                // child, as the info block has already allocated the records.
                AnimJoint* target = parent == -1 ? nullptr : &joint(parent);
                joint(current).parent = target;
            } else if (t_.isToken("child") || t_.isToken("brother_next") || t_.isToken("brother_prev")) {
                t_.readToken();
                t_.readToken();
            } else {
                // For "rx_param 5 12 0" the match is at c = 3, giving five keys from offset 12
                // with tangent mode 0. Per-frame files have no third number, and reading one would
                // swallow the next key. A token that matches nothing is passed over alone.
                for (int c = 0; c < AnimJoint::kChannelCount; ++c) {
                    if (!t_.isToken(kChannelKeys[c])) continue;
                    AnimParam& p = joint(current).params[c];
                    p.count = readInt();
                    p.offset = readInt();
                    if (keyed_) p.tangentMode = readInt();
                    break;
                }
            }
        }
        closeBlock();
    }

    // An unknown block: at least one token, up to the next closing brace, which goes too.
    void skipBlock() {
        do {
            t_.readToken();
        } while (inBlock());
        closeBlock();
    }

    TextTokenizer& t_;
    AnimData& anim_;
    const char* path_;
    bool keyed_;
    Keywords words_;
};

// Key values and tangents of the rotation channels, never key times. Every value is converted
// once, however many channels share it.
void convertKeyedRotations(AnimData& anim) {
    AnimValues* list = anim.rotationValues;
    if (list == nullptr) return;
    // Positions are not range-checked here, so checkJoints has to run first. Without the marks, a
    // value shared by two channels would be scaled twice: 180 would become 3.14 and then 0.055.
    std::vector<bool> converted(static_cast<std::size_t>(list->count), false);
    auto convert = [&](int position) {
        if (converted[static_cast<std::size_t>(position)]) return;
        converted[static_cast<std::size_t>(position)] = true;
        list->values[position] = toRadians(list->values[position]);
    };
    for (int k = 0; k < anim.numJoints; ++k) {
        for (int c = AnimJoint::kRx; c <= AnimJoint::kRz; ++c) {
            const AnimParam& p = anim.joints[k].params[c];
            // A constant channel is a bare value with no time before it.
            if (p.count == 1) convert(p.offset);
            if (p.count <= 1) continue;
            const int stride = p.tangentMode != 0 ? kKeyStride4 : kKeyStride3;
            for (int key = 0; key < p.count; ++key) {
                // The + 1 steps over the key's time. With offset 12 and stride 3, key 2 starts at
                // 18: 18 is its time and stays, 19 and 20 are converted. Tangents are slopes of
                // the angle, so they scale with it.
                const int value = p.offset + 1 + key * stride;
                for (int i = 0; i < stride - 1; ++i) convert(value + i);
            }
        }
    }
}

// The animation keeps its name after the call, while the caller's path may be a local string, as
// in AnimMgr::load.
char* copyText(const char* text) {
    const std::size_t length = std::strlen(text);
    char* copy = ambrel::heapNewArray<char>(static_cast<std::size_t>(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

AnimData* readAnimText(Shape* shape, Stream& stream, const char* path) {
    TextTokenizer tokenizer(stream);
    // Only the text from the last dot on counts, in lower case. With any other extension nothing
    // is parsed, and the data the context already held is returned.
    const char* extension = std::strrchr(path, '.');
    const bool keyed = extension != nullptr && std::strcmp(extension, ".dck") == 0;
    const bool perFrame = extension != nullptr && std::strcmp(extension, ".dca") == 0;
    AnimContext* context = shape != nullptr ? shape->defaultContext : nullptr;
    const int shapeJoints = shape != nullptr ? shape->joints.count : 0;

    if (keyed || perFrame) {
        AnimData* anim = keyed ? static_cast<AnimData*>(ambrel::heapNew<AnimDck>())
                               : static_cast<AnimData*>(ambrel::heapNew<AnimDca>());
        anim->name = copyText(path);
        anim->shape = shape;
        TextAnimReader(tokenizer, *anim, path, keyed).run();
        anim->checkJoints(path, keyed);
        anim->initJoints();
        anim->allocateFrames();
        AnimData* result = anim;
        if (keyed) {
            convertKeyedRotations(*anim);
            // A keyed animation with the wrong joint count is dropped, while a per-frame one is
            // only reported and kept. A null shape counts as 0 joints.
            if (anim->numJoints != shapeJoints) {
                kLog.print("(%s) NUMJOINTS DOES NOT MATCH, THINGS MIGHT GO WRONG!!!\n", path);
                result = nullptr;  // dropped, not freed
            }
        } else if (anim->numJoints != shapeJoints) {
            kLog.print("NUMJOINTS DOES NOT MATCH, THINGS MIGHT GO WRONG!!!\n");
        }
        if (context == nullptr) {
            if (result == nullptr) kLog.print("returning NULL anim!!\n");
            return result;
        }
        // A dropped animation stores null here, replacing what the context held before. Only keyed
        // data restarts at frame 0.
        context->data = result;
        if (keyed) context->frame = 0.0f;
    }
    AnimData* data = context != nullptr ? context->data : nullptr;
    if (data == nullptr) kLog.print("returning NULL anim!!\n");
    return data;
}

AnimData* loadAnimData(Shape* shape, const char* path, bool openFlag) {
    Stream* stream = gsys->openFile(path, openFlag, false);
    // A file that cannot be opened leaves the shape's context untouched, and the null result makes
    // AnimMgr::adopt create a dummy.
    if (stream == nullptr) {
        kLog.print("failed to open %s\n", path);
        return nullptr;
    }
    AnimData* data = readAnimText(shape, *stream, path);
    stream->close();
    return data;
}
