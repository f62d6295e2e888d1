#include "game/world/gen_object.h"

#include "src/sysBrisel/stream.h"

namespace {
constexpr int kEndOfParameters = -1;
}  // namespace

GenObjectFactory* GenObjectFactory::factory = nullptr;

void GenBase::writeParameters(Stream& stream) {
    for (BaseParm* parm = head; parm != nullptr; parm = parm->next) {
        stream.writeInt(static_cast<int>(parm->id | static_cast<std::uint32_t>(parm->size())));
        parm->write(stream);
    }
    stream.writeInt(kEndOfParameters);
}

std::uint32_t GenObject::getLatestVersion() {
    if (GenObjectFactory::factory != nullptr) {
        if (const GenObjectFactory::Member* member = GenObjectFactory::factory->find(id)) return member->latestVersion;
    }
    return id.value;
}

bool GenObjectFactory::registerMember(const Member& member) {
    if (count >= kCapacity) return false;
    members[count++] = member;
    return true;
}

const GenObjectFactory::Member* GenObjectFactory::find(FourCharId wanted) const {
    for (int i = 0; i < count; ++i) {
        if (members[i].id == wanted) return &members[i];
    }
    return nullptr;
}

GenObject* GenObjectFactory::create(FourCharId wanted) const {
    const Member* member = find(wanted);
    return member == nullptr || member->create == nullptr ? nullptr : member->create();
}
