#pragma once
// The four easy versus templates: gentle ground, few elements, nothing story-driven.
#include "maplib/document/map_doc.h"

namespace am {

ambrel::MapDoc meadow();
ambrel::MapDoc river();
ambrel::MapDoc mushrooms();
ambrel::MapDoc lakes();

}  // namespace am
