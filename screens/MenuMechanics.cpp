/*
 * Holds the steps that the menu screens combine: building buttons, moving the highlight and
 * cursor, and hit-testing the mouse. The functions keep no state of their own; selection, hover
 * flag and last hovered index are passed in by reference from the screen. Hover and click share
 * boundsContain, so both agree on where a button is.
 */
#include "screens/MenuMechanics.h"

#include <algorithm>

#include "app/SoundManager.h"
#include "app/State.h"

void buildMenuButton(Button& button, const char* label, sf::Vector2f position)
{
    button.init(label, position, kMenuButtonScale, kMenuButtonTextSize, sf::Color::White);
}

void initMenuBackground(sf::Sprite& background, sf::Texture& texture)
{
    texture.loadFromFile("assets/Menu_Background.png");
    background.setTexture(texture, true);
    const sf::Vector2u size = texture.getSize();
    background.setOrigin(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2));
    background.setPosition(960.f, 540.f);
}

void placeCursorOn(const Button& button, SelectionCursor& cursor, float divisor)
{
    const sf::FloatRect bounds = button.background.getGlobalBounds();
    const sf::Vector2f label = button.label.getPosition();
    const sf::Vector2f scale = button.background.getScale();
    // With the default divisor 2.3, bounds 460 wide and scale 0.8, the centre is 200 right of the
    // label's position and 8 above it, the cursor scale is 1.0 and the last argument is 184.
    cursor.place({label.x + bounds.width / divisor, label.y - scale.x * 10.f},
                 {scale.x + 0.2f, scale.y + 0.2f}, bounds.width / 2.5f);
}

void updateButtonHighlight(std::vector<Button>& buttons, int selectedIndex, SelectionCursor& cursor, float divisor)
{
    // An index outside the list deselects every entry and leaves the cursor where it was.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        Button& b = buttons[static_cast<std::size_t>(i)];
        b.selected = i == selectedIndex;
        b.background.setTexture(b.selected ? b.hoveredImage : b.normalImage);
        if (b.selected)
            placeCursorOn(b, cursor, divisor);
    }
}

void drawCursorHalves(sf::RenderTarget& target, const SelectionCursor& cursor)
{
    target.draw(cursor.leftHalf);
    target.draw(cursor.rightHalf);
}

bool boundsContain(const sf::FloatRect& b, float x, float y)
{
    // A negative width puts the right edge before the left: left 100 with width -40 covers 60 to
    // 100.
    const float left = std::min(b.left, b.left + b.width);
    const float right = std::max(b.left, b.left + b.width);
    const float top = std::min(b.top, b.top + b.height);
    const float bottom = std::max(b.top, b.top + b.height);
    // The right and bottom edges are excluded, so a point on the border between two touching
    // buttons hits only one.
    return left <= x && x < right && top <= y && y < bottom;
}

int hitButtonIndex(const std::vector<Button>& buttons, float x, float y, bool lastWins)
{
    int hit = -1;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        if (!boundsContain(buttons[static_cast<std::size_t>(i)].background.getGlobalBounds(), x, y))
            continue;
        hit = i;
        if (!lastWins)
            break;
    }
    return hit;
}

void hoverButtons(const std::vector<Button>& buttons, float x, float y, int& selectedIndex, bool& hovering,
                  int& lastHoveredIndex, bool lastWins)
{
    const int hit = hitButtonIndex(buttons, x, y, lastWins);
    // The selection is kept when the pointer leaves the buttons, so the keyboard goes on from the
    // last hovered entry.
    if (hit >= 0) {
        selectedIndex = hit;
        if (hit != lastHoveredIndex) {
            State::playNavigationSound();
            lastHoveredIndex = hit;
        }
        hovering = true;
    } else if (hovering) {
        // Forgetting the index lets the sound play again when the pointer returns to the same
        // entry.
        hovering = false;
        lastHoveredIndex = -1;
    }
}

void clickButtonsAt(std::vector<Button>& buttons, sf::Vector2i pointer, bool extraClickSound)
{
    // A callback may leave the screen; the list itself stays alive until the
    // switch, so indexing stays valid.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (boundsContain(buttons[i].background.getGlobalBounds(), static_cast<float>(pointer.x),
                          static_cast<float>(pointer.y))) {
            if (extraClickSound)
                SoundManager::play("selectionClick", "", true);
            buttons[i].click();
        }
    }
}

int clampSelection(int index, int count)
{
    // An empty list has to be caught first, because std::clamp is undefined when the upper limit
    // is below the lower. With four entries, 7 becomes 3 and -2 becomes 0.
    if (count <= 0)
        return 0;
    return std::clamp(index, 0, count - 1);
}
