/*
 * Exercises loading, table lookup, playback and volume against tones the tests write themselves. A
 * typical case makes a ScratchDir, switches to its own assets folder, fills assets/audios, calls
 * loadAll() and then checks the console text or the two tables, one of sounds in memory and one of
 * streamed musics. The tables and the globals audioDeviceOk, soundVolume and musicVolume outlive a
 * single call, so cases set the flag or volume they depend on before acting. Files must be in
 * place before loadAll(), and references into the tables must not be used after unloadAll().
 */
#include "app/SoundManager.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include <SFML/Audio/OutputSoundFile.hpp>

#include "tests/TestSupport.h"
#include "tests/WatchedPipe.h"
#include "tests/app/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

// A WAV whose header promises a second but whose data stops halfway: it
// opens as a stream, yet does not decode into memory.
void writeCutWav(const std::string& path)
{
    // A fatal assertion leaves only this helper, not the test that called it, and it compiles only
    // in a function returning void.
    ASSERT_TRUE(writeTone(path, 1.f));
    fs::resize_file(path, fs::file_size(path) / 2);
}

// Needs the caller's ScratchDir to exist already. Afterwards the sounds are "jump" and "both", the
// musics "song", "both" and "cut": a name is unique within one table but may stand in both, which
// the lookup cases rely on.
void makeLookupFolder()
{
    useOwnAssetsFolder();
    fs::create_directories("assets/audios");
    ASSERT_TRUE(writeTone("assets/audios/jump.wav", 1.f));
    ASSERT_TRUE(writeTone("assets/audios/song.ogg", 11.f));
    ASSERT_TRUE(writeTone("assets/audios/both.ogg", 11.f));  // the music "both"
    ASSERT_TRUE(writeTone("assets/audios/both.wav", 1.f));   // and the sound "both"
    writeCutWav("assets/audios/cut.wav");
    // The load messages are swallowed here because other cases check them. Each capture has to be
    // fetched before the same stream can be captured again.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SoundManager::loadAll();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

// at() throws for a name that was not loaded, so a wrong name fails the test instead of adding an
// empty entry.
sf::Sound& sound(const std::string& name)
{
    return SoundManager::sounds().at(name).sound;
}

sf::Music& music(const std::string& name)
{
    return *SoundManager::musics().at(name);
}

} // namespace

TEST(SoundManager, LoadsTheFolderByLengthWithItsMessages)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    fs::create_directories("assets/audios/sub");
    ASSERT_TRUE(writeTone("assets/audios/jump.wav", 1.f));
    // Together with twelve.wav this shows that length, not file type, chooses the table: 10 s
    // stays a sound and 12 s becomes a music, both as WAV, while the half-second hit.ogg is a
    // sound.
    ASSERT_TRUE(writeTone("assets/audios/ten.wav", 10.f, 8000));
    ASSERT_TRUE(writeTone("assets/audios/twelve.wav", 12.f, 8000));
    ASSERT_TRUE(writeTone("assets/audios/long.ogg", 11.f));
    ASSERT_TRUE(writeTone("assets/audios/hit.ogg", 0.5f));
    // Shares the name "hit" with hit.ogg, which comes first in path order and so keeps the entry.
    ASSERT_TRUE(writeTone("assets/audios/hit.wav", 0.5f));
    // Only the last extension is cut off, so the entry is named "a.b".
    ASSERT_TRUE(writeTone("assets/audios/a.b.wav", 0.5f));
    writeCutWav("assets/audios/cut.wav");
    dir.write("assets/audios/junk.txt", "not a sound");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SoundManager::loadAll();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    // The exact text also fixes the order: files are handled sorted by path, whatever order the
    // file system lists them in. The 7 is four sounds plus three musics; the refused junk.txt
    // selects the "not all loaded" summary.
    EXPECT_EQ(out,
              "Info: Son chargé: assets/audios/a.b.wav\n"
              "Info: (fallback) Musique chargée: assets/audios/cut.wav\n"
              "Info: Son chargé: assets/audios/hit.ogg\n"
              "Info: Son chargé: assets/audios/jump.wav\n"
              "Info: Musique chargée: assets/audios/long.ogg\n"
              "Info: Son chargé: assets/audios/ten.wav\n"
              "Info: Musique chargée: assets/audios/twelve.wav\n"
              "Info: Certains audios n'ont pas pu être chargés correctement. Chargés: 7\n");
    // Searched for rather than compared whole, since SFML may write its own error lines to the
    // same stream.
    EXPECT_NE(err.find("Erreur: Impossible de charger le son en mémoire: assets/audios/junk.txt\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("hit.wav"), std::string::npos) << "a second file of one name is skipped silently";

    std::vector<std::string> sounds, musics;
    for (const auto& e : SoundManager::sounds())
        sounds.push_back(e.first);
    for (const auto& e : SoundManager::musics())
        musics.push_back(e.first);
    EXPECT_EQ(sounds, (std::vector<std::string>{"a.b", "hit", "jump", "ten"})) << "10 s exactly is a sound";
    EXPECT_EQ(musics, (std::vector<std::string>{"cut", "long", "twelve"}));
    EXPECT_EQ(SoundManager::sounds().at("hit").buffer.getSampleRate(), 22050u);
    // sf::Sound keeps only a pointer to its buffer, so it must point at the buffer in its own
    // table entry; one left pointing at a temporary would dangle.
    EXPECT_EQ(sound("jump").getBuffer(), &SoundManager::sounds().at("jump").buffer);

    SoundManager::unloadAll();
    EXPECT_TRUE(SoundManager::sounds().empty());
    EXPECT_TRUE(SoundManager::musics().empty());
}

TEST(SoundManager, AFolderOrAPipeInPlaceOfASoundIsSkippedWithOneLine)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    fs::create_directories("assets/audios/Dash.wav");
    dir.write("assets/audios/Dash.wav/mine.txt", "keep");
    // A folder without a sound's extension gets no line at all, unlike Dash.wav.
    fs::create_directories("assets/audios/sub");
    ASSERT_TRUE(writeTone("assets/audios/jump.wav", 1.f));
    // Opening a named pipe for reading normally blocks until a writer appears, so the loader has
    // to recognise it by its type; pipe.opened() below checks that it was never opened.
    WatchedPipe pipe("assets/audios/Fall.wav");
    ASSERT_TRUE(pipe.made());

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SoundManager::loadAll();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "assets/audios/Dash.wav: is a folder, not a sound file; it is skipped.\n"
                   "assets/audios/Fall.wav: is a named pipe, not a regular file; it is skipped.\n");
    EXPECT_EQ(out, "Info: Son chargé: assets/audios/jump.wav\n"
                   "Info: Certains audios n'ont pas pu être chargés correctement. Chargés: 1\n");
    EXPECT_FALSE(pipe.opened());
    EXPECT_EQ(dir.read("assets/audios/Dash.wav/mine.txt"), "keep");
    SoundManager::unloadAll();
}

// One folder goes through three states: absent (reported on stderr), present but empty, and
// holding only good files (both reported on stdout).
TEST(SoundManager, FolderMissingEmptyOrAllGood)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SoundManager::loadAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Info: Aucun fichier audio trouvé dans assets/audios\n");

    fs::create_directories("assets/audios");
    testing::internal::CaptureStdout();
    SoundManager::loadAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Info: Aucun audio valide n'a été chargé depuis assets/audios\n");

    ASSERT_TRUE(writeTone("assets/audios/a.wav", 0.2f));
    ASSERT_TRUE(writeTone("assets/audios/b.flac", 0.2f));
    testing::internal::CaptureStdout();
    SoundManager::loadAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Info: Son chargé: assets/audios/a.wav\nInfo: Son chargé: assets/audios/b.flac\n"
              "Info: Tous les audios ont été chargés correctement (2 fichiers).\n");
}

TEST(SoundManager, ProbeFindsTheSilentDevice)
{
    // Starts from false so that the true below can only come from the probe.
    audioDeviceOk = false;
    EXPECT_TRUE(SoundManager::probeAudioDevice()) << "tests run with OpenAL's null driver";
    EXPECT_TRUE(audioDeviceOk);
}

// No audio device at all (OpenAL told to use a driver that does not exist;
// it reads that when first used, and this case runs in a process of its own).
// The probe says so once; loading and playing afterwards, with or without an
// extension, add nothing to the console: the audio library is asked nothing.
TEST(SoundManager, WithoutAnyAudioDeviceItSaysSoOnceAndThenNothingMore)
{
    // The last argument replaces a value already set, and this must come before anything in the
    // process touches OpenAL.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    ScratchDir dir;
    useOwnAssetsFolder();
    fs::create_directories("assets/audios");
    // Written without the audio library's device side, which would read the
    // driver setting before the game does.
    for (const auto& [path, seconds] : {std::pair<const char*, int>{"assets/audios/jump.wav", 1},
                                        std::pair<const char*, int>{"assets/audios/song.ogg", 11}}) {
        // Closed at the end of each pass, so the file is complete before loadAll() reads it. At
        // 22050 mono samples a second, song.ogg gets 242550 samples, 11 s, enough to count as a
        // music.
        sf::OutputSoundFile file;
        ASSERT_TRUE(file.openFromFile(path, 22050, 1));
        const std::vector<sf::Int16> silence(22050u * seconds, 0);
        file.write(silence.data(), silence.size());
    }

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SoundManager::probeAudioDevice());
    EXPECT_FALSE(audioDeviceOk);
    SoundManager::loadAll();
    // Repeated so that a message printed per call, or only on a later call, would break the exact
    // comparisons below.
    for (int i = 0; i < 20; ++i) {
        SoundManager::play("jump", ".wav");
        SoundManager::play("song", ".ogg", false);
        SoundManager::play("jump");
        SoundManager::setVolume("song", 50.f, ".ogg");
        EXPECT_FALSE(SoundManager::isPlaying("jump", ".wav"));
        EXPECT_FALSE(SoundManager::isPlaying("song"));
        SoundManager::stop("song", ".ogg");
    }
    SoundManager::applyVolumes();
    SoundManager::unloadAll();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "No audio device could be opened: the game runs without sound.\n");
    EXPECT_EQ(out, "");
}

// With an extension, the length of the named file on disk decides which table is searched, and
// only that table.
TEST(SoundManager, ExtensionPicksTheTableFromTheFile)
{
    ScratchDir dir;
    makeLookupFolder();
    audioDeviceOk = false;  // calls with an extension do not care

    // " WAV " is normalised to ".wav", and jump.wav lasts 1 s, so the sound table is used. True as
    // third argument plays once; false, as for "both" below, loops.
    SoundManager::play("jump", " WAV ", true);
    EXPECT_TRUE(SoundManager::isPlaying("jump", ".wav"));
    EXPECT_TRUE(SoundManager::isPlaying("jump")) << "isPlaying works without a device";
    EXPECT_FALSE(sound("jump").getLoop());
    SoundManager::stop("jump", "wav");
    EXPECT_FALSE(SoundManager::isPlaying("jump", ".wav"));

    // cut.wav is short on disk, so only the sound table is searched, and the
    // fallback music "cut" is never found that way.
    SoundManager::play("cut", ".wav", false);
    EXPECT_FALSE(SoundManager::isPlaying("cut"));
    EXPECT_NE(music("cut").getStatus(), sf::Music::Playing);

    // both.ogg is long: the music, although a sound shares the name.
    SoundManager::play("both", ".ogg", false);
    EXPECT_EQ(music("both").getStatus(), sf::Music::Playing);
    EXPECT_TRUE(music("both").getLoop());
    EXPECT_NE(sound("both").getStatus(), sf::Sound::Playing);
    SoundManager::setVolume("both", 30.f, ".ogg");
    EXPECT_FLOAT_EQ(music("both").getVolume(), 30.f);
    EXPECT_FLOAT_EQ(sound("both").getVolume(), 100.f);

    // An unknown name is ignored: nothing is thrown and nothing starts.
    SoundManager::play("nothing", ".wav");
    EXPECT_FALSE(SoundManager::isPlaying("nothing", ".wav"));
    SoundManager::unloadAll();
}

TEST(SoundManager, WithoutExtensionSoundsComeFirstAndNeedADevice)
{
    ScratchDir dir;
    makeLookupFolder();

    audioDeviceOk = false;
    SoundManager::play("jump");
    SoundManager::play("song");
    EXPECT_FALSE(SoundManager::isPlaying("jump"));
    EXPECT_FALSE(SoundManager::isPlaying("song"));
    // applyVolumes() reads these two globals; 100, expected while there is no device, is SFML's
    // default volume.
    soundVolume = 10.f;
    musicVolume = 20.f;
    SoundManager::applyVolumes();
    EXPECT_FLOAT_EQ(sound("jump").getVolume(), 100.f) << "no device: volumes unchanged";
    EXPECT_FLOAT_EQ(music("song").getVolume(), 100.f);

    audioDeviceOk = true;
    SoundManager::play("both");
    EXPECT_EQ(sound("both").getStatus(), sf::Sound::Playing) << "the sound table is searched first";
    EXPECT_NE(music("both").getStatus(), sf::Music::Playing);
    // An empty extension counts as none: "song" is not among the sounds, so the search goes on to
    // the musics.
    SoundManager::play("song", "", false);
    EXPECT_TRUE(SoundManager::isPlaying("song"));
    EXPECT_TRUE(music("song").getLoop());

    SoundManager::applyVolumes();
    EXPECT_FLOAT_EQ(sound("jump").getVolume(), 10.f);
    EXPECT_FLOAT_EQ(music("song").getVolume(), 20.f);
    EXPECT_FLOAT_EQ(music("cut").getVolume(), 20.f);
    EXPECT_FLOAT_EQ(sound("both").getVolume(), 10.f);
    EXPECT_FLOAT_EQ(music("both").getVolume(), 100.f) << "a music shadowed by a sound keeps its volume";
    SoundManager::unloadAll();
}

TEST(SoundManager, PlayingAPlayingMusicRestartsIt)
{
    ScratchDir dir;
    makeLookupFolder();
    audioDeviceOk = true;
    SoundManager::play("song", "", false);
    // Wait until the stream has clearly moved on (a loaded machine is slower).
    float before = 0.f;
    // Waits at most 100 times 50 ms, 5 s, which is less than the 11 s track, so the looping music
    // cannot wrap round and show a small offset by itself.
    for (int i = 0; i < 100 && before <= 0.3f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        before = music("song").getPlayingOffset().asSeconds();
    }
    ASSERT_GT(before, 0.3f);
    SoundManager::play("song", "", false);
    // Compared with the earlier offset rather than with zero, because the restarted stream may
    // already have advanced a little.
    EXPECT_LT(music("song").getPlayingOffset().asSeconds(), before);
    EXPECT_TRUE(SoundManager::isPlaying("song"));
    SoundManager::unloadAll();
}

TEST(SoundManager, LongTrackAndExtensionRules)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    // The limit is strict, as in loadAll(): 10.5 s is long, exactly 10 s is not. A file that does
    // not exist counts as not long.
    ASSERT_TRUE(writeTone("assets/long.ogg", 10.5f));
    ASSERT_TRUE(writeTone("assets/short.ogg", 10.f));
    EXPECT_TRUE(SoundManager::isLongTrack("assets/long.ogg"));
    EXPECT_FALSE(SoundManager::isLongTrack("assets/short.ogg"));
    EXPECT_FALSE(SoundManager::isLongTrack("assets/missing.ogg"));

    // Blanks are trimmed, letters lowered and a dot added only if none leads: " WAV " becomes
    // "WAV", "wav", then ".wav". Blank input stays empty instead of becoming ".", and "..x"
    // already starts with a dot.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{" WAV ", ".wav"}, {".Ogg", ".ogg"}, {"mp3", ".mp3"}, {"", ""}, {" \t ", ""}, {"..x", "..x"}};
    for (const auto& c : cases)
        EXPECT_EQ(SoundManager::normalizeExtension(c.in), c.out) << "'" << c.in << "'";
}
