#include "app/TextureManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

#include "tests/TestSupport.h"

TEST(TextureManager, SharesOneTexturePerPathAndRetriesMissingFiles)
{
    ScratchDir dir;
    sf::Image image;
    image.create(3, 2, sf::Color::Red);
    ASSERT_TRUE(image.saveToFile("t.png"));

    TextureManager* cache = TextureManager::instance();
    EXPECT_EQ(TextureManager::instance(), cache);
    sf::Texture* t = cache->get("t.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getSize(), sf::Vector2u(3, 2));
    EXPECT_EQ(cache->get("t.png"), t);

    testing::internal::CaptureStderr();
    EXPECT_EQ(cache->get("missing.png"), nullptr);
    EXPECT_EQ(cache->get("missing.png"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    const size_t first = err.find("missing.png");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(err.find("missing.png", first + 1), std::string::npos) << "the file is tried again: " << err;

    // A file that appears later is picked up.
    ASSERT_TRUE(image.saveToFile("missing.png"));
    // The two failed lookups above must not be remembered as a lasting result for this path.
    EXPECT_NE(cache->get("missing.png"), nullptr);
}

// Several pictures at once, decoded side by side: the same textures, in the
// same order, as one get each; a picture that fails is told once, as get
// tells it.
TEST(TextureManager, GetAllGivesWhatGetGivesAndTellsEachFailureOnce)
{
    ScratchDir dir;
    const sf::Color colours[] = {sf::Color::Red, sf::Color::Green, sf::Color::Blue, sf::Color::Yellow};
    std::vector<std::string> paths;
    // Width and colour both depend on i, so a swapped result shows: p2.png is 6x3 and blue.
    for (int i = 0; i < 4; ++i) {
        sf::Image image;
        image.create(4 + i, 3, colours[i]);
        paths.push_back("p" + std::to_string(i) + ".png");
        ASSERT_TRUE(image.saveToFile(paths.back()));
    }
    // A correct PNG signature with rubbish behind it: the file opens, but decoding fails.
    dir.write("broken.png", "\x89PNG\r\n\x1a\n but not a picture");
    TextureManager* cache = TextureManager::instance();
    // Loaded ahead of the batch, so getAll must hand back this texture and not a second copy.
    sf::Texture* heldBefore = cache->get("p3.png");
    // The batch becomes p0, missing, p1, p2, p3, broken, p0, with the failures at 1 and 5 and the
    // repeated path at 6.
    paths.insert(paths.begin() + 1, "missing.png");
    paths.push_back("broken.png");
    paths.push_back("p0.png");

    testing::internal::CaptureStderr();
    const std::vector<sf::Texture*> all = cache->getAll(paths);
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_EQ(all.size(), paths.size());
    EXPECT_EQ(all[1], nullptr);
    EXPECT_EQ(all[5], nullptr);
    EXPECT_EQ(all[4], heldBefore);
    EXPECT_EQ(all[6], all[0]);
    // Maps a place in the batch to the i its picture was made with; -1 marks the missing file.
    // Result 3 comes from p2.png, so its width must be 4 + 2 = 6.
    const int sourceOf[] = {0, -1, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        if (sourceOf[i] < 0)
            continue;
        ASSERT_NE(all[i], nullptr) << paths[i];
        EXPECT_EQ(all[i], cache->get(paths[i]));
        EXPECT_EQ(all[i]->getSize(), sf::Vector2u(4 + sourceOf[i], 3)) << paths[i];
        EXPECT_EQ(all[i]->copyToImage().getPixel(1, 1), colours[sourceOf[i]]) << paths[i];
    }
    EXPECT_EQ(occurrences(err, "missing.png"), 1) << err;
    EXPECT_EQ(occurrences(err, "broken.png"), 1) << err;
}

// While the workers decode, another thread's line on the graphics library's
// error stream still comes out; only the workers' own reports are held back.
// One "picture" is a named pipe, so a worker is certainly decoding (blocked
// reading it) when the other thread writes.
TEST(TextureManager, AnotherThreadIsHeardWhileTheWorkersDecode)
{
    ScratchDir dir;
    std::vector<std::string> paths = {"p0.png", "slow.png", "p1.png"};
    for (const std::string& path : {paths[0], paths[2]}) {
        sf::Image image;
        image.create(2, 2, sf::Color::Green);
        ASSERT_TRUE(image.saveToFile(path));
    }
    ASSERT_EQ(mkfifo("slow.png", 0600), 0);
    dir.write("junk.png", "not a picture either");

    std::atomic<bool> done{false};
    bool wrote = false;
    std::thread other([&] {
        // A writer can open the pipe once a worker has it open for reading.
        int fd = -1;
        while (fd < 0 && !done) {
            fd = open("slow.png", O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0)
            return;
        sf::err() << "a line from another thread" << std::endl;
        wrote = true;
        // The worker reads something that is no picture and fails; the
        // caller's own second try then finds an ordinary file.
        const char junk[] = "not a picture";
        (void)!write(fd, junk, sizeof junk);
        std::rename("junk.png", "slow.png");
        close(fd);
    });

    testing::internal::CaptureStderr();
    const std::vector<sf::Texture*> all = TextureManager::instance()->getAll(paths);
    const std::string err = testing::internal::GetCapturedStderr();
    done = true;
    other.join();

    ASSERT_TRUE(wrote) << "no worker opened the pipe";
    EXPECT_EQ(occurrences(err, "a line from another thread\n"), 1) << err;
    EXPECT_EQ(occurrences(err, "slow.png"), 1) << "told once, by the caller's own load: " << err;
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0], nullptr);
    EXPECT_EQ(all[1], nullptr);
    EXPECT_NE(all[2], nullptr);
}
