#include "game/screens/cine_player.h"

#include <cstdio>

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

namespace {

int readInt(TextTokenizer& text) {
    int value = 0;
    std::sscanf(text.readToken(), "%d", &value);
    return value;
}

bool blockEnds(TextTokenizer& text) { return text.atEnd() || text.isBlockEnd(); }

void closeBlock(TextTokenizer& text) {
    if (!text.atEnd()) text.readToken();
}

void readScenes(TextTokenizer& text, CinePlayer& cine) {
    text.readToken();  // "{"
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("scene")) cine.scenes.emplace_back(text.readToken());
    }
    closeBlock(text);
}

void readActors(TextTokenizer& text, CinePlayer& cine) {
    text.readToken();  // "{"
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("shape")) {
            cine.shapes.push_back(CineShapeObject{text.readToken(), {}, {}});
        } else if (text.isToken("bundle") || text.isToken("anims")) {
            const bool bundle = text.isToken("bundle");
            const std::string value = text.readToken();
            // A path before any shape has nothing to belong to.
            if (!cine.shapes.empty()) (bundle ? cine.shapes.back().bundle : cine.shapes.back().anims) = value;
        }
    }
    closeBlock(text);
}

void readCuts(TextTokenizer& text, CinePlayer& cine) {
    text.readToken();  // "{"
    SceneCut* cut = nullptr;
    CineActor* actor = nullptr;
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("cut")) {
            SceneCut next;
            next.sceneNumber = readInt(text);
            next.start = readInt(text);
            next.end = readInt(text);
            const bool known = next.sceneNumber >= 0 && next.sceneNumber < int(cine.scenes.size());
            next.scene = known ? next.sceneNumber : -1;
            cine.cuts.push_back(std::move(next));
            cut = &cine.cuts.back();
            actor = nullptr;
        } else if (text.isToken("flags")) {
            const int value = readInt(text);
            if (cut != nullptr) cut->flags = static_cast<std::uint32_t>(value);
        } else if (text.isToken("actor")) {
            const std::string name = text.readToken();
            if (cut == nullptr) continue;  // an actor needs a cut
            CineActor added;
            added.name = name;
            for (std::size_t i = 0; i < cine.shapes.size(); ++i) {
                if (cine.shapes[i].name == name) {
                    added.shape = int(i);
                    break;
                }
            }
            cut->actors.push_back(std::move(added));
            actor = &cut->actors.back();
        } else if (text.isToken("acflags")) {
            const int value = readInt(text);
            if (actor != nullptr) actor->flags = static_cast<std::uint32_t>(value);
        } else if (text.isToken("anim")) {
            const int x = readInt(text);
            const int y = readInt(text);
            if (actor != nullptr) {
                actor->anim[1] = x;
                actor->anim[2] = y;
            }
        } else if (text.isToken("keys")) {
            const int count = readInt(text);
            text.readToken();  // "{"
            for (int i = 0; i < count && !text.atEnd(); ++i) {
                CutEvent event;
                event.kind = static_cast<std::uint16_t>(readInt(text));
                event.first = static_cast<std::uint8_t>(readInt(text));
                event.second = static_cast<std::uint8_t>(readInt(text));
                event.frame = readInt(text);
                if (cut != nullptr) cut->events.push_back(event);
            }
            closeBlock(text);
        }
    }
    closeBlock(text);
}

}  // namespace

void CinePlayer::loadScene(const char* path) {
    scenes.clear();
    shapes.clear();
    cuts.clear();
    currentScene = -1;
    frameRate = kFrameRate;
    framesPlayed = 0.0f;
    totalFrames = 0;
    if (path == nullptr) return;
    if (Stream* file = gsys->openFile(path, true, true)) {
        TextTokenizer text(*file);
        while (!text.atEnd()) {
            text.readToken();
            if (text.isToken("type")) {
                type = readInt(text);
            } else if (text.isToken("flags")) {
                flags = static_cast<std::uint32_t>(readInt(text));
            } else if (text.isToken("addScene")) {
                readScenes(text, *this);
            } else if (text.isToken("addActor")) {
                readActors(text, *this);
            } else if (text.isToken("addCut")) {
                readCuts(text, *this);
            }
        }
        file->close();
    }
    for (const SceneCut& cut : cuts) totalFrames += cut.length();
    // An empty cinematic stands at -1.
    if (float(totalFrames) <= framesPlayed) framesPlayed = float(totalFrames) - 1.0f;
    currentScene = scenes.empty() ? -1 : int(scenes.size()) - 1;
}

void CinePlayer::update(float framesPerSecond) {
    if (ended()) return;
    framesPlayed += framesPerSecond * speed * gsys->frameDt;
    if (framesPlayed > float(totalFrames)) framesPlayed = float(totalFrames);
}

}  // namespace zen
