// What a player sees on every screen, with each entry that can be selected in
// turn: the selection markers are wholly on screen, they cover no letter of
// any label or line shown, and a button or line that stands on a panel stays
// inside the panel's border. The real screens are drawn into a 1920x1080
// target, as the game draws them each frame.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "app/InputManager.h"
#include "app/SelectionCursor.h"
#include "app/State.h"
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

// The render targets have this same size and are drawn with their default view, so bounds of
// sprites and texts compare directly with this rectangle.
const sf::FloatRect kScreen(0.f, 0.f, 1920.f, 1080.f);

// A panel's picture is dark at its border and light inside (it carries black
// text): the border begins where the light interior ends, walking out from
// the picture's centre along its middle row and column.
struct Border {
    // These are thicknesses counted inward from the matching edge, in picture pixels, not
    // coordinates. In a picture 100 wide whose light columns run from 8 to 91, left is 8 and right
    // is 100 - 92 = 8.
    float left, top, right, bottom;
};

// The weighted sum follows how bright each channel looks, so light grey (200, 200, 200) scores 200
// and passes while pure red scores about 54 and counts as dark. A pixel that is even slightly
// transparent counts as border.
bool light(sf::Color c)
{
    return c.a == 255 && 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b > 160.0;
}

// Only the middle row and column are read, so the result describes a frame whose sides are
// straight. If the centre and its neighbours are dark, left + right equals the full width and top
// + bottom the full height. The inside then has no area, and anything with a size fails the panel
// checks instead of passing by accident.
Border measureBorder(const sf::Image& picture)
{
    const int w = static_cast<int>(picture.getSize().x), h = static_cast<int>(picture.getSize().y);
    const int midX = w / 2, midY = h / 2;
    auto lightAt = [&](int x, int y) { return light(picture.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))); };
    Border b{};
    int i = midX;
    // This walk looks one pixel ahead, so it stops with i on the last light column. The columns
    // before it, 0 to i - 1, are the border, which makes i the thickness itself.
    while (i > 0 && lightAt(i - 1, midY))
        --i;
    b.left = static_cast<float>(i);
    // Going right, i ends one past the last light column, so the border is what remains, w - i.
    // The bounds test comes first in each condition because getPixel does not check its
    // coordinates.
    for (i = midX; i < w && lightAt(i, midY); ++i) {}
    b.right = static_cast<float>(w - i);
    for (i = midY; i > 0 && lightAt(midX, i - 1); --i) {}
    b.top = static_cast<float>(i);
    for (i = midY; i < h && lightAt(midX, i); ++i) {}
    b.bottom = static_cast<float>(h - i);
    return b;
}

// The light inside of a panel showing `texture` stretched over `bounds`.
sf::FloatRect panelInside(const sf::Texture& texture, const sf::FloatRect& bounds)
{
    // Copying a texture back from the graphics card is slow, so callers do this once per panel and
    // reuse the result for each selected entry.
    const sf::Image picture = texture.copyToImage();
    const Border b = measureBorder(picture);
    // The border is measured in picture pixels but the panel may be drawn at another size. A
    // picture 400 wide shown 800 wide has sx = 2, so a border of 10 takes 20 off each side and 40
    // off the width. This holds for a panel that shows its whole texture without rotation.
    const float sx = bounds.width / static_cast<float>(picture.getSize().x);
    const float sy = bounds.height / static_cast<float>(picture.getSize().y);
    return {bounds.left + b.left * sx, bounds.top + b.top * sy, bounds.width - (b.left + b.right) * sx,
            bounds.height - (b.top + b.bottom) * sy};
}

// Touching an edge still counts as inside. Both rectangles need positive sizes, since the right
// and bottom edges are found by adding width and height.
bool inside(const sf::FloatRect& inner, const sf::FloatRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

std::string describe(const sf::FloatRect& r)
{
    // Prints the far corner instead of the size, so two rectangles in one failure message can be
    // compared edge by edge.
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ") to (" << r.left + r.width << ", " << r.top + r.height << ")";
    return s.str();
}

std::string name(const sf::Text& text)
{
    return "\"" + text.getString().toAnsiString() + "\"";
}

// One screen as shown with one entry selected. When the selected entry
// stands on a panel (`onPanel` holds it), its markers stay inside the
// panel's border too.
struct Shown {
    // Lists left empty switch their checks off, so a test fills in only what applies to its
    // screen. The struct holds pointers into the screen object: the screen must outlive it, and
    // the screen's lists must not grow or shrink before check() has run.
    Shown(std::string place, const SelectionCursor* marker) : where(std::move(place)), cursor(marker) {}
    std::string where;
    const SelectionCursor* cursor;
    std::vector<const sf::Text*> texts; // every letter of these must show
    std::vector<const Button*> others;  // entries not selected: no marker on them
    std::vector<const Button*> onPanel; // buttons standing on the panel
    std::vector<const sf::Text*> textsOnPanel;
    sf::FloatRect panel;                // the panel's light inside, when it has one
    std::vector<sf::FloatRect> clearOf; // other things no marker may lie on
};

// The labels of a list; with `selected`, the list's other entries too.
void addLabels(Shown& s, const std::vector<Button>& list, int selected = -1)
{
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        s.texts.push_back(&list[static_cast<std::size_t>(i)].label);
        // With the default of -1 the labels must still show, but no button is recorded as
        // unselected. That suits a list that is visible while the selection is elsewhere.
        if (selected >= 0 && i != selected)
            s.others.push_back(&list[static_cast<std::size_t>(i)]);
    }
}

// Sets up the globals that stand for the running program and holds the two drawing targets. A test
// puts a screen into some state, describes it in a Shown and passes both to check(), which draws
// the screen and compares the result with the description.
class ScreenLayout : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and calls this before the body, so both
    // globals are in place before the first screen is constructed.
    void SetUp() override
    {
        inputManager = new InputManager();
        appContext = new AppContext();
        // Box2D requires its definitions to start from the default function; a zeroed b2WorldDef
        // is not accepted. The id goes on the heap because the context holds a pointer to it.
        b2WorldDef def = b2DefaultWorldDef();
        appContext->worldId = new b2WorldId(b2CreateWorld(&def));
        // With this size and centre the view's top left corner is (0, 0), so one view unit is one
        // pixel of the target.
        appContext->view.setSize(1920.f, 1080.f);
        appContext->view.setCenter(960.f, 540.f);
        // A target cannot be created without a working graphics context. A fatal failure in SetUp
        // makes GoogleTest skip the test body, so nothing is drawn into an invalid target.
        ASSERT_TRUE(frame.create(1920, 1080));
        ASSERT_TRUE(lettersAlone.create(1920, 1080));
    }

    // Draws the screen as the game does each frame. The highlight step runs
    // at the end of a drawing, so a selection set between frames shows from
    // the second drawing on.
    void check(State& screen, const Shown& s)
    {
        for (int i = 0; i < 2; ++i) {
            frame.clear(sf::Color::Black);
            screen.draw(frame);
            // The texture holds the finished picture only after display(), so this must come
            // before getTexture() is read.
            frame.display();
        }
        const sf::Image shown = frame.getTexture().copyToImage();
        // This must follow the drawing, because the highlight step is what places the marker
        // halves that are measured here. An ASSERT that fails in either helper returns from that
        // helper only, so the remaining checks still run and report.
        expectMarkersOnScreen(s);
        expectLettersShow(shown, s);
        for (const Button* b : s.onPanel) {
            // The button's picture is measured, not its label, so the whole button has to fit
            // within the light area.
            const sf::FloatRect r = b->background.getGlobalBounds();
            EXPECT_TRUE(inside(r, s.panel)) << s.where << ": the button " << name(b->label) << " at " << describe(r)
                                            << " runs over its panel's border, inside " << describe(s.panel);
        }
        for (const sf::Text* t : s.textsOnPanel) {
            const sf::FloatRect r = t->getGlobalBounds();
            EXPECT_TRUE(inside(r, s.panel)) << s.where << ": the line " << name(*t) << " at " << describe(r)
                                            << " runs over its panel's border, inside " << describe(s.panel);
        }
    }

    // Every visible pixel of both marker halves, as placed, lies on screen.
    void expectMarkersOnScreen(const Shown& s)
    {
        const sf::Image picture = s.cursor->image.copyToImage();
        for (const sf::Sprite* half : {&s.cursor->leftHalf, &s.cursor->rightHalf}) {
            // SFML mirrors a sprite when its texture rectangle has a negative width, and the loops
            // below would then visit no pixel. The assertion therefore demands a positive width; a
            // half mirrored by a negative scale is still handled, through its transform.
            const sf::IntRect cut = half->getTextureRect();
            ASSERT_GT(cut.width, 0) << s.where;
            const sf::Transform& toScreen = half->getTransform();
            // Grows into the smallest box around the visible pixels. The sprite's own bounds would
            // include transparent margins and could report an overlap that no player sees.
            sf::FloatRect ink;
            bool any = false;
            for (int y = 0; y < cut.height; ++y)
                for (int x = 0; x < cut.width; ++x) {
                    if (picture.getPixel(static_cast<unsigned>(cut.left + x), static_cast<unsigned>(cut.top + y)).a == 0)
                        continue;
                    // Each picture pixel is treated as a 1x1 square and carried to the screen with
                    // the sprite's position, origin, scale and rotation. With scale 2, position
                    // (100, 50) and origin (0, 0), pixel (3, 4) covers (106, 58) to (108, 60).
                    const sf::FloatRect px = toScreen.transformRect({static_cast<float>(x), static_cast<float>(y), 1.f, 1.f});
                    // The first visible pixel becomes the box outright. Merging it with the empty
                    // starting rectangle would stretch the box to the corner (0, 0).
                    if (!any) {
                        ink = px;
                        any = true;
                        continue;
                    }
                    // Right and bottom are worked out before left and top move, since width and
                    // height count from them. With ink from 10 to 15 and a pixel at 8, right stays
                    // 15 and the width becomes 7; moving left first would give a right edge of 13.
                    const float right = std::max(ink.left + ink.width, px.left + px.width);
                    const float bottom = std::max(ink.top + ink.height, px.top + px.height);
                    ink.left = std::min(ink.left, px.left);
                    ink.top = std::min(ink.top, px.top);
                    ink.width = right - ink.left;
                    ink.height = bottom - ink.top;
                }
            // Without a visible pixel the box would stay empty and the checks below would say
            // nothing about the marker.
            ASSERT_TRUE(any) << s.where << ": a marker half shows nothing";
            EXPECT_TRUE(inside(ink, kScreen)) << s.where << ": a marker reaches off the screen, at " << describe(ink);
            for (const Button* other : s.others)
                EXPECT_FALSE(ink.intersects(other->background.getGlobalBounds()))
                    << s.where << ": a marker, at " << describe(ink) << ", lies on the button " << name(other->label);
            // The test is on onPanel, not on the panel rectangle. A screen that lists only
            // textsOnPanel, such as the key prompt, does not hold its markers to the panel.
            if (!s.onPanel.empty()) {
                EXPECT_TRUE(inside(ink, s.panel)) << s.where << ": a marker, at " << describe(ink)
                                                  << ", runs over its panel's border, inside " << describe(s.panel);
            }
            for (const sf::FloatRect& thing : s.clearOf)
                EXPECT_FALSE(ink.intersects(thing))
                    << s.where << ": a marker, at " << describe(ink) << ", lies on " << describe(thing);
        }
    }

    // Every fully covered pixel of every letter shows the letter's own colour:
    // nothing drawn later (a marker) lies on it.
    void expectLettersShow(const sf::Image& shown, const Shown& s)
    {
        // The texts are drawn a second time on a transparent ground, which gives the expected
        // colour of each letter pixel. Alpha reaches 255 only where a letter covers the pixel
        // completely.
        lettersAlone.clear(sf::Color::Transparent);
        for (const sf::Text* t : s.texts)
            lettersAlone.draw(*t);
        lettersAlone.display();
        const sf::Image letters = lettersAlone.getTexture().copyToImage();
        for (const sf::Text* t : s.texts) {
            const sf::FloatRect b = t->getGlobalBounds();
            // An empty string has no width and no pixels to compare, so it is reported here. The
            // assertion also ends the check for the texts after it.
            ASSERT_GT(b.width, 0.f) << s.where << ": " << name(*t) << " shows nothing";
            int covered = 0, solid = 0;
            sf::Vector2i first;
            // The box is rounded outward so that no edge pixel is lost: left 12.6 with width 30
            // gives columns 12 to 42. It is then clamped to the target, because getPixel must not
            // be called outside the image.
            const int x0 = std::max(0, static_cast<int>(std::floor(b.left)));
            const int y0 = std::max(0, static_cast<int>(std::floor(b.top)));
            const int x1 = std::min(1920, static_cast<int>(std::ceil(b.left + b.width)));
            const int y1 = std::min(1080, static_cast<int>(std::ceil(b.top + b.height)));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const sf::Color want = letters.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                    // Smooth letter edges are partly transparent and mix with whatever lies behind
                    // them, so their colour in the frame cannot be predicted. They are left out.
                    if (want.a != 255)
                        continue;
                    ++solid;
                    const sf::Color got = shown.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                    if (got.r != want.r || got.g != want.g || got.b != want.b) {
                        // The old count is tested before it rises, so only the first differing
                        // pixel is stored for the message.
                        if (covered++ == 0)
                            first = {x, y};
                    }
                }
            // Guards against an empty pass: a text wholly off screen or drawn in a translucent
            // colour has no solid pixel, and its covered count would be 0.
            EXPECT_GT(solid, 0) << s.where << ": " << name(*t) << " has no solid letter pixel";
            EXPECT_EQ(covered, 0) << s.where << ": " << covered << " letter pixels of " << name(*t)
                                  << " are covered, the first at (" << first.x << ", " << first.y << ")";
        }
    }

    // Files the tests write here are what the screens find, such as the save that makes Menu
    // report hasSave. As the first member it is built before the targets and removed after them.
    ScratchDir dir;
    sf::RenderTexture frame;
    // Same size as `frame`, so one pair of coordinates names the same pixel in both.
    sf::RenderTexture lettersAlone;
};

} // namespace

TEST_F(ScreenLayout, MainMenuWithAndWithoutASaveAndTheNewGameQuestion)
{
    // The order matters: the save file stays once written, so the pass without a save has to come
    // first.
    for (bool save : {false, true}) {
        if (save)
            dir.write("saveFile.json", "{}");
        Menu menu(0);
        // The new Menu must have noticed the file, or both passes would test the same screen under
        // different names.
        ASSERT_EQ(menu.hasSave, save);
        for (int i = 0; i < static_cast<int>(menu.mainButtons.size()); ++i) {
            menu.selectedIndex = i;
            Shown s{(save ? "main menu with a save, " : "main menu, ") + menu.mainButtons[i].label.getString().toAnsiString(),
                    &menu.cursor};
            addLabels(s, menu.mainButtons, i);
            check(menu, s);
        }
        if (!save)
            continue;
        // "New Game" with a save opens the question with "No" selected.
        menu.selectedIndex = 1;
        menu.mainButtons[1].click();
        ASSERT_TRUE(menu.confirmOpen);
        const sf::FloatRect panel = panelInside(menu.frameTexture, menu.confirmFrame.getGlobalBounds());
        // Starts with the entry the question opens on. The main buttons are left out of this
        // description, so only the question's own text and answers have to show.
        for (int i : {1, 0}) {
            menu.selectedIndex = i;
            Shown s{"new game question, " + menu.confirmButtons[i].label.getString().toAnsiString(), &menu.cursor};
            addLabels(s, menu.confirmButtons, i);
            s.texts.push_back(&menu.confirmText);
            for (const Button& b : menu.confirmButtons)
                s.onPanel.push_back(&b);
            s.textsOnPanel.push_back(&menu.confirmText);
            s.panel = panel;
            check(menu, s);
        }
    }
}

TEST_F(ScreenLayout, SettingsHubAndVideoScreenWithItsLists)
{
    Settings hub(0);
    for (int i = 0; i < 4; ++i) {
        hub.selectedIndex = i;
        Shown s{"settings, " + hub.buttons[i].label.getString().toAnsiString(), &hub.cursor};
        addLabels(s, hub.buttons, i);
        check(hub, s);
    }

    Video video(0);
    // The widest value each line shows.
    video.screenLabel.setString("Borderless");
    video.framerateLabel.setString("144");
    video.vsyncLabel.setString("Off");
    for (int i = 0; i < 4; ++i) {
        video.selectedIndex = i;
        Shown s{"video, " + video.mainButtons[i].label.getString().toAnsiString(), &video.cursor};
        addLabels(s, video.mainButtons, i);
        s.texts.insert(s.texts.end(), {&video.screenLabel, &video.framerateLabel, &video.vsyncLabel});
        check(video, s);
    }
    // The option lists open over the value lines, on their own panels.
    struct List {
        bool style;
        std::vector<Button>* buttons;
        const sf::RectangleShape* panel;
    };
    // Holds pointers to the screen's own lists and panels, so one loop body covers both lists.
    for (const List& list : {List{true, &video.styleButtons, &video.stylePanel},
                             List{false, &video.framerateButtons, &video.frameratePanel}}) {
        // Both flags are set on each pass so that exactly one list is open; otherwise the first
        // list would still be open during the second pass.
        video.styleListOpen = list.style;
        video.framerateListOpen = !list.style;
        const sf::FloatRect panel = panelInside(*list.panel->getTexture(), list.panel->getGlobalBounds());
        for (int i = 0; i < static_cast<int>(list.buttons->size()); ++i) {
            video.selectedIndex = i;
            Shown s{std::string(list.style ? "video window styles, " : "video frame rates, ") +
                        (*list.buttons)[i].label.getString().toAnsiString(),
                    &video.cursor};
            addLabels(s, *list.buttons, i);
            // The main buttons stay visible beside an open list, so their letters must show too.
            // The value lines are not added, because the list may cover them.
            addLabels(s, video.mainButtons);
            for (const Button& b : *list.buttons)
                s.onPanel.push_back(&b);
            s.panel = panel;
            check(video, s);
        }
    }
}

TEST_F(ScreenLayout, AudioScreenQuitAndEverySliderRow)
{
    Audio audio(0);
    const char* const names[] = {"Global", "Sound", "Music"};
    // The part common to all states of this screen. It names no unselected buttons; the slider
    // states add Quit themselves, since Quit is the selected entry only while the sliders lack
    // focus.
    auto base = [&](const std::string& where) {
        Shown s{where, &audio.cursor};
        addLabels(s, audio.buttons);
        s.texts.insert(s.texts.end(), {&audio.globalLabel.label, &audio.soundLabel.label, &audio.musicLabel.label});
        return s;
    };
    check(audio, base("audio, Quit"));
    audio.slidersFocused = true;
    // The knob at either end, and as far past it as a held key leaves it
    // (5 pixels): the markers stand clear of it there too.
    for (float past : {0.f, 5.f})
        for (float end : {0.f, 1.f}) {
            for (Slider& slider : audio.sliders) {
                slider.value = end;
                // A bar starting at 700 with length 500 puts the knob at 1205 for the right end
                // with 5 past it, and at 695 for the left. The value itself stays at 0 or 1; only
                // the knob overshoots.
                const float x = slider.bar.getPosition().x + end * slider.bar.getSize().x + (end > 0.5f ? past : -past);
                slider.knob.setPosition(x, slider.knob.getPosition().y);
            }
            for (int i = 0; i < 3; ++i) {
                // The previous pass left one slider selected, so all are cleared before one is
                // set. The flag and selectedIndex are kept in step.
                for (Slider& slider : audio.sliders)
                    slider.selected = false;
                const Slider& chosen = audio.sliders[static_cast<std::size_t>(i)];
                audio.sliders[static_cast<std::size_t>(i)].selected = true;
                audio.selectedIndex = i;
                std::ostringstream where;
                where << "audio, the " << names[i] << " slider, knob " << (end > 0.5f ? past : -past) << " px from "
                      << (end > 0.5f ? "the right end" : "the left end");
                Shown s = base(where.str());
                s.others.push_back(&audio.buttons[0]);
                // The bounds are copied as a rectangle, so they must be taken after the knob has
                // been moved.
                s.clearOf.push_back(chosen.knob.getGlobalBounds());
                check(audio, s);
            }
        }
}

TEST_F(ScreenLayout, ControlsRowsTheirPromptAndBothKeyboardLayouts)
{
    // The movement keys of French layouts, and long key names in both columns.
    const char* files[] = {
        nullptr,
        R"({"keys": {"up": "Z", "left": "Q", "down": "S", "right": "D", "jump": "Space", "attack": "M",
                     "parry": "L", "dash": "Left Control", "run": "Left Shift"}})",
        R"({"keys": {"up": "Right Control", "left": "Backspace", "down": "Right Shift", "right": "Page Down",
                     "jump": "Left Control", "attack": "Right Bracket", "parry": "Left Bracket", "dash": "Down Arrow",
                     "run": "Left Shift"}})",
    };
    int screens = 0;
    for (const char* file : files) {
        // The null entry keeps the input manager from SetUp and so covers the default bindings.
        // For the others the file is written first, then the manager is rebuilt, then Controls is
        // constructed, so that each step sees the new keys.
        if (file) {
            dir.write("controls.json", file);
            delete inputManager;
            inputManager = new InputManager();
        }
        Controls controls(0);
        ++screens;
        // `row` is the selected row, or -1 for Quit.
        auto base = [&](const std::string& where, int row) {
            Shown s{where + " (bindings " + std::to_string(screens) + ")", &controls.cursor};
            addLabels(s, controls.buttons);
            if (row >= 0)
                s.others.push_back(&controls.buttons[0]);
            // The rows are buttons of a derived type in their own list, which addLabels cannot
            // take. For Quit, row is -1, so every row counts as unselected.
            for (int i = 0; i < static_cast<int>(controls.rows.size()); ++i) {
                s.texts.push_back(&controls.rows[static_cast<std::size_t>(i)].label);
                if (i != row)
                    s.others.push_back(&controls.rows[static_cast<std::size_t>(i)]);
            }
            for (const sf::Text& key : controls.keyTexts)
                s.texts.push_back(&key);
            return s;
        };
        check(controls, base("controls, Quit", -1));
        controls.rowsFocused = true;
        for (int i = 0; i < static_cast<int>(controls.rows.size()); ++i) {
            controls.selectedIndex = i;
            check(controls, base("controls, " + controls.rows[static_cast<std::size_t>(i)].name, i));
        }
        // A click on "Jump" opens the waiting prompt over the rows.
        const sf::FloatRect jump = controls.rows[4].background.getGlobalBounds();
        // Clicks the middle of the row, so the test follows the row if the layout moves.
        controls.clickAt({static_cast<int>(jump.left + jump.width / 2), static_cast<int>(jump.top + jump.height / 2)});
        ASSERT_TRUE(controls.waitingForKey);
        Shown s{"controls, waiting for the key of Jump (bindings " + std::to_string(screens) + ")", &controls.cursor};
        // Only the prompt's own lines are listed, as the panel may hide the rows beneath. The
        // markers must still be on screen and off these letters.
        s.texts = {&controls.promptTitle, &controls.promptKey};
        s.textsOnPanel = s.texts;
        s.panel = panelInside(controls.promptTexture, controls.promptPanel.getGlobalBounds());
        check(controls, s);
    }
}

TEST_F(ScreenLayout, PauseMenuGameOverAndEndScreens)
{
    {
        Game game;
        game.paused = true;
        // A copy is moved to the middle of the view to get the panel's place on screen, which
        // leaves the game's own sprite untouched.
        sf::Sprite shownFrame = game.pauseFrame;
        shownFrame.setPosition(960.f, 540.f);
        const sf::FloatRect panel = panelInside(game.pauseFrameTexture, shownFrame.getGlobalBounds());
        for (int i = 0; i < 3; ++i) {
            game.pauseSelection = i;
            Shown s{"pause menu, " + game.pauseButtons[i].label.getString().toAnsiString(), &game.selectionCursor};
            addLabels(s, game.pauseButtons, i);
            for (const Button& b : game.pauseButtons)
                s.onPanel.push_back(&b);
            s.panel = panel;
            check(game, s);
        }
    }
    GameOver gameOver;
    for (int i = 0; i < 2; ++i) {
        gameOver.selectedIndex = i;
        Shown s{"game over, " + gameOver.buttons[i].label.getString().toAnsiString(), &gameOver.cursor};
        addLabels(s, gameOver.buttons, i);
        check(gameOver, s);
    }
    End end;
    Shown s{"end, Return to menu", &end.cursor};
    // No selected index is passed, so the markers are checked against the screen edges and the
    // letters but not against other buttons.
    addLabels(s, end.buttons);
    s.texts.insert(s.texts.end(), {&end.congratsText, &end.timeText, &end.deathsText});
    check(end, s);
}
