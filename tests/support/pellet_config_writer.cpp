/*
 * Builds the pellet fixtures in memory: two counted big-endian tables that mix parameter lists
 * with raw words, and a fixed route graph.
 */
#include "tests/support/pellet_config_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

Bytes pelletConfigFile(const std::vector<PelletConfigDesc>& configs) {
    BeWriter out;
    out.u32(static_cast<std::uint32_t>(configs.size()));
    for (const PelletConfigDesc& c : configs) {
        out.parmInt("p00", c.kind).parmInt("p01", c.minCarriers).parmInt("p02", c.maxCarriers);
        // A configuration with dynamic 0 leaves out both records, so particlePairs has no effect
        // there.
        if (c.dynamic != 0) out.parmInt("p03", c.dynamic).parmInt("p08", c.particlePairs);
        out.parmFloat("p10", c.scale).parmFloat("p11", c.height).parmString("x99", c.name).parmEnd();
        out.id(c.id).id(c.shapeId).id(c.thirdId).s32(c.trailing);
    }
    return out.data();
}

Bytes pelletAnimFile(const std::vector<PelletAnimDesc>& kinds) {
    BeWriter out;
    out.u32(static_cast<std::uint32_t>(kinds.size()));
    for (const PelletAnimDesc& k : kinds) {
        // An id "abcd" is stored as "dcba". Four bytes are copied, so ids need four characters.
        const std::string reversed{k.id.rbegin(), k.id.rend()};  // last character first
        out.bytes(reversed.c_str(), 4).s32(k.rule).s32(-1).s32(-1);
        out.parmString("x00", k.folder).parmString("x01", k.model).parmEnd();
    }
    return out.data();
}

DayRoute dayPelletRoute() {
    DayRoute route;
    // The links and onionPoint are indices into this list, so reordering the points means
    // renumbering both.
    route.points = {{55.0f, 10.0f}, {45.0f, 10.0f}, {30.0f, 4.0f}, {32.0f, 18.0f}, {20.0f, 20.0f}};
    route.links = {{0, 1}, {1, 2}, {2, 4}, {1, 3}, {3, 4}};
    return route;
}

}  // namespace ambrel::test
