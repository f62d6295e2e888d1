// The end-of-game screens against the real card worker and host card files: the save message's
// answers, the option save writing the preferences (and showing a failed write as a failure), the
// final result's highlights and sparkles, the end-of-game sequence's ways back and the
// progressive-display choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/progression/repair_state.h"
#include "game/screens/card_worker.h"
#include "game/screens/draw_progressive.h"
#include "game/screens/final_result_sequence.h"
#include "game/screens/message_text.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

using namespace ambrel::card;
constexpr float kFrame = 1.0f / 60.0f;
// 3600 frames, one minute of game time. It bounds the loops that wait for the card, so a save that
// never ends fails the test and does not hang it.
constexpr int kMostFrames = 60 * 60;
// Sounds in the order they were asked for: a system sound as its id, a sound row as its negated
// number. It is global because the hooks are lambdas without captures.
std::vector<int> gIds;

class EndScreens : public ScreenTest {
protected:
    // Builds the whole surroundings of the screens: fonts, textures, effect files and layouts on
    // disk, then the card worker on a save folder inside the test's own directory, then hooks that
    // record sounds.
    void SetUp() override {
        ScreenTest::SetUp();
        gsys->frameDt = kFrame;
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        writeDigitTextures();
        writeScreenEffectFiles();
        for (const char* name :
             {"black.blo", "data_m.blo", "data_pf.blo", "wait_char.blo", "save_x.blo", "cha_sav2.blo", "ac_chui.blo",
              "f_result.blo", "ufo_p.blo", "progre.blo", "progre2.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        // The variable is set and the remembered folder reset before the worker starts, so that
        // its files land in this test's directory.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        resetSaveFolderForTests();
        startWorker();
        // Connects the screens to the real worker. A test can replace a single entry, as the
        // failing save does with the last one.
        setCardRequestHooks({postRequest, waitWorker, workerIdle, lastRequestResult});
        // The error flag, check state, counters and repair state outlive a test, so each test
        // starts them afresh.
        cardErrorFlag().store(0);
        cardCheck() = CardCheckState{};
        saveCounters() = SaveCounters{};
        pc::progression::resetRepairState();
        gIds.clear();
        vaudio::setSystemSoundHooks({[](int id) { gIds.push_back(id); }, [](int row) { gIds.push_back(-row); }});
    }
    void TearDown() override {
        vaudio::setSystemSoundHooks({});
        // Waits for the worker before the hooks and the folder are taken away, so no write is
        // still running when they go.
        waitWorker();
        setCardRequestHooks({});
        resetSaveFolderForTests();
        ScreenTest::TearDown();
    }
    // Rows are stored negated, so a row is counted with sounds(-row).
    static int sounds(int id) { return int(std::count(gIds.begin(), gIds.end(), id)); }
    // Frames of the option save until it answers, A pressed every other frame.
    int runSave(zen::DrawOptionSave& save, bool pressA = true) {
        StdoutCapture quiet;
        // The result is the mode, not update()'s answer, and it is returned on a timeout too; a
        // caller can therefore check that the save is still stuck in a given state. With 1 ms of
        // sleep per frame a full run lasts at least 3.6 s.
        for (int f = 0; f < kMostFrames; ++f) {
            pad_.pressed = pressA && f % 2 == 0 ? Controller::kA : 0;
            if (save.update(&pad_) != 0) return save.mode;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker writes in real time
        }
        return save.mode;
    }

    ScopedEnv env_;
    Controller pad_;
};

TEST_F(EndScreens, TheSaveMessageDeclinesWhenAAndBComeTogetherAndWaitsForTheOwnerAfterA) {
    StdoutCapture quiet;
    zen::DrawSaveMes message;
    message.start();
    const auto run = [&](std::uint32_t pressed) {
        pad_.pressed = pressed;
        return message.update(&pad_);
    };
    // 40 frames is only an upper bound; the loop stops as soon as the message leaves its opening,
    // and the assertion after it reports one that never does.
    for (int f = 0; f < 40 && message.mode == zen::DrawSaveMes::kOpening; ++f) EXPECT_FALSE(run(0));
    ASSERT_EQ(message.mode, zen::DrawSaveMes::kAsking);
    EXPECT_FLOAT_EQ(message.screenA.screen.scale[0], 1.0f);
    EXPECT_FALSE(run(Controller::kA | Controller::kB));
    EXPECT_EQ(message.mode, zen::DrawSaveMes::kDeclined) << "B wins in the same frame";
    EXPECT_EQ(sounds(-kSeRowCancel), 1);
    for (int f = 0; f < 40 && message.mode == zen::DrawSaveMes::kDeclined; ++f) run(0);
    EXPECT_EQ(message.mode, zen::DrawSaveMes::kDeclinedDone);
    // Once the decline has played out, update() answers true.
    EXPECT_TRUE(run(0));

    // The same object is started again, so start() must clear the declined state. This time START
    // confirms, as A would.
    message.start();
    for (int f = 0; f < 40 && message.mode == zen::DrawSaveMes::kOpening; ++f) run(0);
    run(Controller::kStart);
    ASSERT_EQ(message.mode, zen::DrawSaveMes::kConfirmed);
    EXPECT_TRUE(message.caution->isVisible());
    int frames = 0;
    while (!run(0) && frames < 400) ++frames;
    EXPECT_EQ(message.mode, zen::DrawSaveMes::kWaitingForSave);
    // Counts the updates that answered false: 2.5 s is 150 frames, and the tolerance of 0.05 s
    // allows 3 frames either way.
    EXPECT_NEAR(frames * kFrame, 2.5f, 0.05f) << "one second rising, then 1.5 s waiting";
    EXPECT_EQ(message.caution->rect.y0, 300) << "the caution rose to 300";
    EXPECT_EQ(message.saving->colour.a, 255);
    EXPECT_EQ(message.asking->colour.a, 0);
}

TEST_F(EndScreens, TheOptionSaveWritesThePreferencesOrShowsTheFailureUntilAClosesIt) {
    zen::DrawOptionSave save;
    save.start();
    // The first save goes through the real worker, from the access sound to the OK sound, and must
    // leave the error flag at zero.
    EXPECT_EQ(runSave(save), zen::DrawOptionSave::kSaved);
    EXPECT_EQ(sounds(vaudio::SYSSE_CARDACCESS), 1);
    EXPECT_EQ(sounds(vaudio::SYSSE_CARDOK), 1);
    EXPECT_EQ(cardErrorFlag().load(), 0);

    // A card whose writes fail: the pop-up shows, and only A closing it lets the option save end.
    gIds.clear();
    // Requests still reach the worker, and only the reported result is replaced with -5, so the
    // failure does not depend on breaking the save folder.
    setCardRequestHooks({postRequest, waitWorker, workerIdle, [] { return std::int32_t{-5}; }});
    save.start();
    {
        StdoutCapture quiet;
        // runSave() is not used here because it would go on pressing A and close the pop-up; this
        // loop stops on the very frame the failure appears.
        for (int f = 0; f < kMostFrames && save.mode != zen::DrawOptionSave::kShowingFailure; ++f) {
            pad_.pressed = f % 2 == 0 ? Controller::kA : 0;
            save.update(&pad_);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_EQ(save.mode, zen::DrawOptionSave::kShowingFailure);
    EXPECT_EQ(sounds(vaudio::SYSSE_CARDERROR), 1);
    EXPECT_EQ(save.message.mode, zen::DrawSaveMes::kFailed);
    // No button is pressed, so this runs all 3600 frames and must end in the state it began in.
    EXPECT_EQ(runSave(save, false), zen::DrawOptionSave::kShowingFailure) << "the pop-up waits for A";
    EXPECT_EQ(save.message.popUp.mode, zen::DrawSaveX::kShown);
    // Closing the pop-up ends the option save as not saved, so a caller can tell this from a
    // success by the mode.
    EXPECT_EQ(runSave(save), zen::DrawOptionSave::kNotSaved);
}

TEST_F(EndScreens, DecliningTheOptionSaveAnswersEight) {
    zen::DrawOptionSave save;
    save.start();
    StdoutCapture quiet;
    // One second without input lets the message finish opening, so that B reaches a message that
    // is asking.
    for (int f = 0; f < 60; ++f) save.update(&pad_);
    pad_.pressed = Controller::kB;
    save.update(&pad_);
    pad_.pressed = 0;
    int answer = 0;
    for (int f = 0; f < 60 && answer == 0; ++f) answer = save.update(&pad_);
    // The answer says only that the option save has ended; how it ended is read from mode.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(save.mode, zen::DrawOptionSave::kDeclined);
    EXPECT_EQ(sounds(vaudio::SYSSE_CARDACCESS), 0) << "the card was never touched";
}

// Runs a final result through its fall; answers the sparkles it started there, then runs the pop.
int runFinalResult(zen::DrawFinalResult& result) {
    StdoutCapture quiet;
    result.start();
    for (int f = 0; f < 300 && result.mode == zen::DrawFinalResult::kFallingIn; ++f) result.update();
    // Taken at the moment the fall ends, because the updates below go on running the particles and
    // can change the count.
    const int sparkles = result.particles.manager.activeGenerators();
    // The body is empty because the condition itself advances the screen, for at most 300 frames
    // or 5 s.
    for (int f = 0; f < 300 && !result.update(); ++f) {
    }
    return sparkles;
}

TEST_F(EndScreens, TheFinalResultHighlightsTheRowsOfItsPlacesAndSparklesThere) {
    zen::FinalResultRecord none = zen::FinalResultRecord::sample();
    // A rank of -1 means no place in that table, while 0 is the first place.
    none.partsRank = none.bornRank = none.lostRank = -1;
    std::optional<zen::DrawFinalResult> result;
    {
        StdoutCapture quiet;
        result.emplace(&none);
    }
    // Read before the run, to compare with the colours after it.
    const q2d::Rgba plain = result->rows[1][0]->colour;
    EXPECT_EQ(runFinalResult(*result), 0) << "no place, no sparkles";
    EXPECT_EQ(result->rows[1][0]->colour, plain) << "and no highlight";
    EXPECT_EQ(result->mode, zen::DrawFinalResult::kDone);
    EXPECT_EQ(result->screen.screen.rect.y0, 0);

    zen::FinalResultRecord born = none;
    born.bornRank = 0;
    {
        StdoutCapture quiet;
        result.emplace(&born);
    }
    auto* newd = static_cast<Q2DPicture*>(result->screen.screen.search(Q2DPane::tagOf("newd"), true));
    // The highlight colour comes from this picture. Setting it to red before the run makes a
    // highlighted row differ from a plain one whatever the layout holds.
    newd->white = q2d::Rgba{255, 0, 0, 255};
    EXPECT_EQ(runFinalResult(*result), 2) << "two effects at the born table's picture";
    EXPECT_EQ(result->rows[1][0]->colour, newd->white) << "row lp01 takes the highlight";
    // bornRank 0 selects entry 0 of table 1 only, so its neighbour and the first table must keep
    // their colour.
    EXPECT_EQ(result->rows[1][1]->colour, plain);
    EXPECT_EQ(result->rows[0][0]->colour, plain);

    // Without a record: the sample, its tables printed through the special numbers.
    {
        StdoutCapture quiet;
        result.emplace(nullptr);
    }
    EXPECT_EQ(result->record.total, 12345678);
    EXPECT_EQ(zen::specialNumber(11), 5000);
    EXPECT_EQ(zen::specialNumber(4), 11) << "the second entry's day";
    EXPECT_EQ(zen::specialNumber(19), -1) << "an empty lost entry";
}

TEST_F(EndScreens, TheSequenceGoesBackFromTheShipPartsAndShowsThemAgainAfterADeclinedSave) {
    std::optional<zen::FinalResultSequence> sequence;
    {
        StdoutCapture quiet;
        sequence.emplace(nullptr);
    }
    // Each call overwrites the pressed buttons, so a button lasts exactly one frame and a call
    // without an argument is a frame without input.
    const auto frame = [&](std::uint32_t pressed = 0) {
        StdoutCapture quiet;
        pad_.pressed = pressed;
        sequence->update(&pad_);
    };
    sequence->start();
    for (int f = 0; f < 300 && sequence->step == zen::FinalResultSequence::kResultAppearing; ++f) frame();
    ASSERT_EQ(sequence->step, zen::FinalResultSequence::kResultShown);
    frame(Controller::kA);
    ASSERT_EQ(sequence->step, zen::FinalResultSequence::kShipParts);
    // B is pressed only once the parts are fully shown, so it meets a screen that has finished
    // appearing.
    for (int f = 0; f < 240 && sequence->shipParts.state != zen::DrawUfoParts::kShown; ++f) frame();
    frame(Controller::kB);
    EXPECT_EQ(sequence->shipParts.state, zen::DrawUfoParts::kClosing);
    // B only starts the closing; the step changes after that has played out.
    for (int f = 0; f < 240 && sequence->step == zen::FinalResultSequence::kShipParts; ++f) frame();
    EXPECT_EQ(sequence->step, zen::FinalResultSequence::kResultShown) << "B returns to the final result";
    EXPECT_EQ(sequence->finalResult.mode, zen::DrawFinalResult::kDone) << "as it was";

    // Coming from the final result the parts appear from the start again, pop-in included; coming
    // back from a declined save further down they are shown at once.
    frame(Controller::kA);
    EXPECT_EQ(sequence->shipParts.state, zen::DrawUfoParts::kAppearing) << "the ship parts appear again";
    EXPECT_FLOAT_EQ(sequence->shipParts.popIn.entries[0].scale, 0.0f) << "with the pop-in replayed";
    for (int f = 0; f < 240 && sequence->shipParts.state != zen::DrawUfoParts::kShown; ++f) frame();
    frame(Controller::kA);
    ASSERT_EQ(sequence->step, zen::FinalResultSequence::kSaving);
    // Gives the save message a second to open before B declines it, as in the test of the option
    // save alone.
    for (int f = 0; f < 60; ++f) frame();
    frame(Controller::kB);
    for (int f = 0; f < 60 && sequence->step == zen::FinalResultSequence::kSaving; ++f) frame();
    EXPECT_EQ(sequence->step, zen::FinalResultSequence::kShipParts);
    EXPECT_EQ(sequence->shipParts.state, zen::DrawUfoParts::kShown) << "directly, without the appearance";

    frame(Controller::kA);
    // This save is accepted, so the real worker writes. The sleep gives it time, and A on every
    // other frame answers the message.
    for (int f = 0; f < kMostFrames && sequence->step == zen::FinalResultSequence::kSaving; ++f) {
        frame(f % 2 == 0 ? Controller::kA : 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sequence->step, zen::FinalResultSequence::kFinished);
    EXPECT_EQ(sequence->savePair.mode, zen::DrawOptionSave::kSaved);
}

TEST_F(EndScreens, TheProgressiveChoiceIgnoresBAndAnswersTheItemPlusOne) {
    // Runs the choice once for each item, with a new object each time.
    for (int item = 0; item < 2; ++item) {
        SCOPED_TRACE(item);
        std::optional<zen::DrawProgressive> choice;
        {
            StdoutCapture quiet;
            choice.emplace();
        }
        const auto frame = [&](std::uint32_t pressed = 0) {
            StdoutCapture quiet;
            pad_.pressed = pressed;
            return choice->update(&pad_);
        };
        choice->start();
        for (int f = 0; f < 60; ++f) frame();
        frame(Controller::kB);
        // Zero or less means that nothing is decided yet, so a B that closed the choice would show
        // up as a positive answer.
        for (int f = 0; f < 60; ++f) EXPECT_LE(frame(), 0) << "B does not close the choice";
        if (item == 1) {
            // One frame of stick down moves from item 0 to item 1; the idle frames let the move
            // finish before A.
            frame(Controller::kStickDown);
            for (int f = 0; f < 10; ++f) frame();
        }
        frame(Controller::kA);
        int answer = 0;
        for (int f = 0; f < 60 && choice->mode != zen::DrawProgressive::kShown; ++f) answer = frame();
        ASSERT_EQ(choice->mode, zen::DrawProgressive::kShown);
        // The first A only brings up the text for the chosen item; the answer has to wait for a
        // second A.
        EXPECT_LE(answer, 0);
        // The texts run opposite to the items: item 0 shows secondText and item 1 shows firstText.
        EXPECT_TRUE((item == 0 ? choice->secondText : choice->firstText)->isVisible());
        frame(Controller::kA);
        for (int f = 0; f < 60 && answer <= 0; ++f) answer = frame();
        // Item 0 answers 1 and item 1 answers 2, which keeps the first item distinct from the
        // undecided zero.
        EXPECT_EQ(answer, item + 1);
    }
}

}  // namespace
}  // namespace ambrel::test
