/*
 * Drives the game from outside through key events and judges it by full-screen screenshots and its
 * captured output. Waiting for a menu means taking shots in a row and comparing neighbours by
 * brightness and by the strips beside the buttons. The output waits read the whole text again on
 * each poll until a steady-clock deadline. Pixel positions assume a 1920x1080 screen.
 */
#include "tests/e2e/FlowSteps.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

void pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

void press(GameProcess& game, const char* key)
{
    game.keyDown(key);
    pause(0.25);
    game.keyUp(key);
    pause(0.35);
}

sf::Image shoot(GameProcess& game)
{
    sf::Image shot;
    // A failed shot is recorded without ending the test, and the image is still returned; the two
    // measuring functions below answer an undersized one with fixed values.
    EXPECT_TRUE(game.screenshot(shot));
    EXPECT_EQ(shot.getSize().x, 1920u);
    return shot;
}

double brightness(const sf::Image& image, int left, int top, int width, int height)
{
    // An undersized shot counts as black, so it never passes for a lit menu. The rectangle itself
    // isn't checked and has to lie inside the image.
    if (image.getSize().x < 1920 || image.getSize().y < 1080)
        return 0.0;
    double sum = 0.0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            sum += c.r + c.g + c.b;
        }
    return sum / (3.0 * width * height);
}

double flankChange(const sf::Image& a, const sf::Image& b, float centreX, float centreY)
{
    // 255 is the largest change possible, so shots that can't be compared never look still.
    if (a.getSize() != b.getSize() || a.getSize().x < 1920)
        return 255.0;
    double change = 0.0;
    const int top = static_cast<int>(centreY) - 40;
    // Offsets of the two 70-pixel strips from the centre. For centreX 326.4 they cover columns 56
    // to 125 and 526 to 595.
    for (int side : {-270, 200}) {
        const int left = static_cast<int>(centreX) + side;
        for (int y = top; y < top + 60; ++y)
            for (int x = left; x < left + 70; ++x) {
                const sf::Color p = a.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                const sf::Color q = b.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                change += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
    }
    return change / (2 * 60 * 70 * 3);
}

sf::Image waitForStillMenu(GameProcess& game, double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    sf::Image previous = shoot(game);
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(timeoutSeconds)) {
        pause(0.3);
        sf::Image next = shoot(game);
        // The menus' sky is never dark; a fade's black hold is still too.
        const bool lit = brightness(next, 0, 0, 1920, 200) > 40.0;
        // Three button positions are watched, and all must be still: a cursor moving at any one of
        // them changes its strips.
        const bool still = flankChange(previous, next, 960.f, 540.f) < 0.5
                           && flankChange(previous, next, 326.4f, 820.8f) < 0.5
                           && flankChange(previous, next, 1536.f, 820.8f) < 0.5;
        if (lit && still)
            return next;
        previous = next;
    }
    ADD_FAILURE() << "the screen never settled on a menu";
    return previous;
}

bool reachMenu(GameProcess& game)
{
    if (!game.start() || !game.waitForWindow(30.0))
        return false;
    if (!game.waitForOutput("Menu\n", 30.0))
        return false;
    pause(1.0);
    waitForStillMenu(game);
    return true;
}

std::size_t countOf(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    // Each search resumes behind the last match, so overlaps don't count: "aa" occurs twice in
    // "aaaa". The word must not be empty, or the search would not advance.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

bool waitForCount(GameProcess& game, const std::string& word, std::size_t n, double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    // Counts from the start of the game's output, not from this call, so n has to include earlier
    // occurrences.
    while (countOf(game.output(), word) < n) {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(timeoutSeconds))
            return false;
        pause(0.1);
    }
    return true;
}

bool waitForAfter(GameProcess& game, const std::string& word, const std::string& after, double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const std::string out = game.output();
        // Looked up afresh on each poll: if `after` is printed again meanwhile, the word has to
        // follow the newer one.
        const std::size_t mark = out.rfind(after);
        if (mark != std::string::npos && out.find(word, mark + after.size()) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(timeoutSeconds))
            return false;
        pause(0.1);
    }
}
