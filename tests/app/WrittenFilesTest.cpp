// Every file the game writes, written from the most extreme values its
// fields can reach, is one the game reads back without a complaint.
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "level/SaveManager.h"
#include "screens/Audio.h"
#include "screens/Controls.h"
#include "screens/Video.h"
#include "tests/TestSupport.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One file and the two steps run on it. Only readBack runs with stderr captured, and quiet demands
// that the captured text does not name the file.
struct WriteCase {
    const char* name;
    const char* file;
    std::function<void()> write;   // writes the file from extreme values
    std::function<void()> readBack; // reads it the way the game does
    bool quiet = true;              // read back without a console line
};

// The ASSERT leaves only this helper, so a failed write is recorded and the test still goes on to
// the reading step.
void writeSave(float timer, int life, int deaths, float x, float y)
{
    SaveContents c;
    c.timer = timer;
    c.mapName = "assets/map/map4.json";
    c.life = life;
    c.deathCount = deaths;
    c.posX = x;
    c.posY = y;
    c.enemies = {INT_MAX, -1, INT_MIN + 1};
    c.lifeDroppers = {INT_MAX};
    ASSERT_TRUE(writeJsonFile("saveFile.json", c.toJson()));
}

// The save cases share one file name, so earlier reads are forgotten first; otherwise an older
// case's result could answer for this one. The time must come back finite even when it was written
// from infinity.
void readSave()
{
    SaveManager::instance().forgetReadSaves();
    const SavedGame* saved = SaveManager::instance().readSave("saveFile.json");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(std::isfinite(saved->timer));
}

// Sets the slider values directly, past whatever limits dragging would impose, in the order
// global, sound, music.
void writeAudio(float global, float sound, float music)
{
    Audio audio(0);
    audio.sliders[0].value = global;
    audio.sliders[1].value = sound;
    audio.sliders[2].value = music;
    audio.saveConfig();
}

} // namespace

TEST(WrittenFiles, ExtremeValuesAreWrittenAsValuesTheReadersTake)
{
    // Must exist before the cases run: the controls case deletes it and makes a new one, since
    // construction is what reads controls.json.
    inputManager = new InputManager();
    const WriteCase cases[] = {
        {"save of infinite time", "saveFile.json", [] { writeSave(kInf, INT_MAX, INT_MAX, 1.f, -1.f); }, readSave},
        // No place is written for her: she then starts at the spawn point.
        {"save of a place that is not one", "saveFile.json", [] { writeSave(1.f, 1, 0, kNaN, kInf); },
         [] {
             readSave();
             const SavedGame* saved = SaveManager::instance().readSave("saveFile.json");
             EXPECT_TRUE(saved && !saved->hasPosition);
         },
         false},
        {"save of the largest float time", "saveFile.json",
         [] { writeSave(FLT_MAX, INT_MIN, INT_MIN, -FLT_MAX, FLT_MAX); }, readSave},
        {"save of a time below zero", "saveFile.json", [] { writeSave(-kInf, 0, -1, 0.f, 0.f); }, readSave},
        {"volumes beyond any slider", "audio.json", [] { writeAudio(kInf, -kInf, kNaN); }, [] { Audio audio(0); }},
        {"volumes at the float's ends", "audio.json", [] { writeAudio(FLT_MAX, -FLT_MAX, FLT_MIN); },
         [] { Audio audio(0); }},
        {"rates at the int's ends", "config.json",
         [] {
             // One case covers both ends: the second Video starts from the file saved with INT_MIN
             // and then saves INT_MAX, which is the file readBack finds.
             Video video(0);
             video.framerate = INT_MIN;
             video.saveConfig();
             Video again(0);
             again.framerate = INT_MAX;
             again.saveConfig();
         },
         [] { Video video(0); }},
        {"keys no name fits", "controls.json",
         [] {
             // Keys 0 and 2 get INT_MAX, keys 1 and 3 get -1, and the first action key gets
             // INT_MIN, so values above and below the valid codes are all written.
             for (int i = 0; i < 4; ++i)
                 movementKeys[i] = i % 2 ? -1 : INT_MAX;
             actionKeys[0] = INT_MIN;
             Controls controls(0);
             controls.saveBindings();
         },
         [] {
             delete inputManager;
             inputManager = new InputManager();
         }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so no case can read a file that an earlier one left
        // behind.
        ScratchDir dir;
        c.write();
        Json::Value root;
        // Capturing starts after the write, so only lines printed while reading count against the
        // case.
        testing::internal::CaptureStderr();
        // The plain JSON load comes first and shows the text itself is valid, apart from what the
        // game's own reader makes of the values.
        EXPECT_EQ(loadJsonFile(c.file, root), JsonLoad::Ok) << dir.read(c.file);
        c.readBack();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.quiet) {
            EXPECT_EQ(err.find(c.file), std::string::npos) << "read back without a line:\n" << err << dir.read(c.file);
        }
    }
}
