/*
 * Runs a menu with three volume sliders and a Quit button, turning slider values into live audio
 * levels. The constructor starts from the volumes in use, lets the settings file override them,
 * and copies the finished sliders and button into vectors; input, drawing and saving then work on
 * those copies. Focus sits either on the buttons or on the sliders, and selectedIndex counts
 * within whichever has it, so the two must change together. Mouse handlers only set focus and
 * start or end drags; update moves the sliders and passes their values on.
 */
#include "screens/Audio.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <SFML/Audio/Listener.hpp>
#include <SFML/Window/Mouse.hpp>

#include "app/AppContext.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/SoundManager.h"
#include "screens/MenuMechanics.h"

// Static, so the last hovered index carries over from one Audio object to the next.
int Audio::lastHoveredIndex = -1;

namespace {

const char* const kAudioFile = "audio.json";
const sf::Vector2f kBarSize(400.f, 25.f);
const sf::Vector2f kKnobSize(50.f, 50.f);
const float kBarX = 576.f;
const float kLabelX = 384.f;
const float kSliderRows[3] = {324.f, 432.f, 540.f}; // Global, Sound, Music


} // namespace

Audio::Audio(int initialSelection)
{
    initMenuBackground(background, backgroundTexture);
    cursor.init();

    buildMenuButton(quitButton, "Quit", {960.f, 864.f});
    quitButton.setCallback([this] { saveConfig(); });
    // The vector holds a copy and clicks go to that copy, so the callback has to be set before
    // this line.
    buttons = {quitButton};

    // Live volumes run from 0 to 100, sliders from 0 to 1: a listener at 40 starts Global at 0.4.
    // These values stand when the file cannot be loaded.
    const float initial[3] = {sf::Listener::getGlobalVolume() / 100.f, soundVolume / 100.f, musicVolume / 100.f};
    Slider* built[3] = {&globalSlider, &soundSlider, &musicSlider};
    for (int i = 0; i < 3; ++i) {
        // Each slider keeps its own copies of the two images.
        sf::Texture barImage;
        sf::Texture knobImage;
        barImage.loadFromFile("assets/line.png");
        knobImage.loadFromFile("assets/button.png");
        built[i]->setup(kBarSize, barImage, {kBarX, kSliderRows[i]}, kKnobSize, knobImage, initial[i]);
    }

    Button* labels[3] = {&globalLabel, &soundLabel, &musicLabel};
    const char* names[3] = {"Global", "Sound", "Music"};
    for (int i = 0; i < 3; ++i) {
        // Puts the label at mid-height of its bar: a bar 25 high in the row at 324 gives y =
        // 336.5.
        const float y = kSliderRows[i] + built[i]->bar.getGlobalBounds().height * 0.5f;
        labels[i]->init(names[i], {kLabelX, y}, 0.5f, 34, sf::Color::White);
    }
    // Has to come after setup and before applyConfig, which indexes this vector. Later changes to
    // the three named sliders would not reach the screen.
    sliders = {globalSlider, soundSlider, musicSlider};

    Json::Value root;
    if (loadJsonFile(kAudioFile, root) == JsonLoad::Ok)
        applyConfig(root);

    selectedIndex = clampSelection(initialSelection, static_cast<int>(buttons.size()));
    updateHighlight();
}

Audio::~Audio()
{
    SoundManager::stop("Menu Music", "");
}

void Audio::applyConfig(Json::Value root)
{
    const char* keys[3] = {"global", "sound", "music"};
    for (int i = 0; i < 3; ++i) {
        Slider& s = sliders[static_cast<std::size_t>(i)];
        // The slider's present value is the fallback, at construction the live volume. The value
        // is written directly, so the knob has to be placed in a separate step.
        s.value = audioFileVolume(root, keys[i], s.value);
        s.placeKnob();
    }
}

void Audio::saveConfig()
{
    // What goes out is the volume in use, 0 to 1: a value the file could not
    // hold back (infinity would be written as 1e+9999, which no reader takes)
    // or one beyond the bar (which the next read would report) is never written.
    const auto stored = [](float value) {
        // NaN is tested first because std::clamp would let it through. 1.3 is stored as 1, -0.2
        // and NaN as 0.
        return static_cast<double>(std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f));
    };
    Json::Value root(Json::objectValue);
    root["global"] = stored(sliders[0].value);
    root["sound"] = stored(sliders[1].value);
    root["music"] = stored(sliders[2].value);
    // A failed write is reported there; the player still goes back.
    writeJsonFile(kAudioFile, root);
    std::cout << "Settings" << std::endl;
    requestScreenChange(ScreenId::Settings, 2);
}

void Audio::clearSliderSelection()
{
    for (Slider& s : sliders)
        s.selected = false;
}

// Acts on at most one direction per call, the first in the chain that answers. Only stepping down
// off the last slider returns false, and update then leaves sliders, volumes and highlight alone
// for that frame.
bool Audio::navigate()
{
    const int last = static_cast<int>(sliders.size()) - 1;
    if (!slidersFocused) {
        if (pollMenuDirection(MenuDirection::Up)) {
            slidersFocused = true;
            // Coming up from Quit, the focus enters at the nearest slider, Music (index 2).
            selectedIndex = last;
            sliders[static_cast<std::size_t>(last)].selected = true;
            playNavigationSound();
        } else if (pollMenuDirection(MenuDirection::Confirm)) {
            buttons[static_cast<std::size_t>(selectedIndex)].click();
        } else if (pollMenuDirection(MenuDirection::Back)) {
            buttons[0].click();
        }
        return true;
    }

    if (pollMenuDirection(MenuDirection::Down)) {
        if (selectedIndex >= last) {
            slidersFocused = false;
            // The index now counts buttons, of which there is one; keeping 2 would point past the
            // end of that vector.
            selectedIndex = 0;
            clearSliderSelection();
            playNavigationSound();
            return false;
        }
        ++selectedIndex;
        clearSliderSelection();
        sliders[static_cast<std::size_t>(selectedIndex)].selected = true;
        playNavigationSound();
    } else if (pollMenuDirection(MenuDirection::Up)) {
        if (selectedIndex > 0) {
            --selectedIndex;
            clearSliderSelection();
            sliders[static_cast<std::size_t>(selectedIndex)].selected = true;
            playNavigationSound();
        }
    } else if (pollMenuDirection(MenuDirection::Back)) {
        buttons[0].click();
    }
    return true;
}

void Audio::update(float)
{
    if (!navigate())
        return;

    const sf::Window* window = appContext ? appContext->window : nullptr;
    // Sliders move before their values are read, so a drag is heard in the same frame.
    for (Slider& s : sliders)
        s.update(window);

    // The audio library is handed gains it can take; the slider keeps
    // whatever the file said.
    sf::Listener::setGlobalVolume(volumeGain(sliders[0].value));
    // Kept on the 0 to 100 scale that the constructor divides by 100. Both globals are set before
    // applyVolumes runs.
    soundVolume = volumeGain(sliders[1].value);
    musicVolume = volumeGain(sliders[2].value);
    SoundManager::applyVolumes();
    updateHighlight();
}

void Audio::updateHighlight()
{
    if (!slidersFocused) {
        updateButtonHighlight(buttons, selectedIndex, cursor);
        return;
    }
    // Quit must lose its selected look here, since updateButtonHighlight is not called while a
    // slider has the focus.
    for (Button& b : buttons) {
        b.selected = false;
        b.background.setTexture(b.normalImage);
    }
    const Slider& s = sliders[static_cast<std::size_t>(selectedIndex)];
    const sf::FloatRect bounds = s.bar.getGlobalBounds();
    const sf::Vector2f barPosition = s.bar.getPosition();
    // For a bar of 400 by 25 at (576, 324) the cursor goes to about (943, 330.25), with 228.6 as
    // the last argument.
    cursor.place({barPosition.x + bounds.width / 1.09f, barPosition.y + 0.25f * bounds.height}, s.bar.getScale(),
                 bounds.width / 1.75f);
}

void Audio::draw(sf::RenderTarget& target)
{
    target.draw(background);
    for (const Slider& s : sliders) {
        target.draw(s.bar);
        target.draw(s.knob);
    }
    for (Button& b : buttons)
        b.draw(target);
    globalLabel.draw(target);
    soundLabel.draw(target);
    musicLabel.draw(target);
    drawCursorHalves(target, cursor);
    // Also covers frames in which update returned early: the new highlight is then ready for the
    // next draw.
    updateHighlight();
}

void Audio::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    const float x = static_cast<float>(event.x);
    const float y = static_cast<float>(event.y);
    // Pointing at a button takes the focus from the sliders; pointing at a slider changes no
    // focus.
    if (hitButtonIndex(buttons, x, y) >= 0) {
        clearSliderSelection();
        slidersFocused = false;
    }
    hoverButtons(buttons, x, y, selectedIndex, hovering, lastHoveredIndex);
}

void Audio::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (event.button != sf::Mouse::Left)
        return;
    clickButtonsAt(buttons, sf::Mouse::getPosition(window));
    pressSlidersAt(static_cast<float>(event.x), static_cast<float>(event.y));
}

void Audio::pressSlidersAt(float x, float y)
{
    for (Slider& s : sliders) {
        // The knob is tested before the bar it lies on, so grabbing it off centre starts a drag
        // without making the value jump.
        if (boundsContain(s.knob.getGlobalBounds(), x, y)) {
            s.dragging = true;
        } else if (boundsContain(s.bar.getGlobalBounds(), x, y)) {
            s.dragging = true;
            s.moveToPointer(x);
        }
    }
}

void Audio::mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow&)
{
    if (event.button != sf::Mouse::Left)
        return;
    // Every drag ends, wherever the pointer is, because the button may be released far from the
    // bar.
    for (Slider& s : sliders)
        s.dragging = false;
}

void Audio::keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Audio::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
