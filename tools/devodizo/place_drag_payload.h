#pragma once
// The drag of a placeable thing onto the map: the "AM_PLACE" payload's byte layout, written by the
// lists that start the drag and read back by the 3D view that takes the drop.
#include <cstddef>
#include <cstdint>

#include "tools/devodizo/place_item.h"

namespace am {

inline constexpr const char* kPlacePayloadType = "AM_PLACE";

// 252 bytes, zero-filled, each text ended by a zero within its field.
struct PlacePayload {
    std::int32_t kind = 0;
    char model[200] = {};
    char id[48] = {};
};
static_assert(sizeof(PlacePayload) == 252);
static_assert(offsetof(PlacePayload, model) == 4);
static_assert(offsetof(PlacePayload, id) == 204);

// The payload of `item`, its texts cut to 199 and 47 bytes.
PlacePayload makePlacePayload(const PlaceItem& item);
// The item a dropped payload carries; false for data of any other size or a kind that names no
// element. A text without its zero stops at the end of its field.
bool readPlacePayload(const void* data, int size, PlaceItem& item);

}  // namespace am
