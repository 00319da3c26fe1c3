#pragma once

#include <string>

#include <SFML/Graphics/Image.hpp>

#include "tests/e2e/GameProcess.h"

// Steps the end-to-end flows share: a player's key press, screenshots, and
// waits on what the screen shows rather than on fixed times, so a slow build
// (sanitizers, a busy machine) only takes longer.

void pause(double seconds);

// Screens poll the keyboard once a frame, so a key is held for a few frames,
// as a finger does.
void press(GameProcess& game, const char* key);

sf::Image shoot(GameProcess& game);

// Mean brightness (0..255) of a screen area.
double brightness(const sf::Image& image, int left, int top, int width, int height);

// How much the strips just left and right of a menu button differ between
// two screenshots: the cursor's halves flank the selected button, so the
// strips change exactly when the selection arrives or leaves.
double flankChange(const sf::Image& a, const sf::Image& b, float centreX, float centreY);

// Waits until a lit menu-like screen (not the black of a fade) stays alike
// in two screenshots in a row, and returns it.
sf::Image waitForStillMenu(GameProcess& game, double timeoutSeconds = 20.0);

// Starts the game and waits for the main menu to have faded in.
bool reachMenu(GameProcess& game);

// Occurrences of `word` in `text`.
std::size_t countOf(const std::string& text, const std::string& word);

// Waits until `word` appears at least `n` times on the game's output.
bool waitForCount(GameProcess& game, const std::string& word, std::size_t n, double timeoutSeconds = 30.0);

// Waits until `word` appears on the output after the last `after`.
bool waitForAfter(GameProcess& game, const std::string& word, const std::string& after,
                  double timeoutSeconds = 30.0);
