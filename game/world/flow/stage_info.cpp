#include "game/world/flow/stage_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/sysBrisel/stream.h"
#include "src/sysBrisel/system.h"
#include "src/sysBrisel/text_tokenizer.h"

StageInfo StageInfo::stages[kMaxStages];
int StageInfo::stageCount = 0;
StageInfo* StageInfo::current = nullptr;
std::int32_t StageInfo::storyEndState = 0;
std::int32_t StageInfo::endingKind = 0;

namespace {

void copyText(char* to, int size, const char* from) { std::snprintf(to, static_cast<std::size_t>(size), "%s", from); }

std::uint8_t dayByte(const char* token) { return static_cast<std::uint8_t>(std::atoi(token)); }

// The body of one new_map block after its opening brace, up to its closing brace.
void readStage(TextTokenizer& tokens, StageInfo& stage) {
    while (!tokens.atEnd()) {
        tokens.readToken();
        if (tokens.isToken("}")) return;
        if (tokens.isToken("file")) {
            copyText(stage.fileName, StageInfo::kFileBytes, tokens.readToken());
        } else if (tokens.isToken("id")) {
            stage.courseId = std::atoi(tokens.readToken());
        } else if (tokens.isToken("chid")) {
            stage.challengeId = std::atoi(tokens.readToken());
        } else if (tokens.isToken("name")) {
            tokens.readToken();
        } else if (tokens.isToken("generator")) {
            tokens.readToken();  // "{"
            while (!tokens.atEnd()) {
                tokens.readToken();
                if (tokens.isToken("}")) break;
                if (!tokens.isToken("genfile")) continue;
                GenFileInfo info;
                copyText(info.name, GenFileInfo::kNameBytes, tokens.readToken());
                info.firstDay = dayByte(tokens.readToken());
                info.lastDay = dayByte(tokens.readToken());
                info.dayLimit = dayByte(tokens.readToken());
                if (stage.genFileCount < StageInfo::kMaxGenFiles) stage.genFiles[stage.genFileCount++] = info;
            }
        }
    }
}

}  // namespace

void StageInfo::readStageList() {
    stageCount = 0;
    current = nullptr;
    Stream* stream = gsys->openFile("stages/stages.ini", true, true);
    if (stream == nullptr) return;
    TextTokenizer tokens(*stream);
    while (!tokens.atEnd() && stageCount < kMaxStages) {
        tokens.readToken();
        if (!tokens.isToken("new_map")) continue;
        StageInfo& stage = stages[stageCount];
        stage = StageInfo{};
        stage.index = stageCount++;
        stage.visible = std::strcmp(tokens.readToken(), "visible") == 0 ? 1 : 0;
        tokens.readToken();  // "{"
        readStage(tokens, stage);
    }
    stream->close();
}

StageInfo* StageInfo::find(const char* fileName) {
    for (int i = 0; i < stageCount; ++i) {
        if (std::strcmp(stages[i].fileName, fileName) == 0) return &stages[i];
    }
    return nullptr;
}
