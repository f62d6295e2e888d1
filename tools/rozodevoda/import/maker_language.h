#pragma once
// The model maker's interface language. Every message is made in English or Spanish at the moment
// it is produced; the flag is the tools' one, so it may be read from the import thread.
namespace mm {

bool isSpanish();
// Sets the flag (true: Spanish) for every text made from now on.
void setSpanish(bool spanish);
// The text of the current language.
const char* say(const char* english, const char* spanish);

}  // namespace mm
