#include "app/TextureManager.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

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
    EXPECT_NE(cache->get("missing.png"), nullptr);
}
