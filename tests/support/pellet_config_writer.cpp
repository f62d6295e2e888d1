#include "tests/support/pellet_config_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

Bytes pelletConfigFile(const std::vector<PelletConfigDesc>& configs) {
    BeWriter out;
    out.u32(static_cast<std::uint32_t>(configs.size()));
    for (const PelletConfigDesc& c : configs) {
        out.parmInt("p00", c.kind).parmInt("p01", c.minCarriers).parmInt("p02", c.maxCarriers);
        out.parmFloat("p10", c.scale).parmEnd();
        out.id(c.id).id(c.shapeId).id(c.thirdId).s32(c.trailing);
    }
    return out.data();
}

}  // namespace ambrel::test
