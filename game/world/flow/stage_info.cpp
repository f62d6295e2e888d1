/*
 * Turns the stage list text into linked StageInfo records and answers lookups on them.
 * StageList::parse makes one record per new_map block and hands the block to readStage, which
 * passes a generator block on to readGenerators. All three share one tokenizer, so each must leave
 * it just past its own closing brace. The lookups walk the child/next chain from the root, and
 * makeCurrent and stageFile settle which scene file is played. The unlock switch at the end is
 * separate from the list.
 */
#include "game/world/flow/stage_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system_info.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"GameOnePlayer"};
constexpr int kGenFileFields = 4;

// A heap copy of the tokenizer's current token.
char* copyToken(const TextTokenizer& text) {
    const std::size_t length = std::strlen(text.token);
    char* copy = ambrel::heapNewArray<char>(length + 1);
    std::memcpy(copy, text.token, length + 1);
    return copy;
}

// "%d" of the token: its leading number, 0 when it does not start with one.
int tokenNumber(const char* token) {
    int value = 0;
    return std::sscanf(token, "%d", &value) == 1 ? value : 0;
}

// The closing brace of a block, when the block ended on one rather than at the end of the data.
void consumeBlockEnd(TextTokenizer& text) {
    // The block loops stop in front of the brace without reading it. Left there, an inner block's
    // brace would also end the loop of the block around it.
    if (!text.atEnd() && text.isBlockEnd()) text.readToken();
}

// Reads entries of a file name and three numbers: "genfile a.gen 3 10 20" gives firstDay 3,
// lastDay 10 and dayLimit 20. Other tokens are skipped one at a time.
void readGenerators(TextTokenizer& text, StageInfo& stage) {
    text.readToken();  // "{"
    while (!text.atEnd() && !text.isBlockEnd()) {
        text.readToken();
        if (!text.isToken("genfile")) continue;
        auto* info = ambrel::heapNew<GenFileInfo>();
        text.readToken();
        info->fileName = copyToken(text);
        // Both pointers share one heap copy, so it must not be freed or changed through just one
        // of them.
        info->name = info->fileName;
        int values[kGenFileFields - 1] = {};
        for (int& value : values) value = tokenNumber(text.readToken());
        // The casts keep the low 8 bits: 256 in the text becomes 0.
        info->firstDay = static_cast<std::uint8_t>(values[0]);
        info->lastDay = static_cast<std::uint8_t>(values[1]);
        info->dayLimit = static_cast<std::uint8_t>(values[2]);
        kLog.print("adding new genfile info %s : %d, %d -> %d\n", info->fileName, info->firstDay, info->lastDay,
                   info->dayLimit);
        stage.genFiles.add(info);
    }
    consumeBlockEnd(text);
}

// Keys may come in any order, unknown tokens are skipped and a repeated key takes its last value.
// A missing "id" leaves course 5 (kNoCourse), while one that is not a number gives course 0.
void readStage(TextTokenizer& text, StageInfo& stage) {
    while (!text.atEnd() && !text.isBlockEnd()) {
        text.readToken();
        if (text.isToken("name")) {
            text.readToken();
            stage.stageName = copyToken(text);
            kLog.print("adding new stage %s\n", stage.stageName);
        } else if (text.isToken("file")) {
            text.readToken();
            stage.fileName = copyToken(text);
        } else if (text.isToken("id")) {
            stage.courseId = static_cast<std::uint16_t>(tokenNumber(text.readToken()));
        } else if (text.isToken("chid")) {
            stage.challengeId = static_cast<std::uint16_t>(tokenNumber(text.readToken()));
        } else if (text.isToken("generator")) {
            readGenerators(text, stage);
        }
    }
    consumeBlockEnd(text);
}

}  // namespace

// Logs and leaves the stream alone; the fields are filled by StageList::parse.
void StageInfo::read(Stream& /*stream*/) { kLog.print("reading information for stage %d\n", courseId); }

int StageInfo::genFileCount() const {
    int count = 0;
    for (const CoreNode* node = genFiles.child; node != nullptr; node = node->next) ++count;
    return count;
}

// Detaches the records without freeing them. The file-name buffers, mapFile and the day and ending
// states keep their values.
void StageList::clear() {
    name = "stages";
    child = nullptr;
    current = nullptr;
    clearValue = 0;
    for (std::int32_t& value : startValues) value = 0;
}

void StageList::parse(Stream& stream) {
    TextTokenizer text(stream);
    // Numbering goes on from the stages already listed: with five present, the next new_map gets
    // index 5.
    int nextIndex = count();
    while (!text.atEnd() && !text.isBlockEnd()) {
        text.readToken();
        if (!text.isToken("new_map")) continue;
        auto* stage = ambrel::heapNew<StageInfo>();
        stage->index = static_cast<std::uint16_t>(nextIndex++);
        stage->buriedBudls.init(StageInfo::kBuriedBudls);
        add(stage);
        text.readToken();
        stage->visible = text.isToken("visible") ? 1 : 0;
        text.readToken();  // "{", not compared
        readStage(text, *stage);
    }
}

int StageList::count() const {
    int n = 0;
    for (const CoreNode* node = child; node != nullptr; node = node->next) ++n;
    return n;
}

// Null past the end of the list; a negative position gives the first stage, as the loop does not
// run.
StageInfo* StageList::at(int position) const {
    CoreNode* node = child;
    for (int i = 0; node != nullptr && i < position; ++i) node = node->next;
    return static_cast<StageInfo*>(node);
}

// The match is exact, including case. `file` must not be null, while stages without a file are
// passed over.
StageInfo* StageList::findByFile(const char* file) const {
    for (CoreNode* node = child; node != nullptr; node = node->next) {
        const auto* stage = static_cast<StageInfo*>(node);
        if (stage->fileName != nullptr && std::strcmp(stage->fileName, file) == 0) return static_cast<StageInfo*>(node);
    }
    return nullptr;
}

// Records start with challenge id 7, so asking for 7 finds the first stage that has no "chid" of
// its own.
StageInfo* StageList::firstWithChallengeId(int id) const {
    for (CoreNode* node = child; node != nullptr; node = node->next) {
        if (static_cast<StageInfo*>(node)->challengeId == id) return static_cast<StageInfo*>(node);
    }
    return nullptr;
}

StageInfo* StageList::firstWithCourseId(int id) const {
    for (CoreNode* node = child; node != nullptr; node = node->next) {
        if (static_cast<StageInfo*>(node)->courseId == id) return static_cast<StageInfo*>(node);
    }
    return nullptr;
}

bool StageList::makeCurrent(StageInfo* stage, const char* file) {
    if (stage == nullptr) return false;
    const char* text = file != nullptr ? file : "";
    const std::size_t length = std::strlen(text);
    // Tested before anything is written, so a refusal leaves the stage and both buffers as they
    // were. 127 bytes still fit beside the terminating zero; 128 are refused.
    if (length >= std::size_t(kFileNameSize)) {
        std::printf("[PC Port] stage file name too long (%llu bytes, at most %d): %.40s...; stage not changed\n",
                    static_cast<unsigned long long>(length), kFileNameSize - 1, text);
        std::fflush(stdout);
        return false;
    }
    current = stage;
    for (char* buffer : fileNames) std::snprintf(buffer, kFileNameSize, "%s", text);
    return true;
}

const char* StageList::stageFile() const {
    // A stage made current with a null file has empty buffers, so its own fileName is used.
    if (fileNames[0][0] != '\0') return fileNames[0];
    return current != nullptr ? current->fileName : nullptr;
}

namespace ambrel::flow {

namespace {

bool readUnlockAll() {
    const auto value = platform::getEnv("BUDLET_UNLOCK_ALL");
    return value.has_value() && !value->empty() && (*value)[0] != '0';
}

// The variable is read on the first call. Returning a reference lets rereadUnlockAllForTests
// replace the stored value.
bool& unlockAllSwitch() {
    static bool on = readUnlockAll();
    return on;
}

}  // namespace

bool unlockAll() { return unlockAllSwitch(); }

void rereadUnlockAllForTests() { unlockAllSwitch() = readUnlockAll(); }

}  // namespace ambrel::flow
