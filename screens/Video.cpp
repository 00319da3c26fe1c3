/*
 * Shows a main list of four rows and, over it, one of two option lists for frame rate or style.
 * The two open flags decide which list is active, and selectedIndex always counts within that
 * list, so code that opens or closes a list must set both together. Keyboard, pad and mouse all
 * end in a button's callback, which changes the field, its label and the window. The fields are
 * written to the file only on the way out.
 */
#include "screens/Video.h"

#include <iostream>

#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/VideoMode.hpp>

#include "app/AppContext.h"
#include "app/Application.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/TextEncoding.h"
#include "screens/MenuMechanics.h"

// Static, so it outlives a single visit to this screen; -1 stands for no row, as indices start at
// 0.
int Video::lastHoveredIndex = -1;

namespace {

const float kOptionScale = 0.6f;
const unsigned kOptionTextSize = 34;
const unsigned kValueTextSize = 30;
const float kValueX = 672.f;
const float kListX = 960.f;
const sf::Vector2f kPanelPosition(768.f, 216.f);
const sf::Vector2f kPanelSize(400.f, 600.f);

// Main list indices, numbered from the bottom of the screen up.
const int kQuitIndex = 0;
// These must match the order in which the constructor fills mainButtons, because closing an option
// list puts the selection back on its row through them.
const int kFramerateIndex = 2;
const int kStyleIndex = 3;

bool knownStyle(const std::string& name)
{
    return name == "Fullscreen" || name == "Borderless" || name == "Windowed";
}

// The limit as the window takes it at start-up: reduced modulo 65536.
unsigned windowLimit(int framerate)
{
    // 60 stays 60, while 65596 becomes 60 and 65536 becomes 0, which SFML takes as no limit.
    return static_cast<sf::Uint16>(framerate);
}

void buildOption(Button& button, const char* label, float y, std::function<void()> callback)
{
    button.init(label, {kListX, y}, kOptionScale, kOptionTextSize, sf::Color::White);
    button.setCallback(std::move(callback));
}

void buildValueLabel(sf::Text& text, const sf::Font& font, const Button& row)
{
    text.setFont(font);
    text.setCharacterSize(kValueTextSize);
    text.setFillColor(sf::Color::Black);
    // Reads the row's finished background, so the button must be initialised first. A row at y 486
    // with a height of 80 puts the text at 466.
    const float rowY = row.background.getPosition().y;
    text.setPosition(kValueX, rowY - 0.25f * row.background.getGlobalBounds().height);
}

void buildPanel(sf::RectangleShape& panel, sf::Texture& texture)
{
    texture.loadFromFile("assets/Pause_Frame.png");
    panel.setPosition(kPanelPosition);
    panel.setSize(kPanelSize);
    panel.setFillColor(sf::Color(255, 255, 255, 255));
    panel.setTexture(&texture, true);
}

} // namespace

Video::Video(int initialSelection)
{
    initMenuBackground(background, backgroundTexture);
    cursor.init();
    font.loadFromFile("assets/Font.ttf");

    configPath = "config.json";
    Json::Value root;
    // Either branch fills the fields and the label strings. The labels get their font and position
    // further down, which leaves the strings as they are.
    if (loadJsonFile(configPath, root) == JsonLoad::Ok) {
        applyConfig(root);
    } else {
        // Missing, or unreadable (already reported): the start-up defaults.
        vsync = true;
        framerate = 60;
        screen = "Borderless";
        showValues("60");
    }

    buildMenuButton(quitButton, "Quit", {960.f, 864.f});
    // The callbacks capture this, and the copies in the lists keep that pointer, so a Video must
    // stay where it was built.
    quitButton.setCallback([this] { saveConfig(); });
    vsyncButton.init("Vsync", {384.f, 648.f}, kOptionScale, kOptionTextSize, sf::Color::White);
    vsyncButton.setCallback([this] {
        vsync = !vsync;
        vsyncLabel.setString(vsync ? "On" : "Off");
        if (appContext && appContext->window)
            appContext->window->setVerticalSyncEnabled(vsync);
        std::cout << "VSync Button" << std::endl;
    });
    framerateButton.init("Framerate", {384.f, 486.f}, kOptionScale, kOptionTextSize, sf::Color::White);
    framerateButton.setCallback([this] {
        std::cout << "Framerate Button" << std::endl;
        framerateListOpen = true;
        selectedIndex = 0;
    });
    styleButton.init("Style", {384.f, 324.f}, kOptionScale, kOptionTextSize, sf::Color::White);
    styleButton.setCallback([this] {
        std::cout << "Screen Button" << std::endl;
        styleListOpen = true;
        selectedIndex = 0;
    });
    // The list holds copies, and those are what is drawn and clicked. A callback set on a named
    // button after this point would not reach its row.
    mainButtons = {quitButton, vsyncButton, framerateButton, styleButton};

    buildValueLabel(framerateLabel, font, framerateButton);
    buildValueLabel(screenLabel, font, styleButton);
    buildValueLabel(vsyncLabel, font, vsyncButton);

    buildOption(rate30Button, "30", 324.f, [this] { chooseRate(30, "30"); });
    buildOption(rate60Button, "60", 459.f, [this] { chooseRate(60, "60"); });
    buildOption(rate120Button, "120", 594.f, [this] { chooseRate(120, "120"); });
    buildOption(rate144Button, "144", 729.f, [this] { chooseRate(144, "144"); });
    framerateButtons = {rate30Button, rate60Button, rate120Button, rate144Button};

    buildOption(fullscreenButton, "Fullscreen", 351.f, [this] { setFullscreen(); });
    buildOption(borderlessButton, "Borderless", 513.f, [this] { setBorderless(); });
    buildOption(windowedButton, "Windowed", 675.f, [this] { setWindowed(); });
    styleButtons = {fullscreenButton, borderlessButton, windowedButton};

    buildPanel(stylePanel, stylePanelTexture);
    buildPanel(frameratePanel, frameratePanelTexture);

    // Comes after the lists are filled, since the valid range depends on the number of rows.
    selectedIndex = clampSelection(initialSelection, static_cast<int>(mainButtons.size()));
    updateHighlight();
}

Video::~Video() = default;

void Video::showValues(const std::string& rateText)
{
    framerateLabel.setString(fromWindows1252(rateText));
    screenLabel.setString(fromWindows1252(screen));
    vsyncLabel.setString(vsync ? "On" : "Off");
}

void Video::applyConfig(Json::Value root)
{
    // Read as start-up reads them, so the screen shows what the window got.
    vsync = configVsync(root);
    framerate = configFramerate(root);
    // Leaving the screen writes the style back; an empty or unknown one
    // would keep the next start from opening a window.
    screen = jsonString(root, "screen", "Borderless", configPath);
    if (!knownStyle(screen)) {
        std::cerr << configPath << ": member \"screen\" is \"" << screen
                  << "\", not \"Windowed\", \"Borderless\" or \"Fullscreen\"; showing \"Borderless\"." << std::endl;
        screen = "Borderless";
        markJsonFileDamaged(configPath);
    }
    showValues(std::to_string(framerate));
}

void Video::saveConfig()
{
    // Built from the fields alone, not from the file as it was read, so a new setting has to be
    // added here as well as in applyConfig.
    Json::Value root(Json::objectValue);
    root["vsync"] = vsync;
    root["framerate"] = framerate;
    root["screen"] = screen;
    // A failed write is reported there; the player still goes back.
    writeJsonFile(configPath, root);
    std::cout << "Settings" << std::endl;
    requestScreenChange(ScreenId::Settings, 1);
}

void Video::chooseRate(int rate, const char* label)
{
    framerate = rate;
    // Without a window the choice is still kept in the field, shown and later saved.
    if (appContext && appContext->window)
        appContext->window->setFramerateLimit(windowLimit(framerate));
    framerateLabel.setString(label);
    selectedIndex = kFramerateIndex;
    framerateListOpen = false;
}

void Video::chooseStyle(const char* name)
{
    screen = name;
    screenLabel.setString(fromWindows1252(screen));
    styleListOpen = false;
    selectedIndex = kStyleIndex;
}

void Video::setFullscreen()
{
    // The choice is recorded before the window is touched, so it holds even when recreateWindow
    // returns early for want of a window.
    chooseStyle("Fullscreen");
    recreateWindow(sf::Style::Fullscreen);
}

void Video::setBorderless()
{
    chooseStyle("Borderless");
    recreateWindow(sf::Style::None);
}

void Video::setWindowed()
{
    chooseStyle("Windowed");
    recreateWindow(sf::Style::Default);
}

void Video::recreateWindow(sf::Uint32 style)
{
    if (!appContext || !appContext->window)
        return;
    sf::RenderWindow& window = *appContext->window;
    window.create(sf::VideoMode(1920, 1080, 32), "Game", style);
    // Creating the window again drops its frame limit and vertical sync, so both are set anew from
    // the fields.
    window.setFramerateLimit(windowLimit(framerate));
    window.setVerticalSyncEnabled(vsync);
    centreWindow(window, style);
    // The new window starts with its default view and need not report its
    // size, so the letterboxed game view is put back here.
    window.setView(appContext->view);
    // Asked from the window, since it may not have been given the 1920 by 1080 requested.
    const sf::Vector2u size = window.getSize();
    applyLetterbox(window, size.x, size.y);
}

// The list that takes input now. Option lists are opened only from the main rows, which are out of
// reach while one is open, so the two flags are not both true. Mouse handling and highlighting go
// through here too, which keeps them in line with update.
std::vector<Button>& Video::activeList()
{
    if (styleListOpen)
        return styleButtons;
    if (framerateListOpen)
        return framerateButtons;
    return mainButtons;
}

void Video::update(float)
{
    // An open option list takes all input and returns early, so Back closes the list here instead
    // of leaving the screen. The else chain allows one action per update.
    if (styleListOpen) {
        const int n = static_cast<int>(styleButtons.size());
        if (pollMenuDirection(MenuDirection::Down)) {
            selectedIndex = (selectedIndex + 1) % n;
            playNavigationSound();
        } else if (pollMenuDirection(MenuDirection::Up)) {
            // Adding n keeps the left side from going negative, as the remainder of -1 would be
            // -1. From the first of three options this gives (0 - 1 + 3) % 3 = 2, the last.
            selectedIndex = (selectedIndex - 1 + n) % n;
            playNavigationSound();
        } else if (pollMenuDirection(MenuDirection::Confirm)) {
            styleButtons[static_cast<std::size_t>(selectedIndex)].click();
        } else if (pollMenuDirection(MenuDirection::Back)) {
            selectedIndex = kStyleIndex;
            styleListOpen = false;
        }
        return;
    }
    if (framerateListOpen) {
        const int n = static_cast<int>(framerateButtons.size());
        if (pollMenuDirection(MenuDirection::Down)) {
            selectedIndex = (selectedIndex + 1) % n;
            playNavigationSound();
        } else if (pollMenuDirection(MenuDirection::Up)) {
            selectedIndex = (selectedIndex - 1 + n) % n;
            playNavigationSound();
        } else if (pollMenuDirection(MenuDirection::Confirm)) {
            framerateButtons[static_cast<std::size_t>(selectedIndex)].click();
            framerateListOpen = false;
        } else if (pollMenuDirection(MenuDirection::Back)) {
            // Backing out changes no setting; it only returns the selection to the row that opened
            // the list.
            selectedIndex = kFramerateIndex;
            framerateListOpen = false;
        }
        return;
    }
    const int n = static_cast<int>(mainButtons.size());
    if (pollMenuDirection(MenuDirection::Up)) {
        // Up adds here, unlike in the option lists, because the main rows are numbered from the
        // bottom: Vsync at 1 leads to Framerate at 2, and Style at 3 wraps to Quit at 0.
        selectedIndex = (selectedIndex + 1) % n;
        playNavigationSound();
    } else if (pollMenuDirection(MenuDirection::Down)) {
        selectedIndex = (selectedIndex - 1 + n) % n;
        playNavigationSound();
    } else if (pollMenuDirection(MenuDirection::Confirm)) {
        mainButtons[static_cast<std::size_t>(selectedIndex)].click();
    } else if (pollMenuDirection(MenuDirection::Back)) {
        // Goes through Quit's callback, so leaving with Back saves the settings too.
        mainButtons[kQuitIndex].click();
    }
}

void Video::updateHighlight()
{
    const bool optionList = styleListOpen || framerateListOpen;
    updateButtonHighlight(activeList(), selectedIndex, cursor, optionList ? kWideCursorDivisor : kCursorDivisor);
}

void Video::draw(sf::RenderTarget& target)
{
    target.draw(background);
    for (Button& b : mainButtons)
        b.draw(target);
    target.draw(framerateLabel);
    target.draw(screenLabel);
    target.draw(vsyncLabel);
    // Drawn after the main rows and their values, so that the panel and its options lie on top of
    // them.
    if (styleListOpen) {
        target.draw(stylePanel);
        for (Button& b : styleButtons)
            b.draw(target);
    } else if (framerateListOpen) {
        target.draw(frameratePanel);
        for (Button& b : framerateButtons)
            b.draw(target);
    }
    drawCursorHalves(target, cursor);
    // Runs after the cursor is drawn, so a changed selection shows in the next frame; the
    // constructor's own call prepares the first.
    updateHighlight();
}

void Video::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    hoverButtons(activeList(), static_cast<float>(event.x), static_cast<float>(event.y), selectedIndex, hovering,
                 lastHoveredIndex, true);
}

void Video::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (event.button != sf::Mouse::Left)
        return;
    // The position comes from the real pointer, not from the event, so a test has to move the
    // pointer itself. The list is picked before any callback runs, so a press that opens an option
    // list is not also tried on its options.
    clickButtonsAt(activeList(), sf::Mouse::getPosition(window));
}

void Video::keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Video::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Video::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
