// Every audio file the game plays: present under the exact name its callers
// use, decodable by the audio library the game runs on, on the right side of
// the 10-second line that makes the sound manager treat a file as streamed
// music, audible, and made by the project's own generator.
#include <SFML/Audio.hpp>
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include "app/SoundManager.h"
#include "tests/TestSupport.h"

// posix_spawn() takes the child's environment as an argument, and this POSIX global is what
// generate() hands it, so the generator runs with the test's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Picks the checks a file gets. Music has to open as a stream and last over 10.5 s and at most 60
// s; an Effect has to decode whole and last over 0.01 s and at most 10 s.
enum class Kind { Effect, Music };

// One expected file. The name carries its extension and is relative to assets/audios; it points at
// a string literal, so copies of an entry stay valid for the whole run.
struct AudioEntry {
    const char* file;
    Kind kind;
};

// The files of "assets/audios" and what their callers need them to be.
const std::vector<AudioEntry>& inventory()
{
    // Built on the first call and kept, so the returned reference holds both while gtest registers
    // the cases and while they run. A new audio file needs a row here: the folder test rejects
    // unlisted names, and the loader test takes its expected total from this list.
    static const std::vector<AudioEntry> list = {
        // Music: played by name without extension, more than 10 s.
        {"MainMenu.ogg", Kind::Music},
        {"LV1.ogg", Kind::Music},
        {"LV2.ogg", Kind::Music},
        {"RatFightTheme.ogg", Kind::Music},
        {"OwlFightTheme.ogg", Kind::Music},
        // Effects called without an extension.
        {"navigationClick.wav", Kind::Effect},
        {"selectionClick.wav", Kind::Effect},
        {"Dash.wav", Kind::Effect},
        {"jump.wav", Kind::Effect},
        {"Fall.wav", Kind::Effect},
        {"walk_rock.wav", Kind::Effect},
        {"Parry.wav", Kind::Effect},
        {"ParryDid.wav", Kind::Effect},
        {"player_death.wav", Kind::Effect},
        {"player_melee_hit.wav", Kind::Effect},
        {"life_point_pickup.wav", Kind::Effect},
        {"boss_rat_idle_breath.wav", Kind::Effect},
        {"boss_rat_melee.wav", Kind::Effect},
        {"boss_rat_tail_swing.wav", Kind::Effect},
        {"prep_coin_toss.wav", Kind::Effect},
        {"boss_rat_front_dash.wav", Kind::Effect},
        {"boss_rat_back_dash.wav", Kind::Effect},
        {"boss_rat_death.wav", Kind::Effect},
        // Effects called with ".wav".
        {"save_sound.wav", Kind::Effect},
        {"dialog_sound1.wav", Kind::Effect},
        {"dialog_sound2.wav", Kind::Effect},
        {"dialog_sound3.wav", Kind::Effect},
        {"vine_climb.wav", Kind::Effect},
        {"bow_shoot.wav", Kind::Effect},
        {"player_attack_sound.wav", Kind::Effect},
        {"arrow_hit.wav", Kind::Effect},
        {"Player_coin_hit.wav", Kind::Effect},
        {"player_attack_success.wav", Kind::Effect},
        {"plant_death_sound.wav", Kind::Effect},
        {"golem_death.wav", Kind::Effect},
        {"plant_movement.wav", Kind::Effect},
        {"plant_chomp.wav", Kind::Effect},
        {"golem_punch_impact.wav", Kind::Effect},
        {"knight_get_hit.wav", Kind::Effect},
        {"plant_get_hit.wav", Kind::Effect},
        {"golem_block_hit.wav", Kind::Effect},
        {"golem_hit.wav", Kind::Effect},
        {"owl_hoot_rock.wav", Kind::Effect},
        {"claw_sound.wav", Kind::Effect},
        {"pick_up_rock.wav", Kind::Effect},
        {"boss_owl_wing_flap.wav", Kind::Effect},
        {"owl_death_sound.wav", Kind::Effect},
        {"rock_hit.wav", Kind::Effect},
        {"rock_floor_impact.wav", Kind::Effect},
        {"boing.wav", Kind::Effect},
        {"vase_break.wav", Kind::Effect},
        {"crate_break.wav", Kind::Effect},
        // Effects called with ".ogg" ("mob" + type + ...).
        {"mob0mobile_death.ogg", Kind::Effect},
        {"mob1mobile_death.ogg", Kind::Effect},
        {"mob2mobile_death.ogg", Kind::Effect},
        {"mob3mobile_death.ogg", Kind::Effect},
        {"mob0mobile_attack.ogg", Kind::Effect},
        {"mob1mobile_attack.ogg", Kind::Effect},
        {"mob2mobile_attack.ogg", Kind::Effect},
        {"mob3mobile_attack.ogg", Kind::Effect},
        {"mob0static_out.ogg", Kind::Effect},
        {"mob0static_in.ogg", Kind::Effect},
        {"mob0static_stunned.ogg", Kind::Effect},
        {"mob0static_death.ogg", Kind::Effect},
        // The one effect called with ".mp3".
        {"FlipCardSFX.mp3", Kind::Effect},
    };
    return list;
}

std::string audioPath(const std::string& file)
{
    return sourcePath("assets/audios/" + file);
}

bool isMp3(const std::string& file)
{
    // The comparison is case-sensitive: only a lower-case ".mp3" is sent to libmpg123.
    return fs::path(file).extension() == ".mp3";
}

// Shared result of both decoders, so the length and loudness checks need not know which one ran.
// The samples are 16-bit with the channels interleaved, and a failed decode leaves ok false.
struct Decoded {
    bool ok = false;
    unsigned rate = 0;
    unsigned channels = 0;
    std::vector<short> samples;
    // The sample count covers all channels, so it is divided by the channels before the rate:
    // 88200 samples in 2 channels at 44100 Hz give 1.0 s. A failed decode, or a zero rate or
    // channel count, gives 0 instead of a division by zero, and that fails the lower length limit.
    double seconds() const { return ok && rate && channels ? double(samples.size()) / channels / rate : 0; }
};

// SFML 2.5.1 has no MP3 decoder: decode with libmpg123 itself.
Decoded decodeMp3(const std::string& path)
{
    Decoded out;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h)
        return out;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(h, path.c_str()) == MPG123_OK && mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK) {
        // Dropping every accepted output format and then allowing one, at the file's own rate and
        // channel count, makes the library deliver signed 16-bit samples. The read loop depends on
        // this, as it views the bytes as shorts.
        mpg123_format_none(h);
        mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);
        std::vector<unsigned char> chunk(16384);
        int status = MPG123_OK;
        // MPG123_NEW_FORMAT is a notice about the output format, not an error, so reading goes on
        // after it. The end of the file or a real error ends the loop.
        while (status == MPG123_OK || status == MPG123_NEW_FORMAT) {
            size_t done = 0;
            status = mpg123_read(h, chunk.data(), chunk.size(), &done);
            const short* s = reinterpret_cast<const short*>(chunk.data());
            // The library counts bytes, so a full chunk of 16384 adds 8192 samples. They are
            // appended before the status is looked at, because the last read can bring data too.
            out.samples.insert(out.samples.end(), s, s + done / sizeof(short));
        }
        // Only reaching the end of the file counts as decoded. An error halfway leaves ok false,
        // even with samples already collected.
        out.ok = status == MPG123_DONE && !out.samples.empty();
        out.rate = static_cast<unsigned>(rate);
        out.channels = static_cast<unsigned>(channels);
        mpg123_close(h);
    }
    // Reached whether or not the file could be opened, so the handle is released on both paths.
    mpg123_delete(h);
    return out;
}

Decoded decodeWithSfml(const std::string& path)
{
    Decoded out;
    sf::SoundBuffer buffer;
    if (!buffer.loadFromFile(path))
        return out;
    out.ok = true;
    out.rate = buffer.getSampleRate();
    out.channels = buffer.getChannelCount();
    // SFML counts samples over all channels, as Decoded expects. They are copied because the
    // buffer dies with this function.
    out.samples.assign(buffer.getSamples(), buffer.getSamples() + buffer.getSampleCount());
    return out;
}

int peakOf(const std::vector<short>& samples)
{
    // An empty vector gives 0, which fails any loudness check. Working in int lets the sample
    // -32768 count as 32768, one more than a short can hold.
    int peak = 0;
    for (short s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Reads in binary mode so the bytes compare exactly. A file that can't be opened gives an empty
// string, so two missing files would compare equal; the generator test checks for emptiness first.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// gtest finds this by argument-dependent lookup and then names the file in failure messages
// instead of dumping the struct's bytes. It has to stay in the namespace of AudioEntry to be
// found.
void PrintTo(const AudioEntry& entry, std::ostream* os)
{
    *os << entry.file;
}

// gtest allows only letters, digits and underscores in parameter names, so "jump.wav" becomes
// "jump_wav". Names have to stay unique after this: "a-b.wav" and "a_b.wav" would clash.
std::string caseName(const std::string& file)
{
    std::string name;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (char c : file)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Holds no state; it turns each inventory row into a test of its own, so one bad file doesn't hide
// the result of the others.
class EveryAudioFile : public ::testing::TestWithParam<AudioEntry> {};

TEST_P(EveryAudioFile, LoadsAsWhatItsCallersNeed)
{
    const AudioEntry& entry = GetParam();
    const std::string path = audioPath(entry.file);
    ASSERT_TRUE(fs::is_regular_file(path)) << path;

    if (entry.kind == Kind::Music) {
        // Streamed and long: the sound manager's test for music.
        sf::Music music;
        ASSERT_TRUE(music.openFromFile(path)) << entry.file;
        // Half a second above the 10-second line, so no track sits right at the point where it
        // would stop counting as music.
        EXPECT_GT(music.getDuration().asSeconds(), 10.5f) << entry.file;
        EXPECT_LE(music.getDuration().asSeconds(), 60.0f) << entry.file;
        // An opened stream has only been asked for its length so far; the loudness check needs the
        // samples, hence a second, full decode.
        const Decoded d = decodeWithSfml(path);
        ASSERT_TRUE(d.ok);
        // 8000 is about a quarter of the 16-bit full scale of 32768. Effects have the lower limit
        // of 6000.
        EXPECT_GT(peakOf(d.samples), 8000) << entry.file << " is (nearly) silent";
        return;
    }

    const Decoded d = isMp3(entry.file) ? decodeMp3(path) : decodeWithSfml(path);
    ASSERT_TRUE(d.ok) << entry.file << " does not decode";
    EXPECT_GT(d.seconds(), 0.01) << entry.file;
    EXPECT_LE(d.seconds(), 10.0) << entry.file;
    EXPECT_GT(peakOf(d.samples), 6000) << entry.file << " is (nearly) silent";
    if (!isMp3(entry.file)) {
        // Whatever opens as a stream must not count as music.
        sf::Music stream;
        // Failing to open as a stream is no error here, since the file has already decoded as a
        // buffer. Only a stream that opens and reports more than 10 s would be taken for music.
        if (stream.openFromFile(path)) {
            EXPECT_LE(stream.getDuration().asSeconds(), 10.0f) << entry.file;
        }
    }
}

// The generator lambda puts the file into the test name, as in
// "Assets/EveryAudioFile.LoadsAsWhatItsCallersNeed/jump_wav", so one file can be picked with a
// gtest filter.
INSTANTIATE_TEST_SUITE_P(Assets, EveryAudioFile, ::testing::ValuesIn(inventory()),
                         [](const ::testing::TestParamInfo<AudioEntry>& info) { return caseName(info.param.file); });

TEST(AudioFolder, HoldsOnlyTheListedAudioFilesWithUniqueNames)
{
    // Every file here is loaded at start-up and one that fails is reported,
    // and of two files with one base name only the first is used.
    std::set<std::string> listed;
    for (const AudioEntry& entry : inventory())
        listed.insert(entry.file);
    std::set<std::string> stems;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("assets/audios"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(entry.is_regular_file()) << name;
        EXPECT_TRUE(listed.count(name)) << name << " is not a game audio file";
        // insert() reports false for a stem already seen: "jump.wav" next to "jump.ogg" would both
        // give "jump".
        EXPECT_TRUE(stems.insert(entry.path().stem().string()).second) << "two files named " << entry.path().stem();
    }
    // The loop catches extra files and shared stems but not absent ones. When it found nothing
    // wrong, a smaller count here means that a listed file is missing.
    EXPECT_EQ(stems.size(), listed.size());
}

// Swaps a stream's buffer for a capture while alive.
class StreamCapture {
public:
    // rdbuf() with an argument installs the capture buffer and returns the old one, so a single
    // call both swaps and remembers.
    explicit StreamCapture(std::ostream& stream) : stream_(stream), previous_(stream.rdbuf(text_.rdbuf())) {}
    // Puts the old buffer back before text_ is destroyed, so the stream is never left pointing at
    // a dead buffer.
    ~StreamCapture() { stream_.rdbuf(previous_); }
    std::string text() const { return text_.str(); }

private:
    std::ostream& stream_;
    // Must stay declared before previous_. Members are initialised in declaration order, and the
    // initialiser of previous_ already uses this stream's buffer.
    std::stringstream text_;
    std::streambuf* previous_;
};

TEST(AudioFolder, TheSoundManagerLoadsEveryFileIntoTheRightTable)
{
    ScratchDir scratch;
    StreamCapture out(std::cout);
    StreamCapture err(std::cerr);
    // SFML reports through a stream of its own, so capturing std::cerr alone would miss its
    // decoder messages.
    StreamCapture sfmlErr(sf::err());
    SoundManager::loadAll();

    // Text and count must both match; for a list of 3 files it would look for "(3 fichiers).".
    EXPECT_NE(out.text().find("Info: Tous les audios ont été chargés correctement (" +
                              std::to_string(inventory().size()) + " fichiers)."),
              std::string::npos)
        << out.text();
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(sfmlErr.text(), "");
    for (const AudioEntry& entry : inventory()) {
        // The tables are looked up by name without extension: "mob0static_in.ogg" is sought as
        // "mob0static_in".
        const std::string name = fs::path(entry.file).stem().string();
        if (entry.kind == Kind::Music) {
            EXPECT_TRUE(SoundManager::musics().count(name)) << name;
        } else {
            EXPECT_TRUE(SoundManager::sounds().count(name)) << name;
            // Calls with the extension classify the exact file as not long.
            EXPECT_FALSE(SoundManager::isLongTrack("assets/audios/" + std::string(entry.file))) << entry.file;
        }
    }
    // The tables belong to the class and not to this test, so what was loaded is dropped before
    // other tests run.
    SoundManager::unloadAll();
}

TEST(AudioFolder, TypingSoundsAreShorterThanOneCharacter)
{
    // The dialog types 30 characters a second and restarts the sound on each.
    for (const char* file : {"dialog_sound1.wav", "dialog_sound2.wav", "dialog_sound3.wav"}) {
        sf::SoundBuffer buffer;
        ASSERT_TRUE(buffer.loadFromFile(audioPath(file))) << file;
        // One character lasts 1/30 s, about 33 ms. A longer sound would be cut off by the next
        // restart.
        EXPECT_LE(buffer.getDuration().asSeconds(), 1.0f / 30.0f) << file;
    }
}

TEST(AudioFolder, StaysSmall)
{
    std::uintmax_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("assets/audios")))
        total += entry.file_size();
    // The limit is 8 MiB, 8388608 bytes, for the whole folder together.
    EXPECT_LT(total, 8u * 1024 * 1024);
}

// Runs the generator for one file into `assetsDir`.
bool generate(const std::string& assetsDir, const std::string& file)
{
    std::vector<std::string> args = {std::string(GAME_BINARY_DIR) + "/soundgen", assetsDir, "--only", file};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change or go out of scope
    // before the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is silenced; the generator's error messages still reach the test log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn() returns the error number itself, 0 for success. It takes argv[0] as a path and
    // doesn't search PATH.
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    // The exit code means something only after a normal exit, so WIFEXITED comes first; a
    // generator killed by a signal counts as failed.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Generator : public ::testing::TestWithParam<const char*> {};

TEST_P(Generator, WritesTheSameBytesEveryRunAndTheCommittedFileIsCurrent)
{
    const std::string file = GetParam();
    ScratchDir scratch;
    // Each run gets its own directory, so the second can't pass by leaving the first one's file in
    // place.
    ASSERT_TRUE(generate(scratch.path() + "/first", file)) << "is build/soundgen built?";
    ASSERT_TRUE(generate(scratch.path() + "/second", file));
    const std::string first = readBytes(scratch.path() + "/first/audios/" + file);
    const std::string second = readBytes(scratch.path() + "/second/audios/" + file);
    ASSERT_FALSE(first.empty());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both binary files on a mismatch.
    EXPECT_TRUE(first == second) << file << " differs between two runs";
    EXPECT_TRUE(first == readBytes(audioPath(file)))
        << "assets/audios/" << file << " is not what the generator makes: run build/soundgen assets";
    // Only the file asked for.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path() + "/first/audios"), fs::directory_iterator()), 1);
}

// One file for each format in the inventory: WAV, OGG and MP3.
INSTANTIATE_TEST_SUITE_P(Sounds, Generator, ::testing::Values("jump.wav", "mob0static_in.ogg", "FlipCardSFX.mp3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return caseName(info.param); });

} // namespace
