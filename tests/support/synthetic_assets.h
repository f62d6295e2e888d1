#pragma once
// The smallest "assets/" folder with which the game program starts: what System::initialise
// reads from the data folder.
#include <string>

namespace ambrel::test {

// The console font, 16 x 8 cells of 8 x 8 RGB5A3 texels: cell n shows a bar n % 6 + 1 texels wide.
constexpr int kConsoleFontWidth = 128;
constexpr int kConsoleFontHeight = 64;

// Writes "<dir>/assets/dataDir/" with consFont.bti and what the application reads when it is made
// (parms/gamePrms.bin, intro/korvane.bti, archives/blo_eng.dir and .arc); false when a file
// cannot be written.
bool writeSyntheticAssets(const std::string& dir);

}  // namespace ambrel::test
