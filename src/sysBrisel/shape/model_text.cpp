// The text section of a model: light groups, routes and collision infos in the game's token
// syntax. Nothing here is fatal: unknown words are skipped one token at a time, missing numbers
// keep their defaults and a text that ends inside a block ends all open blocks.
#include <cstdio>
#include <cstring>

#include "src/sysBrisel/camera/light_group.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/stream/token_number.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_group.h"

namespace {

using ambrel::text::tokenFloat;
using ambrel::text::tokenInt;

// Each character takes eight bits in idFromText, so four of them exactly fill the 32-bit value.
constexpr int kIdChars = 4;

// Loop condition of the block readers. A closing brace stops the loop but stays unread for
// closeBlock; the end of the text stops it too, so a text cut short ends each open loop in turn.
bool inBlock(TextTokenizer& t) { return !t.atEnd() && !t.isBlockEnd(); }

// Consumes the brace that stopped an inBlock loop. The loop may also have stopped at the end of
// the text, and then there is nothing left to read.
void closeBlock(TextTokenizer& t) {
    if (!t.atEnd()) t.readToken();
}

// The copy includes the terminating zero, so "abc" takes four bytes. It comes from heapNewArray
// and is held by the field it is assigned to; nothing here frees it.
char* copyToken(const char* token) {
    const std::size_t length = std::strlen(token);
    char* copy = ambrel::heapNewArray<char>(static_cast<std::size_t>(length + 1));
    std::memcpy(copy, token, length + 1);
    return copy;
}

// A copy, or null for "NULL".
char* nameOrNull(const char* token) { return std::strcmp(token, "NULL") == 0 ? nullptr : copyToken(token); }

float readFloat(TextTokenizer& t, float fallback) { return tokenFloat(t.readToken(), fallback); }

// Each component passes its present value as the fallback, so one without a usable number keeps
// what it had.
void readVector(TextTokenizer& t, Vector3f& v) {
    v.x = readFloat(t, v.x);
    v.y = readFloat(t, v.y);
    v.z = readFloat(t, v.z);
}

// The casts keep the low eight bits of each number: 256 is stored as 0 and -1 as 255.
void readColour(TextTokenizer& t, Colour& c) {
    c.r = static_cast<std::uint8_t>(tokenInt(t.readToken(), c.r));
    c.g = static_cast<std::uint8_t>(tokenInt(t.readToken(), c.g));
    c.b = static_cast<std::uint8_t>(tokenInt(t.readToken(), c.b));
    c.a = static_cast<std::uint8_t>(tokenInt(t.readToken(), c.a));
}

// The first four characters, zero-padded, first character most significant.
FourCharId idFromText(const char* text) {
    std::uint32_t value = 0;
    bool ended = false;
    for (int i = 0; i < kIdChars; ++i) {
        if (text[i] == '\0') ended = true;
        // Earlier characters move up eight bits as each new one comes in, so "ab" ends as
        // 0x61620000. The cast to an unsigned byte stops a character above 127 from spreading sign
        // bits over those already placed.
        value = (value << 8) | (ended ? 0u : static_cast<std::uint8_t>(text[i]));
    }
    return FourCharId(value);
}

}  // namespace

RouteGroup::RouteGroup(const char* nodeName) : EditNode(nodeName) {}

// The line is moved down before printing and left at the row just used, so the next printer that
// does the same continues beneath it.
void RouteGroup::infoLine(Graphics& gfx, int& line) {
    line += kInfoLineHeight;
    gfx.print(gsys->consoleFont, 0, line, "route [ %s ]", label);
}

// Expects the opening brace to be read already and consumes the closing one. isToken tests the
// word last read, so a matching branch goes on to read its own values. A repeated word overwrites
// the earlier value, while each lightflare block adds another flare.
void LightGroup::readBlock(TextTokenizer& t) {
    while (inBlock(t)) {
        t.readToken();
        if (t.isToken("dir")) {
            readVector(t, dir);
        } else if (t.isToken("type")) {
            type = tokenInt(t.readToken(), type);
        } else if (t.isToken("flags")) {
            flags = tokenInt(t.readToken(), flags);
        } else if (t.isToken("colour")) {
            readColour(t, colour);
        } else if (t.isToken("texture")) {
            textureName = nameOrNull(t.readToken());
        } else if (t.isToken("material")) {
            materialName = nameOrNull(t.readToken());
        } else if (t.isToken("lightflare")) {
            t.readToken();  // the opening brace
            auto* flare = ambrel::heapNew<LightFlare>();
            while (inBlock(t)) {
                t.readToken();
                if (t.isToken("size")) {
                    flare->size = readFloat(t, flare->size);
                } else if (t.isToken("pos")) {
                    readVector(t, flare->pos);
                }
            }
            closeBlock(t);
            flares.add(flare);
        }
    }
    closeBlock(t);
}

// Points must stand before the links that name them, because a link is resolved at once against
// the points read so far.
void RouteGroup::readBlock(TextTokenizer& t) {
    while (inBlock(t)) {
        t.readToken();
        if (t.isToken("name")) {
            std::snprintf(label, sizeof label, "%s", t.readToken());
        } else if (t.isToken("colour")) {
            readColour(t, colour);
        } else if (t.isToken("id")) {
            // Clearing the whole buffer leaves zeros behind a short id, so nothing of an earlier,
            // longer id remains in it.
            std::memset(idText, 0, sizeof idText);
            std::snprintf(idText, sizeof idText, "%s", t.readToken());
            id = idFromText(idText).value;
        } else if (t.isToken("point")) {
            t.readToken();  // the opening brace
            auto* point = ambrel::heapNew<RoutePoint>();
            while (inBlock(t)) {
                t.readToken();
                if (t.isToken("index")) {
                    point->index = tokenInt(t.readToken(), point->index);
                } else if (t.isToken("pos")) {
                    readVector(t, point->pos);
                } else if (t.isToken("state")) {
                    point->state = tokenInt(t.readToken(), point->state);
                } else if (t.isToken("width")) {
                    point->width = readFloat(t, point->width);
                }
            }
            closeBlock(t);
            points.add(point);
        } else if (t.isToken("link")) {
            t.readToken();  // the opening brace
            // Both numbers are compared with the points' own index values, not with their
            // positions in the list.
            const int from = tokenInt(t.readToken());
            const int to = tokenInt(t.readToken());
            t.readToken();  // the closing brace
            // A link from a point to itself is dropped. Its closing brace has been read by now, so
            // the outer loop goes on at the next word.
            if (from == to) continue;
            RoutePoint* fromPoint = nullptr;
            RoutePoint* toPoint = nullptr;
            // The search does not stop at a match, so where two points share an index the later
            // one in the list is taken.
            for (CoreNode* node = points.child; node != nullptr; node = node->next) {
                auto* point = static_cast<RoutePoint*>(node);
                if (point->index == from) fromPoint = point;
                if (point->index == to) toPoint = point;
            }
            if (fromPoint == nullptr || toPoint == nullptr) continue;
            auto* link = ambrel::heapNew<RouteLink>();
            link->target = toPoint;
            // Only the starting point records the link: "2 5" is stored on point 2, and the way
            // back needs a link block of its own.
            fromPoint->links.add(link);
        }
    }
    closeBlock(t);
}

// A nested collinfo makes its child the current block and a closing brace steps back to the
// parent. The brace of the info the call began with ends the read and is consumed here.
void ObjCollInfo::readBlock(TextTokenizer& t) {
    // Nested blocks are followed through their parent links rather than by recursion, so
    // that no depth of nesting in a file can exhaust the stack.
    ObjCollInfo* block = this;
    for (;;) {
        if (t.atEnd()) return;
        if (t.isBlockEnd()) {
            t.readToken();
            if (block == this) return;
            block = static_cast<ObjCollInfo*>(block->parent);
            continue;
        }
        t.readToken();
        if (t.isToken("id")) {
            block->id = idFromText(t.readToken());
        } else if (t.isToken("code")) {
            block->code = idFromText(t.readToken());
        } else if (t.isToken("type")) {
            block->type = tokenInt(t.readToken(), block->type);
            // What follows depends on the type just read, in a fixed order: a sphere has a word,
            // its radius, another word and its centre, a collision model a word and a file name.
            // The words between are passed over without being checked.
            if (block->type == kSphere) {
                t.readToken();
                block->radius = readFloat(t, block->radius);
                t.readToken();
                readVector(t, block->centre);
            } else if (block->type == kCollisionModel) {
                t.readToken();
                block->fileName = copyToken(t.readToken());
            }
        } else if (t.isToken("getminy")) {
            block->getMinY = 1;
        } else if (t.isToken("collinfo")) {
            auto* child = ambrel::heapNew<ObjCollInfo>();
            child->index = tokenInt(t.readToken());
            // The shape is handed down from block to block, so the outermost info must have its
            // own set before readBlock is called, as readIni does.
            child->shape = block->shape;
            // The child is linked in before its contents are read, since its closing brace is
            // followed back through the parent link.
            block->add(child);
            t.readToken();  // the opening brace
            block = child;
        }
    }
}

void BaseShape::readIni(Stream& stream) {
    TextTokenizer t(stream);
    while (inBlock(t)) {
        t.readToken();
        if (t.isToken("collinfo")) {
            auto* info = ambrel::heapNew<ObjCollInfo>();
            info->index = tokenInt(t.readToken());
            info->shape = this;
            collInfos.add(info);
            // Takes the opening brace, which readBlock expects to be behind it.
            t.readToken();
            info->readBlock(t);
        } else if (t.isToken("lightgroup")) {
            auto* group = ambrel::heapNew<LightGroup>();
            group->index = tokenInt(t.readToken());
            group->shape = this;
            lightGroups.add(group);
            t.readToken();
            group->readBlock(t);
        } else if (t.isToken("route")) {
            // A route has no number after its word, unlike the other two kinds, so the next token
            // is already the opening brace.
            RouteGroup* group = makeRouteGroup();
            routeGroups.add(group);
            t.readToken();
            group->readBlock(t);
        }
    }
    if (!t.atEnd()) t.readToken();
}
