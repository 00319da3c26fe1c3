/*
 * Draws game objects at the pose of their physics body and keeps their texture, animation and
 * material in step. Construction puts a sprite on the shared instances list. updateAll then
 * advances events, animation and material time, and drawAll places and draws what is visible. Each
 * sprite shows its own texture object, whose address stays fixed while its pixels are swapped,
 * because materials and shaders hold pointers to it. destroy takes the sprite off the list before
 * deleting it, and the destructor detaches the texture from shaders that are still loaded.
 */
#include "app/AnimatedSprite.h"

#include "app/FrameProbe.h"
#include "app/Material.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "app/ShaderManager.h"
#include "app/TextureManager.h"
#include "objects/Entities.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace {
constexpr float kPixelsPerMetre = 64.0f;
constexpr float kDegreesPerRadian = 57.295776f;

// The comparison is exact, so a body size of precisely 1 m by 1 m cannot be requested through this
// parameter; 1.01 by 1 is taken literally.
bool isDeriveSize(b2Vec2 size) {
    return size.x == 1.0f && size.y == 1.0f;
}

// The body's position and angle, or the origin when the sprite has none.
void bodyPose(const PhysicsBody* body, b2Vec2& position, float& angle) {
    position = {0.0f, 0.0f};
    angle = 0.0f;
    if (!body || !b2Body_IsValid(body->bodyId))
        return;
    position = b2Body_GetPosition(body->bodyId);
    angle = b2Rot_GetAngle(b2Body_GetRotation(body->bodyId));
}

// Shaders are unloaded at shutdown; a sprite still alive then must not touch them.
bool isLoadedShader(const sf::Shader* shader) {
    // Only addresses are compared; the shader is not dereferenced, so the pointer may already be
    // stale.
    for (const auto& entry : ShaderManager::shaders()) {
        if (entry.second == shader)
            return true;
    }
    return false;
}

// Edges count as outside: an area centred at x = 10 and 4 wide covers 8 < x < 12.
bool insideAnyArea(b2Vec2 p, const std::vector<AnimatedSprite::TreeArea>& areas) {
    for (const AnimatedSprite::TreeArea& a : areas) {
        if (std::fabs(p.x - a.centre.x) < a.size.x * 0.5f && std::fabs(p.y - a.centre.y) < a.size.y * 0.5f)
            return true;
    }
    return false;
}

bool isListed(const AnimatedSprite* sprite) {
    const auto& list = AnimatedSprite::instances;
    return std::find(list.begin(), list.end(), sprite) != list.end();
}
}  // namespace

std::vector<AnimatedSprite*> AnimatedSprite::instances;
std::vector<AnimatedSprite::TreeArea> (*AnimatedSprite::treeAreas)() = nullptr;
bool (*AnimatedSprite::neverHiddenByTrees)(const AnimatedSprite* sprite) = nullptr;

AnimatedSprite::AnimatedSprite(const std::string& texturePath, bool repeated,
                               const std::string& materialName) {
    const FrameProbe::Scope loading(FrameProbe::Stage::Textures);
    if (!texture.loadFromFile(texturePath))
        std::cerr << "Erreur: Impossible de charger la texture " << texturePath << "\n";
    texture.setRepeated(repeated);
    sprite.setTexture(texture, true);
    const sf::Vector2u size = texture.getSize();
    sprite.setOrigin(size.x * 0.5f, size.y * 0.5f);

    if (!materialName.empty()) {
        Material* shared = MaterialManager::get(materialName);
        if (!shared)
            shared = MaterialManager::create(materialName, materialName);
        if (shared) {
            material = shared->clone();
            ownsMaterial = true;
            // The clone must point at this sprite's texture member, not at whatever the shared
            // material held.
            material->textures["texture"] = &texture;
            noteShader(material);
        }
    }
    instances.push_back(this);
}

AnimatedSprite::~AnimatedSprite() {
    // Shaders keep a pointer to every texture they were given; point them at
    // one that outlives this sprite before its texture goes.
    for (sf::Shader* shader : shadersHoldingTexture) {
        if (isLoadedShader(shader))
            shader->setUniform("texture", ShaderManager::placeholderTexture());
    }
    if (ownsMaterial)
        delete material;
    material = nullptr;
}

void AnimatedSprite::destroy() {
    // An owner that destroys its sprite itself must not destroy it again.
    for (Entities* entity : Entities::instances) {
        if (entity->sprite == this)
            entity->sprite = nullptr;
    }
    // Unlisting has to come before the delete, or later passes would follow a dangling pointer. No
    // member may be touched after the delete.
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
    delete this;
}

void AnimatedSprite::noteShader(const Material* m) {
    if (!m || !m->shader)
        return;
    if (std::find(shadersHoldingTexture.begin(), shadersHoldingTexture.end(), m->shader) ==
        shadersHoldingTexture.end())
        shadersHoldingTexture.push_back(m->shader);
}

// Global bounds include scale and rotation, so a turned sprite yields its larger enclosing box. A
// 128 x 64 pixel frame, unturned at scale 1 with divisor (2, 1), gives 128 / 2 / 64 = 1 m by 64 /
// 1 / 64 = 1 m.
b2Vec2 AnimatedSprite::sizeFromBounds() const {
    const sf::FloatRect bounds = sprite.getGlobalBounds();
    return {bounds.width / bodySizeDivisor.x / kPixelsPerMetre,
            bounds.height / bodySizeDivisor.y / kPixelsPerMetre};
}

void AnimatedSprite::syncEventFlags() {
    if (!body)
        return;
    const bool enabled = body->eventsEnabled;
    // The shape is touched only when the flag differs from the value last applied.
    if (enabled == eventsApplied)
        return;
    b2Shape_EnableContactEvents(body->shapeId, enabled);
    b2Shape_EnableSensorEvents(body->shapeId, enabled);
    b2Shape_EnableHitEvents(body->shapeId, enabled);
    eventsApplied = enabled;
}

void AnimatedSprite::advance(float dt, float gameTime) {
    if (!body)
        return;
    syncEventFlags();
    if (animation.active)
        animation.update(dt, sprite);
    // SetNewTexture centres the origin on the whole sheet. For eight 64 x 64 frames that is (256,
    // 32), and this step moves it to (32, 32), the middle of one frame.
    if (originDirty) {
        sprite.setOrigin(animation.frameRect.width * 0.5f, animation.frameRect.height * 0.5f);
        originDirty = false;
    }
    if (material) {
        material->floats["u_time"] = gameTime;
        material->applyUniforms();
    }
}

void AnimatedSprite::updateAll(float dt, float gameTime) {
    for (AnimatedSprite* s : std::vector<AnimatedSprite*>(instances))
        s->advance(dt, gameTime);
}

void AnimatedSprite::draw(sf::RenderTarget& target, b2Vec2 cam,
                          const std::vector<sf::FloatRect>& excluded) {
    b2Vec2 p;
    float angle;
    bodyPose(body, p, angle);
    // World y points up and screen y down, hence the minus sign. A body at (3, -2) with the camera
    // at (1, 0) lands at pixel (128, 128).
    sprite.setPosition((p.x - cam.x) * kPixelsPerMetre, -(p.y - cam.y) * kPixelsPerMetre);
    // Box2D angles are counter-clockwise radians, SFML rotations clockwise degrees, so the sign
    // flips here too.
    sprite.setRotation(angle * -kDegreesPerRadian);

    if (!excluded.empty()) {
        const sf::FloatRect b = sprite.getGlobalBounds();
        for (const sf::FloatRect& r : excluded) {
            // Level pixels already have y pointing down, so the camera's y is added: with cam.y =
            // -5, a top of 640 becomes 320.
            const sf::FloatRect view(r.left - cam.x * kPixelsPerMetre, r.top + cam.y * kPixelsPerMetre,
                                     r.width, r.height);
            // Testing two opposite corners is enough for an axis-aligned box. contains excludes
            // the right and bottom edges, so a sprite that exactly reaches them is still drawn.
            if (view.contains(b.left, b.top) && view.contains(b.left + b.width, b.top + b.height))
                return;
        }
    }

    // A sprite wholly outside the target's view would leave no pixel.
    const sf::View& view = target.getView();
    // A rotated view is not an axis-aligned rectangle, so the culling test is skipped for it.
    if (view.getRotation() == 0.0f) {
        const sf::FloatRect seen(view.getCenter() - view.getSize() / 2.0f, view.getSize());
        if (!seen.intersects(sprite.getGlobalBounds()))
            return;
    }

    if (!material) {
        target.draw(sprite);
        return;
    }
    material->draw(&target, sprite);
}

void AnimatedSprite::drawAll(sf::RenderTarget& target, b2Vec2 cam,
                             const std::vector<sf::FloatRect>& excluded) {
    const std::vector<AnimatedSprite*> snapshot = instances;
    const std::vector<TreeArea> areas = treeAreas ? treeAreas() : std::vector<TreeArea>();
    const bool playerInside =
        std::any_of(areas.begin(), areas.end(), [](const TreeArea& a) { return a.playerInside; });
    for (AnimatedSprite* s : snapshot) {
        // Never draw a sprite deleted since the walk began.
        if (!isListed(s))
            continue;
        bool hidden = false;
        // One area holding the player reveals the sprites behind all trees, not just that one.
        if (!playerInside && !(neverHiddenByTrees && neverHiddenByTrees(s))) {
            b2Vec2 p;
            float angle;
            bodyPose(s->body, p, angle);
            hidden = insideAnyArea(p, areas);
        }
        if (!hidden)
            s->draw(target, cam, excluded);
    }
}

void AnimatedSprite::setColor(const sf::Color& c) {
    if (!material)
        return;
    // Channels go from 0–255 to 0–1, so 128 becomes about 0.5. On a shared material this changes
    // the value for every sprite using it.
    material->vec4s["u_color"] = sf::Glsl::Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void AnimatedSprite::setScale(const sf::Vector2f& scale) {
    sprite.setScale(scale);
    if (!body)
        return;
    body->size = sizeFromBounds();
    body->resizeShape();
}

void AnimatedSprite::lockBodySize() {
    resizeBodyWithTexture = false;
}

void AnimatedSprite::SetNewTexture(const sf::Texture* tex, b2Vec2 bodySize) {
    // Measure before the texture changes: setTexture below resets the rectangle to the whole
    // sheet, and a strip of eight 64-pixel frames would then give an 8 m wide body at scale 1.
    if (isDeriveSize(bodySize))
        bodySize = sizeFromBounds();
    if (!tex) {
        std::cerr << "Warning: SetNewTexture called with nullptr\n";
        return;
    }
    if (tex == &texture)
        return;
    // The copy lands in the same object, so every pointer to it stays good.
    if (copiedFrom)
        earlierCopies[copiedFrom].swap(texture);
    copiedFrom = nullptr;
    // Showing A, B, then A again parks A's pixels under A's key, copies B, then parks B and swaps
    // A back without copying. The entry is erased because after the swap it holds only the empty
    // texture left by parking.
    const auto kept = earlierCopies.find(tex);
    if (kept != earlierCopies.end()) {
        texture.swap(kept->second);
        earlierCopies.erase(kept);
        copiedFrom = tex;
    } else {
        texture = *tex;
        if (TextureManager::instance()->holds(tex))
            copiedFrom = tex;
    }
    sprite.setTexture(texture, true);
    const sf::Vector2u size = texture.getSize();
    sprite.setOrigin(size.x * 0.5f, size.y * 0.5f);
    // A shared material must never hold one sprite's texture.
    if (material && ownsMaterial)
        material->textures["texture"] = &texture;
    if (body && resizeBodyWithTexture) {
        body->size = bodySize;
        body->resizeShape();
    }
}

void AnimatedSprite::setAnimation(const Animation& anim, const sf::Texture* sheet, b2Vec2 bodySize) {
    if (isDeriveSize(bodySize))
        bodySize = sizeFromBounds();
    SetNewTexture(sheet, bodySize);
    animation = anim;
    originDirty = true;
    // Shows the first frame at once; Animation::update sets the rectangle only when a frame change
    // is due.
    sprite.setTextureRect(sf::IntRect(0, 0, anim.frameRect.width, anim.frameRect.height));
}

void AnimatedSprite::setMaterial(const std::string& name, bool clone) {
    Material* m = MaterialManager::get(name);
    if (!m)
        m = MaterialManager::create(name, name);
    if (!m)
        return;
    if (clone) {
        // The copy is made before the old material is deleted. If cloning yields null, the sprite
        // ends up with no material and owns none.
        m = m->clone();
        if (m)
            m->textures["texture"] = &texture;
        if (ownsMaterial)
            delete material;
        ownsMaterial = m != nullptr;
    } else {
        if (ownsMaterial)
            delete material;
        ownsMaterial = false;
    }
    material = m;
    noteShader(material);
}

void loadAnimationFrames(const std::string& folder, std::vector<sf::Texture*>& frames) {
    frames.clear();
    std::vector<std::string> paths;
    for (int i = 0;; ++i) {
        const std::string path = folder + "/" + std::to_string(i) + ".png";
        // With an error code, a failed lookup ends the search like a missing picture instead of
        // throwing.
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            break;
        paths.push_back(path);
    }
    frames = TextureManager::instance()->getAll(paths);
}
