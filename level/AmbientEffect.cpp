#include "level/AmbientEffect.h"

#include <cmath>
#include <string>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/Random.h"
#include "level/MapTransition.h"

namespace {

constexpr float kPixelsPerMeter = 64.0f;
// The band around the view in which particles live, on each axis.
constexpr float kBandMargin = 600.0f;
constexpr float kLayerScaleStep = 0.15f;

const char* const kFirstLevel = "assets/map/map4.json";
const char* const kSecondLevel = "assets/map/airLVL.json";

const char* const kDustPaths[5] = {"assets/Effect/Dust_1.png", "assets/Effect/Dust_2-1.png",
                                   "assets/Effect/Dust_3-2.png", "assets/Effect/Dust_4-3.png",
                                   "assets/Effect/Dust_4-4.png"};

void centreOrigin(sf::Sprite& sprite, const sf::Texture& texture)
{
    sprite.setTexture(texture, true);
    sprite.setOrigin(texture.getSize().x / 2.0f, texture.getSize().y / 2.0f);
}

} // namespace

void AmbientEffect::loadForLevel(sf::Vector2f viewSize)
{
    const std::string& path = MapTransition::instance().path;
    if (path == kFirstLevel) {
        for (int i = 0; i < 5; ++i)
            dustTextures[i].loadFromFile(kDustPaths[i]);
        baseScale = 0.5f;
        density = 10;
    } else if (path == kSecondLevel) {
        for (int i = 0; i < 4; ++i)
            leafTextures[i].loadFromFile("assets/Effect/leaf" + std::to_string(i + 1) + ".png");
        baseScale = 1.0f;
        density = 5;
    }

    particles.clear();
    // The view's top-left corner in world pixels.
    const b2Vec2 camera = appContext ? appContext->cameraOffset : b2Vec2{0.0f, 0.0f};
    const sf::Vector2f centre(camera.x * kPixelsPerMeter, -camera.y * kPixelsPerMeter);
    for (int layer = 0; layer < layerCount; ++layer) {
        const int count = (layer + 1) * density * 3;
        for (int n = 0; n < count; ++n) {
            AmbientParticle p;
            p.layer = layer;
            p.scale = baseScale - kLayerScaleStep * static_cast<float>(layer);
            spawnParticle(p, centre, viewSize);
            particles.push_back(p);
        }
    }
}

void AmbientEffect::spawnParticle(AmbientParticle& p, sf::Vector2f centre, sf::Vector2f viewSize)
{
    const std::string& path = MapTransition::instance().path;
    if (path == kFirstLevel)
        centreOrigin(p.sprite, dustTextures[randomIndex(4)]);
    else if (path == kSecondLevel)
        centreOrigin(p.sprite, leafTextures[randomIndex(3)]);

    const float s = p.scale;
    p.sprite.setScale(s, s);
    p.sprite.setRotation(randomFloat(0.0f, 360.0f));
    p.fallSpeed = randomFloat(50.0f, 100.0f) * s;
    p.swayFrequency = randomFloat(1.0f, 3.0f);
    p.swayAmplitude = randomFloat(20.0f, 60.0f) * s;
    p.phase = randomFloat(0.0f, 100.0f);
    p.spin = randomFloat(-45.0f, 45.0f);
    const float halfW = (viewSize.x + kBandMargin) / 2.0f, halfH = (viewSize.y + kBandMargin) / 2.0f;
    const float x = centre.x + randomFloat(-halfW, halfW);
    const float y = centre.y + randomFloat(-halfH, halfH);
    p.position = {x, y};
}

void AmbientEffect::update(float dt, sf::Vector2f viewSize, sf::Vector2f camera)
{
    const float W = viewSize.x + kBandMargin, H = viewSize.y + kBandMargin;
    const float L = camera.x * kPixelsPerMeter, T = -camera.y * kPixelsPerMeter;
    for (AmbientParticle& p : particles) {
        p.position.y += p.fallSpeed * dt;
        p.position.x += std::sin(p.phase) * p.swayAmplitude * dt;
        p.phase += p.swayFrequency * dt;
        p.sprite.rotate(p.spin * dt);

        if (p.position.x - L > W / 2.0f)
            p.position.x -= W;
        else if (p.position.x - L < -W / 2.0f)
            p.position.x += W;

        if (p.position.y - T > H / 2.0f)
            spawnParticle(p, {p.position.x, T - H / 2.0f}, viewSize);
        else if (p.position.y - T < -H / 2.0f)
            p.position.y += H;
    }
}

void AmbientEffect::draw(sf::RenderTarget& target, sf::Vector2f camera)
{
    const float W = static_cast<float>(target.getSize().x), H = static_cast<float>(target.getSize().y);
    // Motes that would show over a foreground tree's area are hidden wherever
    // the heroine is. A mote is drawn half a target away from its own position,
    // so the place tested is the world point it shows at, not where it is.
    const std::vector<AnimatedSprite::TreeArea> trees =
        AnimatedSprite::treeAreas ? AnimatedSprite::treeAreas() : std::vector<AnimatedSprite::TreeArea>();
    for (int layer = layerCount - 1; layer >= 0; --layer) {
        for (const AmbientParticle& p : particles) {
            if (p.layer != layer)
                continue;
            const float mx = (p.position.x + W / 2.0f) / kPixelsPerMeter;
            const float my = -(p.position.y + H / 2.0f) / kPixelsPerMeter;
            bool hidden = false;
            for (const AnimatedSprite::TreeArea& a : trees) {
                if (std::fabs(mx - a.centre.x) < a.size.x / 2.0f && std::fabs(my - a.centre.y) < a.size.y / 2.0f) {
                    hidden = true;
                    break;
                }
            }
            if (hidden)
                continue;
            sf::Sprite sprite = p.sprite;
            sprite.setPosition(p.position.x - camera.x * kPixelsPerMeter + W / 2.0f,
                               p.position.y + camera.y * kPixelsPerMeter + H / 2.0f);
            target.draw(sprite);
        }
    }
}
