/*
 * Runs an in-game text box that types a page out byte by byte and lets Enter complete or turn it.
 * StartInfoDialog stores the page with its input tokens resolved, update moves bytes from it into
 * shownText, and keyPressed either fills in the rest or moves on. The page index, shownChars and
 * shownText describe one typing position and are reset together. init has to run first, since it
 * supplies the font that wrapping measures with and the portrait's size.
 */
#include "level/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include "app/DebugOutput.h"
#include "app/InputManager.h"
#include "app/SoundManager.h"
#include "app/TextEncoding.h"

Dialog* Dialog::current = nullptr;

namespace {

const sf::Color kPanelFill(200, 200, 200, 255);
const sf::Color kPanelOutline(128, 128, 128, 255);
constexpr float kPortraitSize = 162.0f;
constexpr float kPortraitGap = 20.0f;
const sf::Vector2f kTextInset(20.0f, 20.0f);
// The text must keep this much of the box's width free.
constexpr float kWrapMargin = 25.0f;
constexpr int kPortraitFrames = 5;

// One debugger message: the label, the length, the text and its bytes in hex.
void dumpText(const char* label, const std::string& text)
{
    std::string message = label;
    message += " (len=" + std::to_string(text.size()) + "): \"" + text + "\"\nhex: ";
    char hex[8];
    // Reading the bytes as unsigned keeps values from 0x80 up to two hex digits; a negative char
    // would be widened to eight and cut off by the buffer.
    for (unsigned char byte : text) {
        std::snprintf(hex, sizeof hex, "%x ", byte);
        message += hex;
    }
    message += "\n";
    debugOutput(message);
}

} // namespace

Dialog::~Dialog()
{
    delete portraitTexture;
}

void Dialog::init()
{
    box.setSize({960.0f, 108.0f});
    box.setPosition(480.0f, 918.0f);
    box.setFillColor(kPanelFill);
    box.setOutlineColor(kPanelOutline);
    box.setOutlineThickness(4.0f);

    portrait.setSize({kPortraitSize, kPortraitSize});
    // Right edge 20 pixels left of the box, bottoms aligned: x = 480 - 162 - 20 = 298, y = 918 +
    // 108 - 162 = 864.
    portrait.setPosition(box.getPosition().x - kPortraitSize - kPortraitGap,
                         box.getPosition().y + box.getSize().y - kPortraitSize);
    portrait.setFillColor(kPanelFill);
    portrait.setOutlineColor(kPanelOutline);
    portrait.setOutlineThickness(0.0f);

    font.loadFromFile("assets/Font.ttf");
    text.setFont(font);
    text.setCharacterSize(30);
    text.setFillColor(sf::Color::Black);
    text.setPosition(box.getPosition() + kTextInset);

    // The portrait shape keeps only a pointer to this texture, so a repeated init reloads the same
    // object instead of replacing it.
    if (!portraitTexture)
        portraitTexture = new sf::Texture();
    portraitTexture->loadFromFile("assets/Compagnion/spritesheet_portrait.png");
    const sf::Vector2u sheet = portraitTexture->getSize();
    portraitAnimation.frameRect = {0, 0, static_cast<int>(sheet.x) / kPortraitFrames, static_cast<int>(sheet.y)};
    portraitAnimation.elapsed = 0.0f;
    portraitAnimation.frameDuration = 0.1f;
    portraitAnimation.frameCount = kPortraitFrames;
    portraitAnimation.currentFrame = 0;
    portraitAnimation.loop = true;
    portraitAnimation.finished = false;
    portraitAnimation.active = true;
    portraitAnimation.paused = false;
    portrait.setTexture(portraitTexture);
    portrait.setTextureRect(portraitAnimation.frameRect);
}

void Dialog::StartInfoDialog(const std::string& page)
{
    open = true;
    pages.clear();
    dumpText("[Dialog] StartInfoDialog original", page);
    // Tokens are resolved before the page is stored, so typing, wrapping and the length checks all
    // work on the final wording.
    const std::string resolved = ResolveInputTokens(page);
    dumpText("[Dialog] StartInfoDialog resolved", resolved);
    pages.push_back(resolved);
    shownChars = 0;
    pageIndex = 0;
    shownText.clear();
    showText(shownText);

    // The box moves first because the portrait and text positions are derived from it.
    box.setSize({672.0f, 162.0f});
    box.setPosition(1200.0f, 54.0f);
    portrait.setPosition(box.getPosition().x - portrait.getSize().x - kPortraitGap,
                         box.getPosition().y + box.getSize().y - portrait.getSize().y);
    std::cout << box.getSize().x << "x" << box.getSize().y << std::endl;
    text.setPosition(box.getPosition() + kTextInset);
}

void Dialog::update(float dt)
{
    // A box emptied from outside (the companion) or turned past its last
    // page has nothing to show.
    if (!open || pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()))
        return;

    // The animation wants a sprite, but the portrait is a rectangle shape: this one is discarded
    // and the frame is copied over by hand.
    sf::Sprite frameHolder;
    portraitAnimation.update(dt, frameHolder);
    portrait.setTextureRect(portraitAnimation.frameRect);

    const std::string& page = pages[static_cast<std::size_t>(pageIndex)];
    typingTimer += dt;
    // At speed 30 a byte is due after about 0.033 s. The timer restarts from zero, so with dt =
    // 0.02 one appears on every second update.
    if (typingTimer < 1.0f / typingSpeed || shownChars >= static_cast<int>(page.size()))
        return;
    SoundManager::play("dialog_sound" + std::to_string(std::rand() % 3 + 1), ".wav", true);
    shownText += page[static_cast<std::size_t>(shownChars)];
    showText(shownText);
    if (text.getLocalBounds().width > box.getSize().x - kWrapMargin) {
        const std::size_t blank = shownText.rfind(' ');
        if (blank != std::string::npos) {
            // Overwriting the blank, not inserting a break, moves the unfinished word down and
            // keeps shownText at one byte per typed page byte.
            shownText[blank] = '\n';
            showText(shownText);
        }
    }
    ++shownChars;
    typingTimer = 0.0f;
}

void Dialog::keyPressed(const sf::Event::KeyEvent& event)
{
    if (!open || event.code != sf::Keyboard::Enter)
        return;
    if (pageIndex >= 0 && pageIndex < static_cast<int>(pages.size())) {
        const std::string& page = pages[static_cast<std::size_t>(pageIndex)];
        if (shownChars < static_cast<int>(page.size())) {
            // wrapText inserts breaks, so shownText may outgrow the page; shownChars is therefore
            // set from the page's length, which marks it as complete.
            shownText = wrapText(page);
            shownChars = static_cast<int>(page.size());
            showText(shownText);
            return;
        }
    }
    ++pageIndex;
    shownChars = 0;
    shownText.clear();
    showText(shownText);
    if (pageIndex >= static_cast<int>(pages.size())) {
        open = false;
        pages.clear();
    }
}

// Measures by putting each trial string into the visible text object, so the caller must show the
// final string afterwards.
std::string Dialog::wrapText(const std::string& page)
{
    std::string result;
    std::string word;
    for (char byte : page) {
        word += byte;
        if (byte != ' ')
            continue;
        showText(result + word);
        // The width is that of the widest line; in the 672 pixel box a word goes to a new line
        // once this passes 647.
        if (text.getLocalBounds().width > box.getSize().x - kWrapMargin)
            result += '\n';
        result += word;
        word.clear();
    }
    // The last word runs past the edge as easily as any other ("across."
    // of "...then ride it across." does); a break before a page's only word
    // would gain nothing.
    showText(result + word);
    if (!result.empty() && !word.empty() && text.getLocalBounds().width > box.getSize().x - kWrapMargin)
        result += '\n';
    result += word;
    return result;
}

void Dialog::draw(sf::RenderTarget& target)
{
    if (!open)
        return;
    target.draw(box);
    target.draw(portrait);
    target.draw(text);
}

void Dialog::showText(const std::string& bytes)
{
    text.setString(fromWindows1252(bytes));
}
