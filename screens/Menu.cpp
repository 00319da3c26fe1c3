/*
 * Shows the title screen and turns menu input into screen changes, save deletion or closing the
 * window. Two button lists, the main one and a yes/no dialog, share selectedIndex; confirmOpen
 * decides which of them activeList hands to highlighting, hovering and clicking. The update step
 * polls menu directions and moves the selection or clicks an entry, while mouse presses reach the
 * same button callbacks. LoadSave picks one of two layouts from hasSave, and the index tests in
 * updateMain rely on that layout, so both must change together.
 */
#include "screens/Menu.h"

#include <cstdio>
#include <iostream>

#include "app/AppContext.h"
#include "app/SoundManager.h"
#include "app/TextEncoding.h"
#include "level/SaveManager.h"
#include "screens/MenuMechanics.h"
#include "screens/Settings.h"

// Starts at -1, the "no entry" value of hitButtonIndex, so the first entry hovered counts as a
// change.
int Menu::lastHoveredIndex = -1;

namespace {

// A confirmed new game must not resurrect an older play-through through a
// backup left by a run that was closed inside the settings screens.
void startNewGame()
{
    std::cout << "New Game" << std::endl;
    SaveManager::instance().deathCount = 0;
    SaveManager::instance().deleteSave("saveFile.json");
    SaveManager::instance().deleteSave("backupFile.json");
    requestScreenChange(ScreenId::Game, 0);
}

} // namespace

Menu::Menu(int initialSelection)
{
    // Reaching the main menu ends any trip through the settings from play.
    settingsOpenedFromGame = false;

    // A menu rebuilt while its track is still playing lets it run on instead of starting it again.
    if (!SoundManager::isPlaying("MainMenu", ""))
        SoundManager::play("MainMenu", "", false);

    // SFML sprites and texts keep pointers to their texture and font, so these are members that
    // live as long as the screen.
    backgroundTexture.loadFromFile("assets/Menu_Background.png");
    titleTexture.loadFromFile("assets/Moonspire.png");
    font.loadFromFile("assets/Font.ttf");

    initMenuBackground(background, backgroundTexture);
    title.setTexture(titleTexture, true);
    title.setOrigin(static_cast<float>(titleTexture.getSize().x / 2), static_cast<float>(titleTexture.getSize().y / 2));
    title.setPosition(912.f, 216.f);

    cursor.init();
    LoadSave();

    frameTexture.loadFromFile("assets/Pause_Frame.png");
    confirmFrame.setTexture(frameTexture, true);
    confirmFrame.setOrigin(static_cast<float>(frameTexture.getSize().x / 2),
                           static_cast<float>(frameTexture.getSize().y / 2));
    confirmFrame.setPosition(960.f, 540.f);
    confirmFrame.setScale(0.8f, 0.8f);
    // Measured after scaling, because the button offsets are quarters of the frame as drawn: a
    // 1000-pixel-wide texture gives 800, putting Yes at x 760 and No at 1160.
    const sf::FloatRect frame = confirmFrame.getGlobalBounds();

    confirmText.setFont(font);
    confirmText.setCharacterSize(32);
    confirmText.setFillColor(sf::Color::Black);
    confirmText.setString(fromWindows1252("Are you sure you want to start a new game ?"));
    confirmText.setPosition(960.f - confirmText.getGlobalBounds().width / 2.f, 540.f - frame.height / 4.f);

    buildMenuButton(yesButton, "Yes", {960.f - frame.width / 4.f, 540.f + frame.height / 4.f});
    buildMenuButton(noButton, "No", {960.f + frame.width / 4.f, 540.f + frame.height / 4.f});
    yesButton.setCallback([] { startNewGame(); });
    noButton.setCallback([this] {
        // The dialog opens from the layout with a save, where entry 1 is New Game, so declining
        // returns the selection there.
        selectedIndex = 1;
        confirmOpen = false;
    });
    // The list holds copies, so callbacks must be set before this point; later changes to
    // yesButton or noButton do not reach it.
    confirmButtons = {yesButton, noButton};

    // Must follow LoadSave, since the list has four entries with a save and three without.
    selectedIndex = clampSelection(initialSelection, static_cast<int>(mainButtons.size()));
    updateHighlight();
}

Menu::~Menu() = default;

void Menu::LoadSave()
{
    hasSave = SaveManager::instance().hasSave();

    continueButton = Button();
    newGameButton = Button();
    settingsButton = Button();
    quitButton = Button();

    settingsButton.setCallback([] {
        std::cout << "Options" << std::endl;
        requestScreenChange(ScreenId::Settings, 0);
    });
    quitButton.setCallback([] {
        std::cout << "Quit" << std::endl;
        if (appContext && appContext->window)
            appContext->window->close();
    });

    if (hasSave) {
        buildMenuButton(continueButton, "Continue", {326.4f, 820.8f});
        // The height exists once the first button is built, and it spaces the right column. With h
        // = 100 the three entries sit at y 720.8, 820.8 and 920.8; the two-entry layout below uses
        // 770.8 and 870.8.
        const float h = continueButton.background.getGlobalBounds().height;
        buildMenuButton(newGameButton, "New Game", {1536.f, 820.8f - h});
        buildMenuButton(settingsButton, "Settings", {1536.f, 820.8f});
        buildMenuButton(quitButton, "Quit", {1536.f, 820.8f + h});
        continueButton.setCallback([] {
            SaveManager::instance().checkSaveFile();
            std::cout << "New Game" << std::endl;
            requestScreenChange(ScreenId::Game, 0);
        });
        newGameButton.setCallback([this] {
            // In the dialog index 1 is No, so confirming again without moving declines.
            selectedIndex = 1;
            confirmOpen = true;
        });
        mainButtons = {continueButton, newGameButton, settingsButton, quitButton};
    } else {
        buildMenuButton(newGameButton, "New Game", {326.4f, 820.8f});
        const float h = newGameButton.background.getGlobalBounds().height;
        buildMenuButton(settingsButton, "Settings", {1536.f, 820.8f - h / 2.f});
        buildMenuButton(quitButton, "Quit", {1536.f, 820.8f + h / 2.f});
        newGameButton.setCallback([] { startNewGame(); });
        mainButtons = {newGameButton, settingsButton, quitButton};
    }
}

std::vector<Button>& Menu::activeList()
{
    return confirmOpen ? confirmButtons : mainButtons;
}

void Menu::updateHighlight()
{
    updateButtonHighlight(activeList(), selectedIndex, cursor);
}

void Menu::update(float)
{
    if (confirmOpen)
        updateDialog();
    else
        updateMain();
}

void Menu::updateDialog()
{
    // At most one direction is handled per update, and a press that cannot move the selection
    // still ends the step.
    if (pollMenuDirection(MenuDirection::Right)) {
        if (selectedIndex == 0) {
            selectedIndex = 1;
            playNavigationSound();
        }
        return;
    }
    if (pollMenuDirection(MenuDirection::Left)) {
        if (selectedIndex == 1) {
            selectedIndex = 0;
            playNavigationSound();
        }
        return;
    }
    if (pollMenuDirection(MenuDirection::Confirm)) {
        confirmButtons[static_cast<std::size_t>(clampSelection(selectedIndex, 2))].click();
        return;
    }
    if (pollMenuDirection(MenuDirection::Back))
        confirmOpen = false;
}

void Menu::updateMain()
{
    const int last = static_cast<int>(mainButtons.size()) - 1;
    if (pollMenuDirection(MenuDirection::Down)) {
        // Entry 0 stands alone on the left and the rest form the right column. Down therefore
        // moves from 1 or 2 with a save, and from 1 without one; Up mirrors this, and neither
        // wraps round.
        const bool moves = hasSave ? (selectedIndex != 0 && selectedIndex != last) : selectedIndex == 1;
        if (moves) {
            ++selectedIndex;
            playNavigationSound();
        }
        return;
    }
    if (pollMenuDirection(MenuDirection::Up)) {
        const bool moves = hasSave ? (selectedIndex != 0 && selectedIndex != 1) : selectedIndex == 2;
        if (moves) {
            --selectedIndex;
            playNavigationSound();
        }
        return;
    }
    if (pollMenuDirection(MenuDirection::Right)) {
        if (selectedIndex == 0) {
            selectedIndex = 1;
            playNavigationSound();
        }
        return;
    }
    if (pollMenuDirection(MenuDirection::Left)) {
        // Left reaches entry 0 from any row of the right column, but Right always lands on its top
        // entry, 1.
        if (selectedIndex != 0) {
            selectedIndex = 0;
            playNavigationSound();
        }
        return;
    }
    if (pollMenuDirection(MenuDirection::Confirm))
        mainButtons[static_cast<std::size_t>(clampSelection(selectedIndex, last + 1))].click();
}

void Menu::draw(sf::RenderTarget& target)
{
    target.draw(background);
    target.draw(title);
    for (Button& b : mainButtons)
        b.draw(target);
    if (confirmOpen) {
        target.draw(confirmFrame);
        target.draw(confirmText);
        for (Button& b : confirmButtons)
            b.draw(target);
    }
    drawCursorHalves(target, cursor);
    // Refreshed after drawing, so a selection changed in update is highlighted from the next
    // frame; the constructor's own call covers the first.
    updateHighlight();
}

void Menu::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    hoverButtons(activeList(), static_cast<float>(event.x), static_cast<float>(event.y), selectedIndex, hovering,
                 lastHoveredIndex);
}

void Menu::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (event.button != sf::Mouse::Left)
        return;
    // The list is chosen before any callback runs, so a press on New Game that opens the dialog is
    // not also tested against Yes and No.
    clickButtonsAt(activeList(), sf::Mouse::getPosition(window));
}

// Keys are polled in update and buttons fire on press, so these events need no work here.
void Menu::keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Menu::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Menu::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
