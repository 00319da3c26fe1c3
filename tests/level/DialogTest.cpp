/*
 * Opens a dialog, steps it with chosen time steps and key events, and checks the text, position
 * and portrait frame that result. A fixture sets up one dialog per test and collects two outputs
 * apart: debug lines through a sink, and what opening prints to standard output. Text reaches the
 * box in two ways, typed by updates or completed by Enter, and the two break lines differently, so
 * both are measured against the box's width.
 */
#include "level/Dialog.h"

#include <gtest/gtest.h>

#include "app/DebugOutput.h"
#include "app/InputManager.h"
#include "tests/TestSupport.h"

namespace {

sf::Event::KeyEvent key(sf::Keyboard::Key code)
{
    sf::Event::KeyEvent event{};
    event.code = code;
    return event;
}

// The sink holds a pointer to this fixture, so TearDown takes it off before debugLines dies; a
// debug line written later would reach a destroyed string.
struct DialogFixture : testing::Test {
    void SetUp() override
    {
        dialog.init();
        setDebugOutputSink([this](std::string_view text) { debugLines += text; });
    }
    void TearDown() override { setDebugOutputSink(nullptr); }

    void start(const std::string& text)
    {
        testing::internal::CaptureStdout();
        dialog.StartInfoDialog(text);
        stdoutText = testing::internal::GetCapturedStdout();
    }

    ScratchDir dir;
    Dialog dialog;
    std::string debugLines;
    std::string stdoutText;
};

} // namespace

TEST_F(DialogFixture, InfoDialogOpensAtTheTopRightAndPrintsOnlyItsSize)
{
    EXPECT_EQ(dialog.box.getPosition(), sf::Vector2f(480, 918));
    EXPECT_EQ(dialog.portrait.getPosition(), sf::Vector2f(298, 864));
    EXPECT_EQ(dialog.portrait.getTextureRect(), sf::IntRect(0, 0, 162, 162));
    EXPECT_FALSE(dialog.open);

    start("Hi \xE9");
    EXPECT_TRUE(dialog.open);
    EXPECT_EQ(dialog.box.getPosition(), sf::Vector2f(1200, 54));
    EXPECT_EQ(dialog.box.getSize(), sf::Vector2f(672, 162));
    // The portrait keeps its place 182 px left of the box, its own 162 px and a gap of 20: 480 -
    // 298 before opening, 1200 - 1018 after.
    EXPECT_EQ(dialog.portrait.getPosition(), sf::Vector2f(1018, 54));
    EXPECT_EQ(dialog.text.getPosition(), sf::Vector2f(1220, 74));
    EXPECT_EQ(stdoutText, "672x162\n");
    EXPECT_EQ(debugLines,
              "[Dialog] StartInfoDialog original (len=4): \"Hi \xE9\"\nhex: 48 69 20 e9 \n"
              "[Dialog] StartInfoDialog resolved (len=4): \"Hi \xE9\"\nhex: 48 69 20 e9 \n");
}

TEST_F(DialogFixture, ActionTokensBecomeTheBoundKeysName)
{
    actionKeys[static_cast<int>(InputAction::Jump)] = sf::Keyboard::Space;
    gamepadInUse = 0;
    // A \x escape takes in the hex digits that follow it. The j ends it here; a token whose name
    // begins with a to f would need a split literal.
    start("Press \xA7jump\xA7 now");
    ASSERT_EQ(dialog.pages.size(), 1u);
    EXPECT_EQ(dialog.pages[0], "Press Space now");
}

TEST_F(DialogFixture, TypesAtMostOneCharacterPerUpdateAtThirtyPerSecond)
{
    start("abcdef");
    // Two 50 Hz updates make one character.
    for (int i = 0; i < 4; ++i)
        dialog.update(0.02f);
    EXPECT_EQ(dialog.shownText, "ab");
    // A long frame still types one character only.
    dialog.update(1.0f);
    EXPECT_EQ(dialog.shownText, "abc");
    EXPECT_EQ(dialog.text.getString(), "abc");
    // 0.05 s is longer than the 1/30 s of a character, so each update types one: three finish the
    // text, and the other seven must not run past its end.
    for (int i = 0; i < 10; ++i)
        dialog.update(0.05f);
    EXPECT_EQ(dialog.shownText, "abcdef");
    EXPECT_EQ(dialog.shownChars, 6);
    EXPECT_TRUE(dialog.open);
}

TEST_F(DialogFixture, EnterCompletesThePageThenCloses)
{
    start("one two three");
    dialog.update(0.05f);
    dialog.keyPressed(key(sf::Keyboard::Space));
    EXPECT_EQ(dialog.shownText, "o");

    dialog.keyPressed(key(sf::Keyboard::Enter));
    EXPECT_EQ(dialog.shownText, "one two three");
    EXPECT_EQ(dialog.shownChars, 13);
    EXPECT_TRUE(dialog.open);

    dialog.keyPressed(key(sf::Keyboard::Enter));
    EXPECT_FALSE(dialog.open);
    EXPECT_TRUE(dialog.pages.empty());
    // Closed: Enter and updates do nothing.
    dialog.keyPressed(key(sf::Keyboard::Enter));
    dialog.update(1.0f);
    EXPECT_FALSE(dialog.open);
    EXPECT_EQ(dialog.shownText, "");
}

TEST_F(DialogFixture, AnEmptyPageClosesOnTheFirstEnter)
{
    start("");
    dialog.update(1.0f);
    dialog.keyPressed(key(sf::Keyboard::Enter));
    EXPECT_FALSE(dialog.open);
}

TEST_F(DialogFixture, PagesEmptiedFromOutsideAreLeftAlone)
{
    start("text");
    dialog.pages.clear(); // as the companion closes it
    dialog.update(1.0f);
    dialog.keyPressed(key(sf::Keyboard::Enter));
    EXPECT_FALSE(dialog.open);
}

TEST_F(DialogFixture, WrappingBreaksBeforeTheOverflowingWordOnly)
{
    std::string page;
    for (int i = 0; i < 40; ++i)
        page += "word ";
    page += "end";
    // The 40 blanks stay because a break goes in after a blank. Turned back into blanks, the
    // breaks are extra ones, which is why the unwrapped text differs from the page.
    const std::string wrapped = dialog.wrapText(page);
    ASSERT_NE(wrapped.find('\n'), std::string::npos);
    std::string unwrapped = wrapped;
    for (char& c : unwrapped)
        if (c == '\n')
            c = ' ';
    // Breaks are added before words, never in place of a blank.
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), ' '), 40);
    EXPECT_NE(unwrapped, page);
    dialog.text.setString(wrapped);
    EXPECT_LE(dialog.text.getLocalBounds().width, dialog.box.getSize().x - 25 + 60);

    const std::string solid(300, 'x');
    EXPECT_EQ(dialog.wrapText(solid), solid);
}

// Enter shows the page wrapped at once; its last word is measured like the
// others. In the hint box only "across." runs past the edge here.
TEST_F(DialogFixture, EnterWrapsTheLastWordToo)
{
    const std::string page = "Wait for the platform, then ride it across.";
    start(page);
    dialog.update(0.05f);
    dialog.keyPressed(key(sf::Keyboard::Enter));
    EXPECT_EQ(dialog.shownText, "Wait for the platform, then ride it \nacross.");
    EXPECT_LE(dialog.text.getLocalBounds().width, dialog.box.getSize().x - 25);
}

TEST_F(DialogFixture, TypingBreaksTheLastBlankWhenTheLineOverflows)
{
    start("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn");
    for (int i = 0; i < 200; ++i)
        dialog.update(0.05f);
    // 14 words of 4 letters and 13 blanks make 69. Here a break takes the place of a blank, unlike
    // in wrapText, so the count stays that of the page.
    EXPECT_EQ(dialog.shownChars, 69);
    ASSERT_NE(dialog.shownText.find('\n'), std::string::npos);
    EXPECT_LE(dialog.text.getLocalBounds().width, dialog.box.getSize().x - 25);

    // Without a blank nothing can break.
    start(std::string(30, 'W'));
    for (int i = 0; i < 40; ++i)
        dialog.update(0.05f);
    EXPECT_EQ(dialog.shownText, std::string(30, 'W'));
    EXPECT_GT(dialog.text.getLocalBounds().width, dialog.box.getSize().x - 25);
}

TEST_F(DialogFixture, PortraitAnimatesOnlyWhileOpen)
{
    dialog.update(0.15f);
    EXPECT_EQ(dialog.portrait.getTextureRect().left, 0);
    start("x");
    // 0.15 s is enough for one frame change but not for two, so the second 162 px picture shows;
    // the same time left the closed dialog on the first.
    dialog.update(0.15f);
    EXPECT_EQ(dialog.portrait.getTextureRect().left, 162);
    for (int i = 0; i < 4; ++i)
        dialog.update(0.1f);
    EXPECT_EQ(dialog.portrait.getTextureRect().left, 0); // looped after the fifth frame
}
