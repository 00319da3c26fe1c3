/*
 * Runs the alpha of a black rectangle through phases: a start call resets the clock, and step
 * moves the alpha with the frame time until the phase ends. A fade-out ends in Black, where step
 * leaves the alpha alone; a fade-in ends in None.
 */
#include "app/FadeOverlay.h"

#include <algorithm>

namespace {

// The fade-out keeps the screen black this long before the phase turns
// Black, whatever the fade's duration.
const float kBlackHold = 0.5f;
const float kFadeDuration = 0.5f;

} // namespace

FadeOverlay* fadeOverlay = nullptr;

FadeOverlay& FadeOverlay::instance()
{
    if (!fadeOverlay) {
        fadeOverlay = new FadeOverlay();
        fadeOverlay->rectangle.setSize({0.f, 0.f});
        fadeOverlay->rectangle.setFillColor(sf::Color(0, 0, 0, 0));
    }
    return *fadeOverlay;
}

void FadeOverlay::startFadeOut()
{
    duration = kFadeDuration;
    phase = FadePhase::FadeOut;
    elapsed = 0.f;
}

void FadeOverlay::startFadeIn()
{
    duration = kFadeDuration;
    phase = FadePhase::FadeIn;
    elapsed = 0.f;
}

void FadeOverlay::step(float dt)
{
    if (phase == FadePhase::None)
        return;
    elapsed += dt;
    const float t = std::min(1.f, elapsed / duration);
    sf::Color colour = rectangle.getFillColor();
    if (phase == FadePhase::FadeOut) {
        colour.a = static_cast<sf::Uint8>(t * 255.f);
        // With a duration of 0.5 the alpha is full at 0.5 s, and Black follows once more than 1.0
        // s have passed.
        if (t >= 1.f && elapsed > duration + kBlackHold)
            phase = FadePhase::Black;
    } else if (phase == FadePhase::FadeIn) {
        colour.a = static_cast<sf::Uint8>((1.f - t) * 255.f);
        if (t >= 1.f)
            phase = FadePhase::None;
    }
    colour.r = colour.g = colour.b = 0;
    rectangle.setFillColor(colour);
}
