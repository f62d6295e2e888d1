#pragma once
// The built-in versus arena "Vevoza Vaduv", built with the template kit. The game carries the
// same arena as its stored map.json text.
#include "maplib/document/map_doc.h"
#include "tools/devodizo/content/map_builder.h"

namespace am {

// The arena's builder with every element placed, ready for Builder::finish.
Builder impactArenaBuilder();
// Builds the arena with an empty templateDataDir and leaves that text as it found it.
ambrel::MapDoc impactArena();

}  // namespace am
