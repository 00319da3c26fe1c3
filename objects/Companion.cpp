/*
 * Moves a floating guide that trails the heroine and flies to the hint zone she enters. Each
 * update finds her zone, then runs one of two modes: following, with a bob around a rest point, or
 * travelling to a fixed target until she has left all zones. Both modes place the body directly,
 * and the lights and particle trail are then set from the new position. Zones come from the loaded
 * map, and a zone's text goes through section sign clean-up and token resolution before the dialog
 * shows it.
 */
#include "objects/Companion.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Time.hpp>

#include "app/AnimatedSprite.h"
#include "app/FrameProbe.h"
#include "app/InputManager.h"
#include "app/PhysicsBody.h"
#include "level/Dialog.h"
#include "level/Light.h"
#include "level/Map.h"
#include "objects/Entities.h"
#include "objects/Player.h"

// Not reset when a companion is destroyed, so the next one carries on the bob at the same phase.
float Companion::bobClock = 0.0f;

namespace {

constexpr float kPixelsPerMeter = 64.0f;
constexpr int kFrameCount = 5;
constexpr float kFrameDuration = 0.1f;
constexpr float kBobAmplitude = 0.2f;  // metres
constexpr float kEyeSpreadX = 0.38f;   // of the scaled frame
constexpr float kEyeDropY = 0.52f;
constexpr float kTrailDrop = 30.5f;    // pixels below the body
constexpr float kStillDistance = 0.0001f;

Companion* singleton = nullptr;

b2Vec2 bodyPosition(const PhysicsBody* body)
{
    return body ? b2Body_GetPosition(body->bodyId) : b2Vec2{0.0f, 0.0f};
}

// Creates the heroine when there is none, as every user of her does in play.
b2Vec2 playerPosition()
{
    return bodyPosition(Player::instance()->body);
}

// Zones are in pixels with y down, hence the division and the minus sign. A zone at (128, 64) of
// 64 x 64 pixels has its centre at (2.5, -1.5) metres.
b2Vec2 zoneCentre(const MapRect& zone)
{
    return {(zone.x + zone.width / 2.0f) / kPixelsPerMeter, -(zone.y + zone.height / 2.0f) / kPixelsPerMeter};
}

// Maps write the section sign in several spellings; the token reader knows
// only the Windows-1252 byte.
std::string unifySectionSigns(std::string text)
{
    // The spellings with a backslash come before the bare ones. The other way round, the bare form
    // would match inside the longer one and leave its backslash in the text.
    const char* const spellings[] = {"\\u00A7", "\\u00a7", "u00A7", "u00a7", "\\xA7"};
    const std::string sign(1, static_cast<char>(0xA7));
    for (const char* spelling : spellings) {
        const std::string from(spelling);
        std::size_t at = 0;
        while ((at = text.find(from, at)) != std::string::npos) {
            text.replace(at, from.size(), sign);
            at += sign.size();
        }
    }
    return text;
}

} // namespace

Companion* Companion::instance()
{
    // The constructor stores the new object in singleton, so the result of new needs no assignment
    // here.
    if (!singleton)
        new Companion();
    return singleton;
}

Companion* Companion::existing()
{
    return singleton;
}

Companion::Companion()
{
    // Set before anything is built, so a call to instance() during construction finds this object
    // instead of making a second one.
    singleton = this;
    buildVisual();
    loadZones();
    glowLight = new Light();
    glowLight->setColor(glowColor);
    glowLight->setRadius(glowRadius);
    glowLight->setIntensity(glowIntensity);
    leftEyeLight = new Light();
    rightEyeLight = new Light();
    for (Light* eye : {leftEyeLight, rightEyeLight}) {
        eye->setColor(eyeColor);
        eye->setRadius(eyeRadius);
        eye->setIntensity(eyeIntensity);
    }
}

Companion::~Companion()
{
    if (singleton == this)
        singleton = nullptr;
    // The body stays: the level teardown that follows destroys every body.
    if (sprite)
        sprite->destroy();
    sprite = nullptr;
    delete glowLight;
    delete leftEyeLight;
    delete rightEyeLight;
    glowLight = leftEyeLight = rightEyeLight = nullptr;
}

// Joins the five frame images into one horizontal strip and plays it as a looping animation. If an
// image or the strip cannot be loaded, a single still picture stands in, and the body, scale and
// tag are set up the same way for both.
void Companion::buildVisual()
{
    const b2Vec2 start = playerPosition();

    const FrameProbe::Scope loading(FrameProbe::Stage::Textures);
    sf::Image frames[kFrameCount];
    bool loaded = true;
    for (int j = 0; j < kFrameCount && loaded; ++j) {
        const std::string path = "assets/Compagnion/" + std::to_string(j) + ".png";
        if (!frames[j].loadFromFile(path)) {
            std::cerr << "[Companion] Impossible de charger : " << path << " (fallback à lifeDrop)" << std::endl;
            loaded = false;
        }
    }

    sf::Texture combined;
    unsigned W = 0, H = 0;
    if (loaded) {
        // The largest width and height become the cell size, so images of unequal size still line
        // up. With W = 64, frame 3 starts at x = 192; smaller images keep a transparent margin at
        // the right and bottom.
        for (const sf::Image& frame : frames) {
            W = std::max(W, frame.getSize().x);
            H = std::max(H, frame.getSize().y);
        }
        sf::Image strip;
        strip.create(W * kFrameCount, H, sf::Color::Transparent);
        for (int j = 0; j < kFrameCount; ++j)
            strip.copy(frames[j], static_cast<unsigned>(j) * W, 0, sf::IntRect(), true);
        if (!combined.loadFromImage(strip)) {
            std::cerr << "[Companion] Échec de création de la texture combinée (fallback à lifeDrop)" << std::endl;
            loaded = false;
        }
    }

    if (loaded) {
        sprite = new AnimatedSprite("assets/Compagnion/0.png", true, "");
        sprite->SetNewTexture(&combined, {1.0f, 1.0f});
        Animation& a = sprite->animation;
        a.frameRect = {0, 0, static_cast<int>(W), static_cast<int>(H)};
        a.elapsed = 0.0f;
        a.frameDuration = kFrameDuration;
        a.frameCount = kFrameCount;
        a.currentFrame = 0;
        a.loop = true;
        a.finished = false;
        a.active = true;
        a.paused = false;
        sprite->originDirty = true;
        sprite->sprite.setTextureRect(a.frameRect);
    } else {
        sprite = new AnimatedSprite("assets/lifeDrop.png", true, "");
    }

    // A kinematic body ignores gravity and forces, so the companion stays where placeBody puts it.
    auto* body = new PhysicsBody(b2_kinematicBody, start, ShapeKind::Box, {1.0f, 1.0f}, true);
    sprite->body = body;
    sprite->setScale(scale);
    sprite->setMaterial("default", true);
    setShapeTag(body->shapeId, ShapeTags::Companion);
}

// Both spellings of the type are accepted. Their order matters where zones overlap, because update
// takes the first match.
void Companion::loadZones()
{
    zones.clear();
    if (!Map::loaded)
        return;
    for (const MapRect& r : Map::getRectsByType("CompagnionPoint"))
        zones.push_back(r);
    for (const MapRect& r : Map::getRectsByType("CompanionPoint"))
        zones.push_back(r);
}

bool Companion::isPlayerInZone(const MapRect& zone) const
{
    const b2Vec2 p = playerPosition();
    // A positive range, in pixels, makes the zone a circle around its centre: 128 means within 2
    // m. Otherwise the rectangle counts, and negating y swaps its edges, so y = 64 with height 64
    // spans -2 to -1 m.
    if (zone.range > 0.0f) {
        const b2Vec2 c = zoneCentre(zone);
        return std::hypot(p.x - c.x, p.y - c.y) <= zone.range / kPixelsPerMeter;
    }
    return p.x >= zone.x / kPixelsPerMeter && p.x <= (zone.x + zone.width) / kPixelsPerMeter &&
           p.y >= -(zone.y + zone.height) / kPixelsPerMeter && p.y <= -zone.y / kPixelsPerMeter;
}

void Companion::update(float dt)
{
    // A body destroyed from outside leaves nothing to move.
    if (!sprite || !sprite->body)
        return;
    const b2Vec2 player = playerPosition();
    // Covers a companion made before the map was loaded. On a map without such zones the search
    // repeats at each update.
    if (Map::loaded && zones.empty())
        loadZones();

    int zoneIndex = -1;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (isPlayerInZone(zones[i])) {
            zoneIndex = static_cast<int>(i);
            break;
        }
    }

    const b2Vec2 position = bodyPosition(sprite->body);
    if (travelling) {
        if (zoneIndex == -1) {
            travelling = false;
            // Leaving the zones also closes the hint; clearing the pages drops what was still
            // unread.
            if (Dialog::current && Dialog::current->open) {
                Dialog::current->open = false;
                Dialog::current->pages.clear();
            }
            currentZone = -1;
        } else {
            // The companion stays at the zone it flew to, whichever zone the
            // heroine is in now.
            const b2Vec2 toTarget = {target.x - position.x, target.y - position.y};
            const float d = std::hypot(toTarget.x, toTarget.y);
            if (d <= arriveDistance) {
                placeBody(target);
            } else {
                // step is the fraction of the remaining way covered in this update. At 60 updates
                // a second the companion moves 0.225 m, less than arriveDistance, and then snaps
                // to the target. The distance test keeps the division away from zero.
                const float step = d > kStillDistance ? flySpeed * dt / d : 0.0f;
                placeBody({position.x + toTarget.x * step, position.y + toTarget.y * step});
            }
        }
    } else {
        // The flight begins with the next update; this one still makes a following step.
        // Remembering the zone in currentZone keeps its text from being shown again.
        if (zoneIndex != -1 && currentZone == -1) {
            const MapRect& zone = zones[static_cast<std::size_t>(zoneIndex)];
            target = zoneCentre(zone);
            travelling = true;
            currentZone = zoneIndex;
            if (!zone.text.empty())
                showZoneText(zone.text);
        }
        bobClock += dt;
        const float T = bobClock;
        // The vertical sine runs twice as fast as the horizontal one, so the rest point draws a
        // figure of eight about every 3.1 seconds.
        const b2Vec2 rest = {player.x + followOffset.x + kBobAmplitude * std::sin(2.0f * T),
                             player.y + followOffset.y + kBobAmplitude * std::sin(4.0f * T)};
        // Exponential easing makes the approach independent of the frame rate: two half steps
        // close the same gap as one whole step. With followRate 6 and dt 1/60, k is about 0.095.
        const float k = 1.0f - std::exp(-followRate * dt);
        placeBody({position.x + (rest.x - position.x) * k, position.y + (rest.y - position.y) * k});
        if (zoneIndex == -1)
            currentZone = -1;
    }

    updateLightsAndTrail(dt);
}

void Companion::showZoneText(const std::string& text)
{
    // The signs must be unified first, because the token reader recognises just the single-byte
    // form.
    const std::string resolved = ResolveInputTokens(unifySectionSigns(text));
    if (Dialog::current)
        Dialog::current->StartInfoDialog(resolved);
}

void Companion::placeBody(b2Vec2 position)
{
    b2Body_SetTransform(sprite->body->bodyId, position, b2Rot_identity);
}

// Converts the body position to pixels with y down. Colours, radii and intensities are written
// again at each call, so a change to the public fields shows at once.
void Companion::updateLightsAndTrail(float dt)
{
    const b2Vec2 x = bodyPosition(sprite->body);
    const sf::Vector2f P(x.x * kPixelsPerMeter, -x.y * kPixelsPerMeter);
    if (glowLight) {
        glowLight->setPosition(P.x, P.y);
        glowLight->setColor(glowColor);
        glowLight->setRadius(glowRadius);
        glowLight->setIntensity(glowIntensity);
    }
    if (leftEyeLight || rightEyeLight) {
        const sf::FloatRect bounds = sprite->sprite.getGlobalBounds();
        const float ox = bounds.width / sprite->bodySizeDivisor.x * scale.x * kEyeSpreadX;
        const float oy = bounds.height / sprite->bodySizeDivisor.y * scale.y * kEyeDropY;
        for (Light* eye : {leftEyeLight, rightEyeLight}) {
            if (!eye)
                continue;
            // The eyes sit mirrored around the body centre, and adding oy lowers them because
            // pixel y grows downward.
            eye->setPosition(eye == leftEyeLight ? P.x - ox : P.x + ox, P.y + oy);
            eye->setColor(eyeColor);
            eye->setRadius(eyeRadius);
            eye->setIntensity(eyeIntensity);
        }
    }
    const b2Vec2 v = b2Body_GetLinearVelocity(sprite->body->bodyId);
    particles.emitCompanionTrail({P.x, P.y + kTrailDrop}, {v.x * kPixelsPerMeter, v.y * kPixelsPerMeter});
    particles.update(sf::seconds(dt));
}
