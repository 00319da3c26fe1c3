/*
 * Shows the key bindings as nine rows in two columns above a Quit button, and lets the player
 * replace a key through a prompt. The table kRows fixes the order that the row buttons, the key
 * texts and the saved file share, so one index serves them all. Confirm or a click opens the
 * prompt, and the next accepted key press is written straight into the global binding slot, taking
 * effect before anything is saved. Leaving through Quit or Back writes the bindings to disk. Focus
 * is either on the rows or on the buttons, and selectedIndex counts within the focused group.
 */
#include "screens/Controls.h"

#include <iostream>

#include <SFML/Window/Mouse.hpp>

#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/SoundManager.h"
#include "app/TextEncoding.h"
#include "screens/MenuMechanics.h"

// Shared by all Controls objects, and by buttons and rows alike; -1 means nothing is hovered.
int Controls::lastHoveredIndex = -1;

namespace {

const char* const kControlsFile = "controls.json";
const float kRowScale = 0.5f;
const unsigned kKeyTextSize = 34;
const sf::Vector2f kPanelPosition(480.f, 270.f);
const sf::Vector2f kPanelSize(960.f, 540.f);
const float kPromptTitleY = 324.f;

// Each row binds either an action or a direction; the other field holds the matching "none" value,
// which no slot uses.
struct RowLayout {
    const char* name;
    sf::Vector2f position;
    int action;
    int direction;
    const char* fileKey; // member of "keys" in "controls.json"
};

const int kNoAction = BindingButton::kNoAction;
const int kNoDirection = BindingButton::kNoDirection;

// movementKeys is ordered right, left, up, down.
const RowLayout kRows[] = {
    {"Up", {384.f, 216.f}, kNoAction, 2, "up"},
    {"Right", {384.f, 324.f}, kNoAction, 0, "right"},
    {"Left", {384.f, 432.f}, kNoAction, 1, "left"},
    {"Down", {384.f, 540.f}, kNoAction, 3, "down"},
    {"Jump", {384.f, 648.f}, static_cast<int>(InputAction::Jump), kNoDirection, "jump"},
    {"Attack", {1152.f, 216.f}, static_cast<int>(InputAction::Attack), kNoDirection, "attack"},
    {"Parry", {1152.f, 324.f}, static_cast<int>(InputAction::Parry), kNoDirection, "parry"},
    {"Dash", {1152.f, 432.f}, static_cast<int>(InputAction::Dash), kNoDirection, "dash"},
    {"Run", {1152.f, 540.f}, static_cast<int>(InputAction::Run), kNoDirection, "run"},
};
// Nine rows, so half is 4 in update: indices 0 to 4 form the left column (Up to Jump), 5 to 8 the
// right one (Attack to Run). A new row also needs an entry in both pointer arrays of the
// constructor, where a missing one would be null, and the column arithmetic depends on this split.
constexpr int kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// Gives -1 for a row without a slot, the same value as an unbound key, so callers need no null
// check.
int slotKey(const BindingButton& row)
{
    const int* slot = row.bindingSlot();
    return slot ? *slot : -1;
}

bool rowContains(const BindingButton& row, float x, float y)
{
    return boundsContain(row.background.getGlobalBounds(), x, y);
}

} // namespace

Controls::Controls(int initialSelection)
{
    initMenuBackground(background, backgroundTexture);
    cursor.init();

    buildMenuButton(quitButton, "Quit", {960.f, 864.f});
    // Set before the button is copied into buttons, because the copy is what gets clicked. Saving
    // comes before the screen change is requested.
    quitButton.setCallback([this] {
        saveBindings();
        std::cout << "Settings" << std::endl;
        requestScreenChange(ScreenId::Settings, 3);
    });
    buttons = {quitButton};

    // sf::Text keeps only a pointer to its font, so this member has to live as long as the texts
    // that use it, copies included.
    font.loadFromFile("assets/Font.ttf");
    // Same order as kRows; the loop below pairs them by index.
    BindingButton* built[kRowCount] = {&upRow, &rightRow, &leftRow, &downRow, &jumpRow,
                                       &attackRow, &parryRow, &dashRow, &runRow};
    for (int i = 0; i < kRowCount; ++i)
        built[i]->init(kRows[i].position, kRowScale, kRows[i].name, kRows[i].action, kRows[i].direction);
    // The copies in rows are the ones shown and clicked. They still change the real bindings,
    // because bindingSlot points into the global key arrays.
    rows.clear();
    for (BindingButton* row : built)
        rows.push_back(*row);

    sf::Text* texts[kRowCount] = {&upText, &rightText, &leftText, &downText, &jumpText,
                                  &attackText, &parryText, &dashText, &runText};
    for (int i = 0; i < kRowCount; ++i) {
        const BindingButton& row = rows[static_cast<std::size_t>(i)];
        const sf::FloatRect bounds = row.background.getGlobalBounds();
        const sf::Vector2f label = row.label.getPosition();
        sf::Text& text = *texts[i];
        text.setFont(font);
        text.setCharacterSize(kKeyTextSize);
        text.setFillColor(sf::Color::Black);
        text.setString(fromWindows1252(keyToString(slotKey(row))));
        // The key name starts one button width to the right of the label's position and is raised
        // by a quarter of the button's height.
        text.setPosition(label.x + bounds.width, label.y - 0.25f * bounds.height);
    }
    keyTexts.clear();
    for (sf::Text* text : texts)
        keyTexts.push_back(*text);

    promptTexture.loadFromFile("assets/Pause_Frame.png");
    promptPanel.setPosition(kPanelPosition);
    promptPanel.setSize(kPanelSize);
    promptPanel.setFillColor(sf::Color(255, 255, 255, 255));
    // The shape stores a pointer to the texture, so promptTexture must outlive it; true makes the
    // panel show the whole image.
    promptPanel.setTexture(&promptTexture, true);
    promptTitle.setFont(font);
    promptTitle.setCharacterSize(44);
    promptTitle.setFillColor(sf::Color::Black);
    // Only y is settled here. x depends on the width of the row's name and is worked out in
    // openPrompt.
    promptTitle.setPosition(promptTitle.getPosition().x, kPromptTitleY);
    promptKey.setFont(font);
    promptKey.setCharacterSize(30);
    promptKey.setFillColor(sf::Color::Black);

    selectedIndex = clampSelection(initialSelection, static_cast<int>(buttons.size()));
    updateHighlight();
}

Controls::~Controls() = default;

void Controls::showRowKey(int row)
{
    keyTexts[static_cast<std::size_t>(row)].setString(
        fromWindows1252(keyToString(slotKey(rows[static_cast<std::size_t>(row)]))));
}

// Opens the prompt for a row without selecting it. keyPressed binds to selectedIndex, so the
// caller has to make that the same row.
void Controls::openPrompt(int row)
{
    const BindingButton& r = rows[static_cast<std::size_t>(row)];
    waitingForKey = true;
    promptTitle.setString(fromWindows1252(r.name));
    const float panelCentreX = promptPanel.getPosition().x + promptPanel.getSize().x / 2.f;
    // The string is set first because its width is measured here. The panel's centre is 480 + 960
    // / 2 = 960, so a title 200 wide starts at x = 860.
    promptTitle.setPosition(panelCentreX - promptTitle.getGlobalBounds().width / 2.f, kPromptTitleY);
    showKeyPrompt(keyToString(slotKey(r)));
}

void Controls::showKeyPrompt(const std::string& keyName)
{
    promptKey.setString(fromWindows1252(keyName));
    const sf::Vector2f panel = promptPanel.getPosition();
    const sf::Vector2f size = promptPanel.getSize();
    // The position is the panel's centre, (960, 540), with no shift for the width of the text,
    // unlike the title.
    promptKey.setPosition(panel.x + size.x / 2.f, panel.y + size.y / 2.f);
}

void Controls::update(float)
{
    // Once the key that opened the prompt has been let go, it counts as an ordinary key again and
    // can be bound itself.
    if (openingKey >= 0 && !isKeyHeld(openingKey))
        openingKey = -1;
    const int n = static_cast<int>(rows.size());
    const int half = n / 2;
    if (!rowsFocused) {
        if (pollMenuDirection(MenuDirection::Up)) {
            rowsFocused = true;
            // Enters at index 4, Jump, the bottom row of the left column.
            selectedIndex = half;
            playNavigationSound();
            return;
        }
        if (pollMenuDirection(MenuDirection::Confirm)) {
            buttons[static_cast<std::size_t>(selectedIndex)].click();
            return;
        }
    } else {
        // With a pad connected the press is used up here and the frame goes
        // on to the other directions.
        if (pollMenuDirection(MenuDirection::Confirm) && !currentPadState().connected) {
            openPrompt(selectedIndex);
            // Remembers the confirming key while it is down, so that its own press or a repeat is
            // not taken as the new binding.
            openingKey = menuKeys[static_cast<int>(MenuDirection::Confirm)];
            return;
        }
        if (pollMenuDirection(MenuDirection::Down)) {
            // Both column ends, Jump (4) and Run (8), lead down to Quit; without the second test
            // Jump would step on to Attack.
            if (selectedIndex + 1 == n || selectedIndex == half) {
                rowsFocused = false;
                selectedIndex = 0;
            } else {
                ++selectedIndex;
            }
            playNavigationSound();
            return;
        }
        if (pollMenuDirection(MenuDirection::Up)) {
            // Walks back through the whole list, so Up from Attack (5) lands on Jump (4). The
            // first row stays put without a sound.
            if (selectedIndex != 0) {
                --selectedIndex;
                playNavigationSound();
            }
            return;
        }
        if (pollMenuDirection(MenuDirection::Right)) {
            if (selectedIndex < half) {
                // Moves to the same height in the other column: Up (0) goes to Attack (5), Down
                // (3) to Run (8). Jump (4) has no neighbour on the right and is left out by the
                // test.
                selectedIndex += half + 1;
                playNavigationSound();
            }
            return;
        }
        if (pollMenuDirection(MenuDirection::Left)) {
            if (selectedIndex > half) {
                selectedIndex -= half + 1;
                playNavigationSound();
            }
            return;
        }
    }
    // Reached only when no branch above has returned. Back clicks Quit, so it saves as well.
    if (pollMenuDirection(MenuDirection::Back))
        buttons[0].click();
}

void Controls::keyPressed(sf::Event::KeyEvent event, sf::RenderWindow&)
{
    if (!rowsFocused || !waitingForKey)
        return;
    const int key = static_cast<int>(event.code);
    // While openingKey is -1 this also drops keys SFML cannot identify, whose code is -1 too; the
    // prompt then stays open.
    if (key == openingKey)
        return;
    // A key belongs to one row only: whoever held it loses it.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        int* slot = rows[static_cast<std::size_t>(i)].bindingSlot();
        // Clearing comes before assigning: if the selected row already holds this key, it is
        // emptied here and gets it back below. Binding Jump's key to Dash leaves Jump at -1, with
        // its text refreshed at once.
        if (slot && *slot == key) {
            *slot = -1;
            showRowKey(i);
        }
    }
    if (int* slot = rows[static_cast<std::size_t>(selectedIndex)].bindingSlot())
        *slot = key;
    showRowKey(selectedIndex);
    SoundManager::play("selectionClick", "", true);
    waitingForKey = false;
}

void Controls::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    // With the prompt open the pointer must not move selectedIndex, which decides the row that
    // receives the key.
    if (waitingForKey)
        return;
    const float x = static_cast<float>(event.x);
    const float y = static_cast<float>(event.y);
    int hit = -1;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        if (boundsContain(buttons[static_cast<std::size_t>(i)].background.getGlobalBounds(), x, y)) {
            hit = i;
            rowsFocused = false;
        }
    }
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rowContains(rows[static_cast<std::size_t>(i)], x, y)) {
            hit = i;
            rowsFocused = true;
        }
    }
    if (hit >= 0) {
        selectedIndex = hit;
        // Sounds once on arrival, not on each movement within the same button.
        if (hit != lastHoveredIndex) {
            playNavigationSound();
            lastHoveredIndex = hit;
        }
        hovering = true;
    } else if (hovering) {
        hovering = false;
        // Forgetting the index lets the same button sound again on re-entry. selectedIndex stays,
        // so the keyboard carries on from there.
        lastHoveredIndex = -1;
    }
}

void Controls::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (waitingForKey || event.button != sf::Mouse::Left)
        return;
    clickAt(sf::Mouse::getPosition(window));
}

void Controls::clickAt(sf::Vector2i pointer)
{
    if (waitingForKey)
        return;
    clickButtonsAt(buttons, pointer);
    const float x = static_cast<float>(pointer.x);
    const float y = static_cast<float>(pointer.y);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (!rowContains(rows[static_cast<std::size_t>(i)], x, y))
            continue;
        openPrompt(i);
        selectedIndex = i;
        // Needed for the prompt to work: keyPressed ignores keys unless the rows have the focus.
        rowsFocused = true;
    }
}

// Clears the look of the group without focus, so Quit and a row are never highlighted together.
void Controls::updateHighlight()
{
    if (!rowsFocused) {
        updateButtonHighlight(buttons, selectedIndex, cursor);
        for (BindingButton& row : rows) {
            row.selected = false;
            row.background.setTexture(row.normalImage);
        }
        return;
    }
    for (Button& b : buttons) {
        b.selected = false;
        b.background.setTexture(b.normalImage);
    }
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        BindingButton& row = rows[static_cast<std::size_t>(i)];
        row.selected = i == selectedIndex;
        row.background.setTexture(row.selected ? row.hoveredImage : row.normalImage);
        if (row.selected)
            placeCursorOn(row, cursor, kWideCursorDivisor);
    }
}

void Controls::draw(sf::RenderTarget& target)
{
    target.draw(background);
    for (Button& b : buttons)
        b.draw(target);
    for (BindingButton& row : rows)
        row.draw(target);
    for (const sf::Text& text : keyTexts)
        target.draw(text);
    drawCursorHalves(target, cursor);
    // Drawn last so that the panel covers the rows and the cursor.
    if (waitingForKey) {
        target.draw(promptPanel);
        target.draw(promptTitle);
        target.draw(promptKey);
    }
    // Refreshed after drawing, so a selection changed in update becomes visible with the following
    // draw.
    updateHighlight();
}

void Controls::saveBindings()
{
    Json::Value keys(Json::objectValue);
    // Stores key names, not codes, each under the fileKey at the same index; this relies on rows
    // keeping the order of kRows.
    for (int i = 0; i < static_cast<int>(rows.size()) && i < kRowCount; ++i)
        keys[kRows[i].fileKey] = keyToString(slotKey(rows[static_cast<std::size_t>(i)]));
    Json::Value root(Json::objectValue);
    root["keys"] = keys;
    // A failed write is reported there; the player still goes back.
    writeJsonFile(kControlsFile, root);
}

void Controls::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Controls::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
