#pragma once
// System sound effects: the menus' and screens' cursor, confirm, cancel and alarm sounds, played
// by system sound id or by row of the SE table. The sound system plays them; installed hooks take
// the calls in its place (tests record them).
namespace vaudio {

// System sound ids.
constexpr int SYSSE_DECIDE1 = 1;
constexpr int SYSSE_MOVE1 = 2;
constexpr int SYSSE_PAUSE = 3;
constexpr int SYSSE_CMENU_ON = 6;
constexpr int SYSSE_CMENU_OFF = 7;
constexpr int SYSSE_CMENU_SELECT = 8;
constexpr int SYSSE_CMENU_ERROR = 9;
constexpr int SYSSE_VELKO_LIFEDIM = 10;
constexpr int SYSSE_WORK_FINISH = 11;
constexpr int SYSSE_CANCEL = 13;
constexpr int SYSSE_TYPEWRITER = 14;
constexpr int SYSSE_CONTAINER_OK = 16;
constexpr int SYSSE_SELECT_MOVE = 19;
constexpr int SYSSE_SELECT_DECIDE = 20;
constexpr int SYSSE_SELECT_COURSEOPEN = 22;
constexpr int SYSSE_MESSAGE_CLOSE = 23;
constexpr int SYSSE_CARDACCESS = 26;
constexpr int SYSSE_CARDOK = 27;
constexpr int SYSSE_CARDERROR = 28;
constexpr int SYSSE_CHG_HISCORE = 32;

void playSystemSe(int id);
// The system sound played for real (playSystemSe without installed hooks).
void playSystemSoundNow(int id);

struct SystemSoundHooks {
    void (*playSystemSe)(int id) = nullptr;
    void (*playSysSeByIndex)(int row) = nullptr;
};
void setSystemSoundHooks(const SystemSoundHooks& hooks);
const SystemSoundHooks& systemSoundHooks();

}  // namespace vaudio

// Rows of the SE table.
constexpr int kSeRowDecide1 = 273;       // SYSSE_DECIDE1
constexpr int kSeRowMove1 = 274;         // SYSSE_MOVE1
constexpr int kSeRowPause = 275;         // SYSSE_PAUSE
constexpr int kSeRowCMenuError = 281;    // SYSSE_CMENU_ERROR
constexpr int kSeRowCancel = 285;        // SYSSE_CANCEL
constexpr int kSeRowSelectMove = 291;    // SYSSE_SELECT_MOVE
constexpr int kSeRowSelectDecide = 292;  // SYSSE_SELECT_DECIDE
constexpr int kSeRowCardAccess = 296;    // SYSSE_CARDACCESS
constexpr int kSeRowCardOk = 297;        // SYSSE_CARDOK
constexpr int kSeRowCardError = 298;     // SYSSE_CARDERROR
constexpr int kSeRowYMenuSelect = 308;   // "YMENU SELECT"

// Plays the system sound of a row of the SE table (0..330).
void playSysSeByIndex(int row);
