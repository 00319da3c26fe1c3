#pragma once

#include <vector>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include "app/Button.h"
#include "app/InputManager.h"
#include "app/SelectionCursor.h"

// The mechanics every menu screen shares (the pause menu too): the highlight
// and cursor placement, hover and click on raw window pixels. Direction
// polling on the program-wide latches is pollMenuDirection (InputManager).

// Buttons are built with these unless a screen says otherwise.
constexpr float kMenuButtonScale = 0.8f;
constexpr unsigned kMenuButtonTextSize = 44;
// How far right of the label the cursor centre sits: width / divisor.
constexpr float kCursorDivisor = 2.3f;
constexpr float kWideCursorDivisor = 2.2f;

// Builds a menu button with the common scale, size and colour.
void buildMenuButton(Button& button, const char* label, sf::Vector2f position);

// The menu background: "assets/Menu_Background.png" centred on the view.
void initMenuBackground(sf::Sprite& background, sf::Texture& texture);

// Selects entry `selectedIndex` of `buttons` (hovered image), clears the
// others, and places the cursor around the selected entry.
void updateButtonHighlight(std::vector<Button>& buttons, int selectedIndex, SelectionCursor& cursor,
                           float divisor = kCursorDivisor);

// Places the cursor around a button without touching its images.
void placeCursorOn(const Button& button, SelectionCursor& cursor, float divisor = kCursorDivisor);

// Draws the two cursor halves (never the whole sprite).
void drawCursorHalves(sf::RenderTarget& target, const SelectionCursor& cursor);

// The hit test on a background's global bounds, in window pixels; negative
// sizes count too.
bool boundsContain(const sf::FloatRect& bounds, float x, float y);

// Index of the entry under (x, y): the first hit, or the last when
// `lastWins`; -1 when none.
int hitButtonIndex(const std::vector<Button>& buttons, float x, float y, bool lastWins = false);

// The common hover step. `lastHoveredIndex` belongs to the screen class and
// outlives its objects, so "navigationClick" only plays when the hovered
// entry changes.
void hoverButtons(const std::vector<Button>& buttons, float x, float y, int& selectedIndex, bool& hovering,
                  int& lastHoveredIndex, bool lastWins = false);

// Clicks every entry containing the pointer, in list order; with
// `extraClickSound`, "selectionClick" plays once more before each click.
void clickButtonsAt(std::vector<Button>& buttons, sf::Vector2i pointer, bool extraClickSound = false);

// Keeps a requested first selection inside the list.
int clampSelection(int index, int count);
