/*
 * Fills a band around the view with drifting sprites and draws them in depth order. loadForLevel
 * picks the pictures by the MapTransition path, packs them into one atlas and scatters the
 * particles; update then moves them and brings back those that leave the band, and draw puts them
 * out. Each particle's sprite keeps pointing at its own texture, and draw uses that pointer to
 * look up the picture's place in the atlas. Positions are in world pixels with y down, while the
 * camera comes in metres with y up, hence the sign changes on y.
 */
#include "level/AmbientEffect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <SFML/Graphics/Image.hpp>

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

// Loads a picture into texture, keeping the decoded pixels for the atlas.
void loadPicture(sf::Texture& texture, const std::string& path,
                 std::vector<std::pair<const sf::Texture*, sf::Image>>& pictures)
{
    // A picture that fails to load is left out of the list and so out of the atlas.
    sf::Image image;
    if (!image.loadFromFile(path) || !texture.loadFromImage(image))
        return;
    pictures.emplace_back(&texture, std::move(image));
}

// The quad of a sprite as the graphics library draws it: its corners moved
// by its transform, as two triangles over the same diagonal as its strip.
void appendQuad(sf::VertexArray& out, const sf::Sprite& sprite, sf::Vector2f atlasPlace)
{
    // The corners are already moved by the sprite's transform, so the batch is drawn without one.
    // Texture coordinates are in atlas pixels: a 16 pixel wide picture placed at x = 1 spans 1 to
    // 17.
    const sf::IntRect rect = sprite.getTextureRect();
    const float w = static_cast<float>(std::abs(rect.width)), h = static_cast<float>(std::abs(rect.height));
    const float u0 = atlasPlace.x + rect.left, u1 = u0 + rect.width;
    const float v0 = atlasPlace.y + rect.top, v1 = v0 + rect.height;
    const sf::Transform& t = sprite.getTransform();
    const sf::Color c = sprite.getColor();
    const sf::Vertex corner[4] = {sf::Vertex(t.transformPoint(0.0f, 0.0f), c, {u0, v0}),
                                  sf::Vertex(t.transformPoint(0.0f, h), c, {u0, v1}),
                                  sf::Vertex(t.transformPoint(w, 0.0f), c, {u1, v0}),
                                  sf::Vertex(t.transformPoint(w, h), c, {u1, v1})};
    for (int i : {0, 1, 2, 1, 2, 3})
        out.append(corner[i]);
}

} // namespace

void AmbientEffect::loadForLevel(sf::Vector2f viewSize)
{
    const std::string& path = MapTransition::instance().path;
    std::vector<std::pair<const sf::Texture*, sf::Image>> pictures;
    // On any other path nothing is loaded, and baseScale and density keep their values.
    if (path == kFirstLevel) {
        for (int i = 0; i < 5; ++i)
            loadPicture(dustTextures[i], kDustPaths[i], pictures);
        baseScale = 0.5f;
        density = 10;
    } else if (path == kSecondLevel) {
        for (int i = 0; i < 4; ++i)
            loadPicture(leafTextures[i], "assets/Effect/leaf" + std::to_string(i + 1) + ".png", pictures);
        baseScale = 1.0f;
        density = 5;
    }
    buildAtlas(pictures);

    particles.clear();
    // The view's top-left corner in world pixels.
    const b2Vec2 camera = appContext ? appContext->cameraOffset : b2Vec2{0.0f, 0.0f};
    // This is the view's corner, not its middle; draw adds half the target to each mote, which
    // brings the band's middle to the screen's.
    const sf::Vector2f centre(camera.x * kPixelsPerMeter, -camera.y * kPixelsPerMeter);
    for (int layer = 0; layer < layerCount; ++layer) {
        // Layers further back hold more: with a density of 10, layers 0 to 4 get 30, 60, 90, 120
        // and 150 motes.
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

void AmbientEffect::buildAtlas(const std::vector<std::pair<const sf::Texture*, sf::Image>>& pictures)
{
    // Emptied before the early return, so that no place from an earlier level survives.
    atlasPlaces.clear();
    unsigned width = 0, height = 0;
    for (const auto& picture : pictures) {
        width += picture.second.getSize().x + 2;
        height = std::max(height, picture.second.getSize().y + 2);
    }
    if (width == 0)
        return;
    sf::Image sheet;
    sheet.create(width, height, sf::Color::Transparent);
    unsigned x = 0;
    for (const auto& [texture, image] : pictures) {
        const sf::Vector2u size = image.getSize();
        // The picture one pixel in, then its border pixels copied outwards,
        // corners included: a texel looked up just past an edge is the
        // edge's, as it is for the picture on its own.
        for (unsigned py = 0; py < size.y + 2; ++py) {
            // Raising to 1 before subtracting keeps the unsigned value from wrapping. For a height
            // of 4, py 0 to 5 reads rows 0, 0, 1, 2, 3, 3.
            const unsigned sy = std::min(std::max(py, 1u) - 1, size.y - 1);
            for (unsigned px = 0; px < size.x + 2; ++px) {
                const unsigned sx = std::min(std::max(px, 1u) - 1, size.x - 1);
                sheet.setPixel(x + px, py, image.getPixel(sx, sy));
            }
        }
        // The place is the picture's own corner, inside the copied border.
        atlasPlaces.emplace_back(texture, sf::Vector2f(static_cast<float>(x + 1), 1.0f));
        x += size.x + 2;
    }
    atlas.loadFromImage(sheet);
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
    // Fall and sway shrink with the scale, so small motes drift slowly and seem further off: at
    // 0.4 a mote falls 20 to 40 pixels a second.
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
        // The sine sets the sideways speed, not the place, so the swing to each side is
        // swayAmplitude / swayFrequency: 60 and 3 give 20 pixels.
        p.position.x += std::sin(p.phase) * p.swayAmplitude * dt;
        p.phase += p.swayFrequency * dt;
        p.sprite.rotate(p.spin * dt);

        // A wrap shifts by the full band width: with a 1920 pixel view W is 2520, and a mote 1261
        // right of L reappears 1259 left of it.
        if (p.position.x - L > W / 2.0f)
            p.position.x -= W;
        else if (p.position.x - L < -W / 2.0f)
            p.position.x += W;

        // Re-spawning scatters the mote up to half a band either way around the upper edge, so its
        // y falls between T - H and T. One still above the band at the next update is moved down
        // by H.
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
    batch.clear();
    auto flush = [&] {
        if (batch.getVertexCount() == 0)
            return;
        target.draw(batch, sf::RenderStates(&atlas));
        batch.clear();
    };
    // Layers go from back to front in one batch, since later triangles in it paint over earlier
    // ones.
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
            // A copy, so that the screen position does not overwrite the particle's own sprite.
            sf::Sprite sprite = p.sprite;
            sprite.setPosition(p.position.x - camera.x * kPixelsPerMeter + W / 2.0f,
                               p.position.y + camera.y * kPixelsPerMeter + H / 2.0f);
            const auto place = std::find_if(atlasPlaces.begin(), atlasPlaces.end(),
                                            [&](const auto& entry) { return entry.first == sprite.getTexture(); });
            if (place != atlasPlaces.end()) {
                appendQuad(batch, sprite, place->second);
                continue;
            }
            // A picture the atlas does not hold goes on its own, in its turn.
            flush();
            target.draw(sprite);
        }
    }
    flush();
}
