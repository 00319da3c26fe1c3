/*
 * Exercises a button and a selection cursor on small assets written for each test. A ScratchDir
 * comes first, then the assets, then init, because the asset paths are relative to the working
 * folder. The sprites and labels point to a texture and a font held inside the same object, so
 * many checks compare those addresses, and the copy test shows that each copy points to its own.
 * Tests that click go through the program-wide SoundManager and end with unloadAll.
 */
#include "app/Button.h"

#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "app/SelectionCursor.h"
#include "app/SoundManager.h"
#include "tests/TestSupport.h"
#include "tests/app/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

// ASSERT_TRUE returns from this helper only, so after a failed save the calling test goes on with
// the failure recorded.
void writeImage(const std::string& path, unsigned w, unsigned h, sf::Color colour)
{
    sf::Image image;
    image.create(w, h, colour);
    ASSERT_TRUE(image.saveToFile(path));
}

// The widget files of the assets folder, made small: a red 200x80 normal
// image, a blue hovered one, a font from the system.
void makeWidgetAssets(bool withImages = true)
{
    useOwnAssetsFolder();
    // Throws if the font is not installed or the target already exists, so the folder has to be
    // emptied first.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "assets/Font.ttf");
    if (withImages) {
        writeImage("assets/button_Background.png", 200, 80, sf::Color::Red);
        writeImage("assets/button_Hovered.png", 200, 80, sf::Color::Blue);
    }
    fs::create_directories("assets/audios");
    // One second of tone, long enough to be still playing when a test asks right after a click.
    ASSERT_TRUE(writeTone("assets/audios/selectionClick.wav", 1.f));
    testing::internal::CaptureStdout();
    SoundManager::loadAll();
    testing::internal::GetCapturedStdout();
    // Set after loadAll, so it holds whatever value the loading left here.
    audioDeviceOk = true;
}

// Draws the button on a black 800x600 target and reads one pixel back, so x must stay below 800
// and y below 600. The drawing goes through a copy, since the parameter is const, and so each
// pixel check depends on copying as well. Without display() the texture would not hold the
// finished picture.
sf::Color pixelAt(const Button& button, unsigned x, unsigned y)
{
    sf::RenderTexture target;
    target.create(800, 600);
    target.clear(sf::Color::Black);
    Button copy = button;
    copy.draw(target);
    target.display();
    return target.getTexture().copyToImage().getPixel(x, y);
}

} // namespace

TEST(Button, InitPlacesImageAndLabelAroundThePosition)
{
    ScratchDir dir;
    makeWidgetAssets();
    Button b;
    EXPECT_FALSE(b.ready);
    ASSERT_TRUE(b.init("Play", {400.f, 300.f}, 0.8f, 44, sf::Color::White));
    EXPECT_TRUE(b.ready);
    EXPECT_FALSE(b.selected);
    EXPECT_EQ(b.background.getTexture(), &b.normalImage);
    // Half of the 200x80 image, so position and scale work from its centre.
    EXPECT_EQ(b.background.getOrigin(), sf::Vector2f(100.f, 40.f));
    EXPECT_EQ(b.background.getScale(), sf::Vector2f(0.8f, 0.8f));
    EXPECT_EQ(b.background.getPosition(), sf::Vector2f(400.f, 300.f));
    const sf::FloatRect bounds = b.background.getGlobalBounds();
    // The scaled image is 160x64 about (400, 300): left is 400 - 100 * 0.8 = 320, top is 300 - 40
    // * 0.8 = 268.
    EXPECT_FLOAT_EQ(bounds.left, 320.f);
    EXPECT_FLOAT_EQ(bounds.top, 268.f);
    EXPECT_FLOAT_EQ(bounds.width, 160.f);
    EXPECT_FLOAT_EQ(bounds.height, 64.f);

    EXPECT_EQ(b.label.getString(), sf::String("Play"));
    EXPECT_EQ(b.label.getCharacterSize(), 44u);
    EXPECT_EQ(b.label.getFont(), &b.font);
    const sf::FloatRect text = b.label.getLocalBounds();
    EXPECT_EQ(b.label.getOrigin(), sf::Vector2f(text.width * 0.5f, text.height * 0.5f));
    EXPECT_FLOAT_EQ(b.label.getPosition().x, 400.f);
    // The label sits 10 units times the scale above the image's centre, here at 300 - 8 = 292.
    EXPECT_FLOAT_EQ(b.label.getPosition().y, 300.f - 0.8f * 10.f);

    // The box spans x 320 to 480 and y 268 to 332, so x 330 lies inside it and x 310 just to its
    // left.
    EXPECT_EQ(pixelAt(b, 330, 275), sf::Color::Red);
    EXPECT_EQ(pixelAt(b, 310, 275), sf::Color::Black);
    // Accented labels are Windows-1252 text.
    Button accented;
    ASSERT_TRUE(accented.init("Réapparaître", {0.f, 0.f}, 0.8f, 44, sf::Color::White));
    EXPECT_EQ(accented.label.getString()[1], sf::Uint32(0xE9));
}

TEST(Button, ClickRunsTheCallbackThenPlaysTheSelectionSound)
{
    ScratchDir dir;
    makeWidgetAssets();
    Button b;
    ASSERT_TRUE(b.init("Go", {100.f, 100.f}, 0.8f, 44, sf::Color::White));

    b.click();
    EXPECT_FALSE(SoundManager::isPlaying("selectionClick")) << "no callback: nothing, not even the sound";

    int calls = 0;
    // Starts true, so a callback that never runs cannot pass for one that ran before the sound.
    bool soundDuringCallback = true;
    b.setCallback([&] {
        ++calls;
        soundDuringCallback = SoundManager::isPlaying("selectionClick");
    });
    b.click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(soundDuringCallback) << "the callback runs first";
    EXPECT_TRUE(SoundManager::isPlaying("selectionClick"));
    EXPECT_FALSE(SoundManager::sounds().at("selectionClick").sound.getLoop());
    SoundManager::unloadAll();
}

TEST(Button, MissingImagesMakeAButtonThatIsNotDrawnButStillClicks)
{
    ScratchDir dir;
    // The font and the sound are there, so only the missing images can make init fail.
    makeWidgetAssets(false);
    Button b;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(b.init("Quit", {400.f, 300.f}, 0.8f, 44, sf::Color::White));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(b.ready);
    EXPECT_EQ(pixelAt(b, 400, 300), sf::Color::Black);

    int calls = 0;
    b.setCallback([&] { ++calls; });
    b.click();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SoundManager::isPlaying("selectionClick"));
    SoundManager::unloadAll();
}

TEST(Button, CopiesOutliveTheButtonTheyWereCopiedFrom)
{
    ScratchDir dir;
    makeWidgetAssets();
    auto original = std::make_unique<Button>();
    ASSERT_TRUE(original->init("Options", {400.f, 300.f}, 0.8f, 44, sf::Color::White));
    // Puts the original in its hovered look, so a copy that fell back to the normal image would
    // show.
    original->background.setTexture(original->hoveredImage);
    original->selected = true;
    int calls = 0;
    original->setCallback([&] { ++calls; });

    std::vector<Button> list;
    for (int i = 0; i < 8; ++i)
        list.push_back(*original);  // the vector reallocates on the way
    // Assignment over an existing button is checked apart from copy construction.
    Button assigned;
    assigned = *original;
    // From here a pointer still aimed into the original would dangle.
    original.reset();

    for (Button* b : {&list.front(), &list.back(), &assigned}) {
        EXPECT_EQ(b->background.getTexture(), &b->hoveredImage) << "keeps showing the hovered image, its own";
        EXPECT_EQ(b->label.getFont(), &b->font);
        EXPECT_TRUE(b->ready);
        EXPECT_TRUE(b->selected);
        EXPECT_EQ(pixelAt(*b, 330, 275), sf::Color::Blue);
        b->click();
    }
    // The callback is copied too, and the copies share the one counter it captured by reference.
    EXPECT_EQ(calls, 3);
    SoundManager::unloadAll();
}

TEST(SelectionCursor, HalvesOfTheImageTurnAboutItsCentre)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    writeImage("assets/Selection.png", 101, 40, sf::Color::White);
    SelectionCursor cursor;
    cursor.init();
    EXPECT_EQ(cursor.whole.getTexture(), &cursor.image);
    EXPECT_EQ(cursor.whole.getOrigin(), sf::Vector2f(50.f, 20.f));
    // Half of 101 in whole numbers is 50: the halves cover columns 0 to 49 and 50 to 99, and the
    // last column belongs to neither.
    EXPECT_EQ(cursor.leftHalf.getTextureRect(), sf::IntRect(0, 0, 50, 40));
    EXPECT_EQ(cursor.rightHalf.getTextureRect(), sf::IntRect(50, 0, 50, 40));
    EXPECT_EQ(cursor.leftHalf.getOrigin(), sf::Vector2f(50.f, 20.f));
    EXPECT_EQ(cursor.rightHalf.getOrigin(), sf::Vector2f(50.f, 20.f));

    cursor.place({500.f, 300.f}, {1.f, 1.2f}, 30.f);
    // The third argument moves the halves apart, 30 to each side: 500 - 30 and 500 + 30.
    EXPECT_EQ(cursor.leftHalf.getPosition(), sf::Vector2f(470.f, 300.f));
    EXPECT_EQ(cursor.rightHalf.getPosition(), sf::Vector2f(530.f, 300.f));
    EXPECT_EQ(cursor.leftHalf.getScale(), sf::Vector2f(1.f, 1.2f));
    EXPECT_EQ(cursor.rightHalf.getScale(), sf::Vector2f(1.f, 1.2f));
    cursor.place({10.f, 20.f}, {1.f, 1.f}, 0.f);
    EXPECT_EQ(cursor.leftHalf.getPosition(), cursor.rightHalf.getPosition());
}

TEST(SelectionCursor, MissingImageLeavesEmptyHalves)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    SelectionCursor cursor;
    testing::internal::CaptureStderr();
    cursor.init();
    testing::internal::GetCapturedStderr();
    // Without an image the size is zero, so both halves get an empty rectangle and cover nothing.
    EXPECT_EQ(cursor.leftHalf.getTextureRect(), sf::IntRect(0, 0, 0, 0));
    EXPECT_EQ(cursor.rightHalf.getGlobalBounds().width, 0.f);
}
