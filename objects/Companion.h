#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include "app/physics/PhysicsApi.h"
#include "level/MapRecords.h"
#include "level/ParticleSystem.h"

class AnimatedSprite;
class Light;

// The heroine's floating guide: it bobs behind and above her, glows with three
// lights, leaves a particle trail, and flies to the companion zone she enters
// to show its hint in the dialog box. A singleton made on first use, not an
// entity. Positions in metres with y up unless said otherwise; lights and
// particles in world pixels, y down.
class Companion {
public:
    // The companion, created when there is none. Use it inside play only.
    static Companion* instance();
    // The companion if one exists, else null; never creates one (drawing and
    // teardown code).
    static Companion* existing();

    Companion();
    ~Companion();
    Companion(const Companion&) = delete;
    Companion& operator=(const Companion&) = delete;

    void update(float dt);
    void buildVisual();
    void loadZones();
    bool isPlayerInZone(const MapRect& zone) const;

    AnimatedSprite* sprite = nullptr;     // its body is the companion's body
    b2Vec2 followOffset = {-1.0f, 2.0f};  // rest point relative to the heroine
    bool travelling = false;
    b2Vec2 target = {0.0f, 0.0f};
    float followRate = 6.0f;              // per second
    float flySpeed = 13.5f;               // m/s
    float arriveDistance = 0.25f;
    std::vector<MapRect> zones;
    int currentZone = -1;
    ParticleSystem particles;
    sf::Vector2f scale = {0.5f, 0.5f};
    Light* glowLight = nullptr;           // owned
    sf::Color glowColor = sf::Color(64, 224, 208, 255);
    float glowRadius = 120.0f;            // pixels
    float glowIntensity = 0.5f;
    Light* leftEyeLight = nullptr;        // owned
    Light* rightEyeLight = nullptr;       // owned
    sf::Color eyeColor = sf::Color(148, 0, 211, 255);
    float eyeRadius = 18.0f;              // pixels
    float eyeIntensity = 1.0f;

    // Seconds of following, shared by every companion the program makes.
    static float bobClock;

private:
    // The zone's hint with its section signs unified and its tokens resolved,
    // shown in the play screen's dialog box.
    void showZoneText(const std::string& text);
    void placeBody(b2Vec2 position);
    void updateLightsAndTrail(float dt);
};
