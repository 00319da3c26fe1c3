/*
 * Encodes short tones to MP3 and follows them through SFML, first as a sound buffer loaded whole,
 * then as music streamed while it plays. The reader must be registered before a file is opened,
 * because SFML looks for a fitting one among those registered. The second test checks that WAV and
 * OGG still load beside it.
 */
#include "app/Mp3Reader.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include "app/SoundManager.h"
#include "tests/TestSupport.h"
#include "tests/app/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

// Encodes a tone with the LAME encoder the asset tools use.
bool writeMp3(const std::string& path, float seconds)
{
    // The tone goes through a temporary WAV next to the target, which is removed whether or not
    // the encoder succeeds. The path enters a shell command unquoted, so it has to be free of
    // spaces.
    const std::string wav = path + ".wav";
    if (!writeTone(wav, seconds, 44100, 2))
        return false;
    const std::string command = "lame --quiet " + wav + " " + path + " >/dev/null 2>&1";
    const bool ok = std::system(command.c_str()) == 0 && fs::exists(path);
    fs::remove(wav);
    return ok;
}

} // namespace

TEST(Mp3Reader, LoadsAsSoundAndStreamsAsMusic)
{
    ScratchDir dir;
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the lame encoder is not installed";
    useOwnAssetsFolder();
    fs::create_directories("assets/audios");
    ASSERT_TRUE(writeMp3("assets/audios/FlipCardSFX.mp3", 1.f));
    // Eleven seconds leave room for the jump to second 8 further down.
    ASSERT_TRUE(writeMp3("assets/audios/Theme.mp3", 11.f));

    registerMp3Reader();
    registerMp3Reader();  // harmless twice
    sf::SoundBuffer buffer;
    ASSERT_TRUE(buffer.loadFromFile("assets/audios/FlipCardSFX.mp3"));
    EXPECT_EQ(buffer.getChannelCount(), 2u);
    EXPECT_EQ(buffer.getSampleRate(), 44100u);
    // The encoder pads a frame or so at each end.
    EXPECT_NEAR(buffer.getDuration().asSeconds(), 1.f, 0.1f);

    // Capturing starts before loadAll, since its messages show which file became a sound and which
    // a music. The texts must match exactly, accents included.
    testing::internal::CaptureStdout();
    SoundManager::loadAll();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Info: Son chargé: assets/audios/FlipCardSFX.mp3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Info: Musique chargée: assets/audios/Theme.mp3\n"), std::string::npos) << out;
    ASSERT_EQ(SoundManager::musics().count("Theme"), 1u);
    EXPECT_TRUE(SoundManager::isLongTrack("assets/audios/Theme.mp3"));

    audioDeviceOk = true;
    SoundManager::play("FlipCardSFX", ".mp3", true);
    EXPECT_TRUE(SoundManager::isPlaying("FlipCardSFX", ".mp3"));
    SoundManager::play("Theme", ".mp3", false);
    sf::Music& theme = *SoundManager::musics().at("Theme");
    float offset = 0.f;
    // Waits at most 100 times 50 ms, about 5 seconds, and stops as soon as playback has passed 0.1
    // s, so a slow start does not fail the test.
    for (int i = 0; i < 100 && offset <= 0.1f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        offset = theme.getPlayingOffset().asSeconds();
    }
    EXPECT_EQ(theme.getStatus(), sf::Music::Playing);
    EXPECT_GT(offset, 0.1f) << "the stream is decoded as it plays";
    // Seeking works on the stream too.
    theme.setPlayingOffset(sf::seconds(8.f));
    // Playback goes on during the seek, so the position is only near 8 seconds.
    EXPECT_NEAR(theme.getPlayingOffset().asSeconds(), 8.f, 0.5f);
    // theme refers to an entry of the manager's map, so it must not be used after this.
    SoundManager::unloadAll();
}

TEST(Mp3Reader, LeavesOtherFormatsToTheirOwnReaders)
{
    ScratchDir dir;
    registerMp3Reader();
    useOwnAssetsFolder();
    ASSERT_TRUE(writeTone("assets/a.wav", 0.3f));
    ASSERT_TRUE(writeTone("assets/a.ogg", 0.3f));
    sf::SoundBuffer buffer;
    EXPECT_TRUE(buffer.loadFromFile("assets/a.wav"));
    EXPECT_TRUE(buffer.loadFromFile("assets/a.ogg"));
    // Bytes that only look like an MP3 frame header do not decode.
    dir.write("assets/fake.mp3", std::string("\xFF\xFB\x90\x00", 4) + std::string(64, '\0'));
    // The written file has 68 bytes, the four header bytes and 64 zeros; loading must report
    // failure, not an empty sound.
    EXPECT_FALSE(buffer.loadFromFile("assets/fake.mp3"));
}
