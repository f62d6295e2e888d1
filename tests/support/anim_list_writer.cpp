/*
 * Turns a description into bytes in one front-to-back pass through a BeWriter: version and count,
 * the list's parameters, then each animation's parameters, key frames, key infos and event keys.
 */
#include "tests/support/anim_list_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

std::vector<std::uint8_t> animListFile(const AnimListDesc& desc) {
    BeWriter w;
    // countOverride replaces only the number written; the loop below still emits the real entries,
    // so 5 over two entries announces five and writes two.
    w.s32(desc.version).s32(desc.countOverride.value_or(static_cast<int>(desc.anims.size())));
    if (desc.a00) w.parmInt("a00", *desc.a00);
    if (desc.baseFolder) w.parmString("a01", *desc.baseFolder);
    w.parmEnd();
    for (const AnimListEntry& anim : desc.anims) {
        w.str(anim.name);
        if (anim.p00) w.parmInt("p00", *anim.p00);
        if (anim.spd) w.parmFloat("spd", *anim.spd);
        w.parmEnd();
        w.s32(static_cast<int>(anim.keyFrames.size()));
        for (int frame : anim.keyFrames) w.s32(frame);
        if (desc.version > 0) {
            w.s32(static_cast<int>(anim.keyInfos.size()));
            // In the file extra comes before kind, the reverse of the struct's order.
            for (const AnimListKeyInfo& k : anim.keyInfos) w.s32(k.keyIndex).u16(0).u8(k.extra).u8(k.kind);
        }
        w.s32(static_cast<int>(anim.eventKeys.size()));
        for (const AnimListEventKey& k : anim.eventKeys) {
            w.s32(k.frame).u16(static_cast<std::uint16_t>(k.type)).u8(0).u8(k.value);
        }
    }
    return w.data();
}

}  // namespace ambrel::test
