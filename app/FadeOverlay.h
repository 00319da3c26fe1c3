#pragma once

#include <cstdint>

#include <SFML/Graphics/RectangleShape.hpp>

enum class FadePhase : std::int32_t {
    None = 0,    // no fade; the overlay is not drawn
    FadeOut = 1, // alpha rises, then holds at 255
    Black = 2,   // held black until a screen switch or a level change moves on
    FadeIn = 3,  // alpha falls
};

// The black rectangle that hides every screen change and level change. It is
// drawn into the scene, over the current screen, whenever a fade runs.
class FadeOverlay {
public:
    sf::RectangleShape rectangle;
    FadePhase phase = FadePhase::None;
    float elapsed = 0.f;  // seconds since the phase started
    float duration = 1.f; // seconds of one fade; every start sets 0.5

    // The one overlay, created (covering nothing) when nobody made it yet.
    static FadeOverlay& instance();

    void startFadeOut();
    void startFadeIn();
    // Once per frame with the capped frame time.
    void step(float dt);
};

extern FadeOverlay* fadeOverlay;
