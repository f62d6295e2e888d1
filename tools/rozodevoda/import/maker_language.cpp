/*
 * Reads and sets the tools' shared language flag, where 1 means Spanish and any other value
 * selects English.
 */
#include "tools/rozodevoda/import/maker_language.h"

#include "maplib/document/text_table.h"

namespace mm {

bool isSpanish() { return ambrel::languageSpanish() == 1; }

void setSpanish(bool spanish) { ambrel::setLanguageSpanish(spanish ? 1 : 0); }

const char* say(const char* english, const char* spanish) { return isSpanish() ? spanish : english; }

}  // namespace mm
