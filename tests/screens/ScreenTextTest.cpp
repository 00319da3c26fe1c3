// What a player reads on the menu screens: every button's label fits inside
// its button with room to spare, and every line printed straight on the shared
// background stands out from the picture behind it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "app/InputManager.h"
#include "level/Game.h"
#include "screens/Audio.h"
#include "screens/Controls.h"
#include "screens/End.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/Settings.h"
#include "screens/Video.h"
#include "tests/TestSupport.h"

namespace {

// The usual legibility threshold for text against what lies behind it.
constexpr double kMinContrast = 4.5;
// Clear room on each side of a label, as a share of its button's width.
constexpr float kSideMargin = 0.1f;

// A button with the words that identify it in a failure message. The button is not owned and must
// outlive the entry.
struct Labelled {
    std::string where;
    const Button* button;
};

// Stores the addresses of the list's elements, so the list must stay alive and keep its size until
// expectLabelsFit has run.
void appendList(std::vector<Labelled>& out, const std::string& screen, const std::vector<Button>& list)
{
    for (const Button& b : list)
        out.push_back({screen + " \"" + b.label.getString().toAnsiString() + "\"", &b});
}

void expectLabelsFit(const std::vector<Labelled>& buttons)
{
    for (const Labelled& l : buttons) {
        const sf::FloatRect back = l.button->background.getGlobalBounds();
        const sf::FloatRect text = l.button->label.getGlobalBounds();
        // A button without a picture has no width, and its margin would be 0. This failure is
        // fatal and ends the check for the buttons after it.
        ASSERT_GT(back.width, 0.f) << l.where << ": no button image";
        // A button from 100 to 500 has a margin of 40, so its label must lie between 140 and 460.
        // Top and bottom need no margin; touching the edge is accepted there.
        const float margin = kSideMargin * back.width;
        EXPECT_GE(text.left, back.left + margin) << l.where << ": the label reaches the button's left edge";
        EXPECT_LE(text.left + text.width, back.left + back.width - margin)
            << l.where << ": the label reaches the button's right edge";
        EXPECT_GE(text.top, back.top) << l.where;
        EXPECT_LE(text.top + text.height, back.top + back.height) << l.where;
    }
}

// The physics world and the game view of the running program, for the
// pause menu of a level.
void makeContext()
{
    // Must run before a Game is constructed. The view is centred so that its top left corner is
    // (0, 0), which makes view units equal to screen pixels.
    appContext = new AppContext();
    b2WorldDef def = b2DefaultWorldDef();
    appContext->worldId = new b2WorldId(b2CreateWorld(&def));
    appContext->view.setSize(1920.f, 1080.f);
    appContext->view.setCenter(960.f, 540.f);
}

} // namespace

TEST(ScreenText, EveryButtonLabelFitsInsideItsButton)
{
    ScratchDir dir;
    inputManager = new InputManager();
    makeContext();

    std::vector<Labelled> buttons;
    // Built before the save file is written, so it shows the menu without a save. Both menus stay
    // alive because `buttons` points into them.
    Menu withoutSave(0);
    appendList(buttons, "main menu", withoutSave.mainButtons);
    dir.write("saveFile.json", "{}");
    Menu withSave(0);
    appendList(buttons, "main menu with a save", withSave.mainButtons);
    appendList(buttons, "new game question", withSave.confirmButtons);
    Settings settings(0);
    appendList(buttons, "settings", settings.buttons);
    Video video(0);
    appendList(buttons, "video", video.mainButtons);
    appendList(buttons, "video frame rates", video.framerateButtons);
    appendList(buttons, "video window styles", video.styleButtons);
    Audio audio(0);
    appendList(buttons, "audio", audio.buttons);
    // These labels are separate members, so they are copied into a list for appendList. The list
    // needs a name: a temporary would be gone before the check at the end reads its elements.
    const std::vector<Button> audioLabels = {audio.globalLabel, audio.soundLabel, audio.musicLabel};
    appendList(buttons, "audio", audioLabels);
    Controls controls(0);
    appendList(buttons, "controls", controls.buttons);
    // Copies only the Button part of each row, which is all the fit check reads.
    const std::vector<Button> controlRows(controls.rows.begin(), controls.rows.end());
    appendList(buttons, "controls", controlRows);
    GameOver gameOver;
    appendList(buttons, "game over", gameOver.buttons);
    End end;
    appendList(buttons, "end", end.buttons);
    Game game;
    appendList(buttons, "pause menu", game.pauseButtons);
    expectLabelsFit(buttons);

    // The new game question's two answers stand side by side: apart.
    ASSERT_EQ(withSave.confirmButtons.size(), 2u);
    const sf::FloatRect yes = withSave.confirmButtons[0].background.getGlobalBounds();
    const sf::FloatRect no = withSave.confirmButtons[1].background.getGlobalBounds();
    EXPECT_LT(yes.left + yes.width, no.left);
}

TEST(ScreenText, LinesOnTheBackgroundStandOutFromIt)
{
    ScratchDir dir;
    inputManager = new InputManager();
    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile("assets/Menu_Background.png"));

    // One line of text at its place on screen, with the mapping needed to find the picture behind
    // it.
    struct Line {
        std::string where;
        // A copy, so the same label can be recorded several times with different strings. SFML
        // texts only point to their font, so the screens that supply them are kept alive to the
        // end of the test.
        sf::Text text;
        sf::Transform toPicture; // view pixels to background picture pixels
    };
    std::vector<Line> lines;
    auto add = [&](const std::string& where, const sf::Text& text, const sf::Sprite& background) {
        lines.push_back({where + " \"" + text.getString().toAnsiString() + "\"", text, background.getInverseTransform()});
    };

    Video video(0);
    // The widest value each line can show.
    video.framerateLabel.setString("144");
    video.vsyncLabel.setString("Off");
    // Each style is recorded, since a longer word covers other parts of the picture and may meet a
    // worse spot.
    for (const char* style : {"Fullscreen", "Borderless", "Windowed"}) {
        video.screenLabel.setString(style);
        add("video", video.screenLabel, video.background);
    }
    add("video", video.framerateLabel, video.background);
    add("video", video.vsyncLabel, video.background);
    Controls controls(0);
    for (const sf::Text& key : controls.keyTexts)
        add("controls", key, controls.background);
    // The widest key name any binding can show, on every row.
    sf::Text widest = controls.keyTexts[0];
    float widestWidth = 0.f;
    for (int code = 0; code < sf::Keyboard::KeyCount; ++code) {
        sf::Text name = widest;
        name.setString(keyToString(code));
        // Local bounds ignore the text's position, so this compares string widths alone. On a tie
        // the earlier key stays.
        if (name.getLocalBounds().width > widestWidth) {
            widestWidth = name.getLocalBounds().width;
            widest.setString(name.getString());
        }
    }
    // Every row is tried with the widest name, keeping its own position and style, because the
    // picture behind differs from row to row.
    for (const sf::Text& row : controls.keyTexts) {
        sf::Text key = row;
        key.setString(widest.getString());
        add("controls", key, controls.background);
    }
    End end;
    add("end", end.congratsText, end.background);
    add("end", end.timeText, end.background);
    add("end", end.deathsText, end.background);

    for (const Line& line : lines) {
        const sf::FloatRect b = line.text.getGlobalBounds();
        ASSERT_GT(b.width, 0.f) << line.where;
        // Starts above 21, the highest contrast ratio there is (black on white), so the first
        // pixel always replaces it.
        double worst = 100.0;
        sf::Vector2i worstAt;
        // The whole box is examined, including gaps between letters, which is stricter than
        // checking the letter pixels alone.
        for (int y = static_cast<int>(std::floor(b.top)); y < static_cast<int>(std::ceil(b.top + b.height)); ++y)
            for (int x = static_cast<int>(std::floor(b.left)); x < static_cast<int>(std::ceil(b.left + b.width)); ++x) {
                // The half steps to the pixel's centre before mapping back. With the background at
                // (0, 0) and scale 2, view column 101 becomes 50.75 and reads picture column 50.
                // The text must lie over the background, since getPixel does not check its
                // coordinates.
                const sf::Vector2f p = line.toPicture.transformPoint(x + 0.5f, y + 0.5f);
                const sf::Color under = picture.getPixel(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y));
                const double c = contrastRatio(line.text.getFillColor(), under);
                if (c < worst) {
                    worst = c;
                    worstAt = {x, y};
                }
            }
        EXPECT_GE(worst, kMinContrast) << line.where << ": the background at (" << worstAt.x << ", " << worstAt.y
                                       << ") is too close to the text's colour";
    }
}
