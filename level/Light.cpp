#include "level/Light.h"

#include <algorithm>
#include <cmath>

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Window/Context.hpp>
#include <SFML/Window/Keyboard.hpp>

#include "app/FrameProbe.h"
#include "app/InputManager.h"
#include "app/Material.h"
#include "app/ShaderManager.h"
#include "level/Map.h"

std::vector<Light*> Light::instances;
bool lightingEnabled = true;
float ambientLightLevel = 0.0f;
sf::RenderTexture* lightMap = nullptr;
sf::RenderTexture* blurredLightMap = nullptr;
Material* lightComposeMaterial = nullptr;

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
// Rays go a hair either side of every corner so they slip past it.
constexpr float kCornerNudge = 0.0001f;
// Corners a little beyond the radius still get their rays.
constexpr float kCornerReach = 1.05f;
constexpr float kMinHitDistance = 0.01f;
constexpr float kParallel = 0.00001f;
// A map's "Samples" is only bounded below; this bounds a rebuild's cost.
constexpr int kMaxChords = 4096;
// Below this many chords every chord is tested against every ray.
constexpr int kFewChords = 8;
// Rim points closer than this (pixels, each way) are drawn as one.
constexpr float kSameRimPoint = 0.25f;

// The composition samples the scene while drawing over it. Where the driver
// offers a texture barrier that is well defined (every pixel reads only its
// own texel, once); elsewhere the scene is copied here first.
sf::RenderTexture* sceneCopy = nullptr;

struct Segment {
    sf::Vector2f a;
    sf::Vector2f b;
};

// Strict overlap: boxes that only share an edge do not meet.
bool boxesOverlap(float minX1, float maxX1, float minY1, float maxY1, float minX2, float maxX2, float minY2,
                  float maxY2)
{
    return std::min(maxX1, maxX2) > std::max(minX1, minX2) && std::min(maxY1, maxY2) > std::max(minY1, minY2);
}

float normaliseAngle(float a)
{
    while (a <= -kPi)
        a += kTwoPi;
    while (a > kPi)
        a -= kTwoPi;
    return a;
}

sf::Uint8 channel(float value)
{
    return static_cast<sf::Uint8>(std::clamp(value, 0.0f, 255.0f));
}

// Polled directly, debug mode or not.
bool debugRaysHeld()
{
    return isKeyHeld(sf::Keyboard::Numpad4) || isKeyHeld(sf::Keyboard::Num4);
}

void recreateIfSized(sf::RenderTexture*& texture, unsigned w, unsigned h)
{
    if (texture && texture->getSize() == sf::Vector2u(w, h))
        return;
    delete texture;
    texture = new sf::RenderTexture();
    texture->create(w, h);
}

using TextureBarrier = void (*)();

// Looked up once, with a context active.
TextureBarrier textureBarrier()
{
    static bool lookedUp = false;
    static TextureBarrier barrier = nullptr;
    if (!lookedUp) {
        lookedUp = true;
        if (sf::Context::isExtensionAvailable("GL_ARB_texture_barrier"))
            barrier = reinterpret_cast<TextureBarrier>(sf::Context::getFunction("glTextureBarrier"));
        else if (sf::Context::isExtensionAvailable("GL_NV_texture_barrier"))
            barrier = reinterpret_cast<TextureBarrier>(sf::Context::getFunction("glTextureBarrierNV"));
    }
    return barrier;
}

// A target drawn through a view that maps its pixels one to one: a sprite of
// its size at (0, 0) then covers each pixel with the texel of the same place.
bool mapsOneToOne(const sf::RenderTexture& target)
{
    const sf::View& view = target.getView();
    const sf::Vector2f size(target.getSize());
    const sf::FloatRect viewport = view.getViewport();
    return view.getSize() == size && view.getCenter() == size / 2.0f && view.getRotation() == 0.0f
        && viewport == sf::FloatRect(0.0f, 0.0f, 1.0f, 1.0f);
}

// The scene as the composition is to read it: the scene itself behind a
// texture barrier, or a copy.
const sf::Texture& sceneForComposition(sf::RenderTexture& scene)
{
    scene.display();
    if (scene.setActive(true) && mapsOneToOne(scene)) {
        if (TextureBarrier barrier = textureBarrier()) {
            barrier();
            return scene.getTexture();
        }
    }
    recreateIfSized(sceneCopy, scene.getSize().x, scene.getSize().y);
    sceneCopy->draw(sf::Sprite(scene.getTexture()), sf::RenderStates(sf::BlendNone));
    sceneCopy->display();
    return sceneCopy->getTexture();
}

void drawDebugOutlines(const Light& light, const sf::RenderStates& states)
{
    sf::VertexArray lines(sf::Lines);
    const sf::Color ray(255, 0, 0, 150);
    for (const sf::Vector2f& p : light.visibilityPoints) {
        lines.append(sf::Vertex(light.position, ray));
        lines.append(sf::Vertex(p, ray));
    }
    if (Map::loaded) {
        const sf::Color outline(0, 255, 0, 150);
        auto edge = [&](sf::Vector2f a, sf::Vector2f b) {
            lines.append(sf::Vertex(a, outline));
            lines.append(sf::Vertex(b, outline));
        };
        for (const MapRect& r : Map::rects) {
            if (r.name != "lightcollision" && r.type != "lightcollision")
                continue;
            const sf::Vector2f p0(r.x, r.y), p1(r.x + r.width, r.y), p2(r.x + r.width, r.y + r.height),
                p3(r.x, r.y + r.height);
            edge(p0, p1);
            edge(p1, p2);
            edge(p2, p3);
            edge(p3, p0);
        }
        for (const MapPolygon& poly : Map::polygons) {
            if (poly.name != "lightcollision" && poly.type != "lightcollision")
                continue;
            const std::size_t n = poly.points.size();
            for (std::size_t i = 0; i < n; ++i)
                edge(poly.points[i], poly.points[(i + 1) % n]);
        }
    }
    if (lightMap && lines.getVertexCount() > 0)
        lightMap->draw(lines, states);
}

} // namespace

Light::Light()
{
    instances.push_back(this);
}

Light::~Light()
{
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void Light::setPosition(float x, float y)
{
    if (position.x == x && position.y == y)
        return;
    position = {x, y};
    dirty = true;
}

void Light::setColor(const sf::Color& c)
{
    if (color == c)
        return;
    color = c;
    dirty = true;
}

void Light::setRadius(float r)
{
    if (radius == r)
        return;
    radius = r;
    dirty = true;
}

void Light::setIntensity(float i)
{
    i = i < 0.0f ? 0.0f : std::min(i, 1.0f);
    if (intensity == i)
        return;
    intensity = i;
    dirty = true;
}

void Light::setRayCount(int n)
{
    if (rayCount == n)
        return;
    rayCount = n;
    dirty = true;
}

void Light::computeVisibility(std::vector<sf::Vector2f>& out) const
{
    out.clear();
    const float lx = position.x, ly = position.y, r = radius;

    std::vector<Segment> segments;
    if (Map::loaded) {
        for (const MapRect& rect : Map::rects) {
            if (rect.type == "Platform_NoShadow" || rect.name == "Stair")
                continue;
            const float x0 = std::min(rect.x, rect.x + rect.width), x1 = std::max(rect.x, rect.x + rect.width);
            const float y0 = std::min(rect.y, rect.y + rect.height), y1 = std::max(rect.y, rect.y + rect.height);
            if (!boxesOverlap(x0, x1, y0, y1, lx - r, lx + r, ly - r, ly + r))
                continue;
            const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
            segments.push_back({{x, y}, {x + w, y}});
            segments.push_back({{x + w, y}, {x + w, y + h}});
            segments.push_back({{x + w, y + h}, {x, y + h}});
            segments.push_back({{x, y + h}, {x, y}});
        }
        for (const MapPolygon& poly : Map::polygons) {
            const std::size_t n = poly.points.size();
            if (n < 2 || poly.name == "Stair")
                continue;
            float x0 = poly.points[0].x, x1 = x0, y0 = poly.points[0].y, y1 = y0;
            for (const sf::Vector2f& p : poly.points) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            if (!boxesOverlap(x0, x1, y0, y1, lx - r, lx + r, ly - r, ly + r))
                continue;
            for (std::size_t i = 0; i < n; ++i)
                segments.push_back({poly.points[i], poly.points[(i + 1) % n]});
        }
    }
    const std::size_t mapSegments = segments.size();
    const int chords = std::min(rayCount, kMaxChords);
    if (chords > 0) {
        const float d = kTwoPi / static_cast<float>(chords);
        for (int i = 0; i < chords; ++i) {
            const float t = static_cast<float>(i) * d;
            segments.push_back({{lx + r * std::cos(t), ly + r * std::sin(t)},
                                {lx + r * std::cos(t + d), ly + r * std::sin(t + d)}});
        }
    }

    std::vector<float> angles;
    angles.reserve(segments.size() * 6);
    const float reach = kCornerReach * r;
    auto addCorner = [&](const sf::Vector2f& p) {
        if (std::hypot(p.x - lx, p.y - ly) > reach)
            return;
        const float a = std::atan2(p.y - ly, p.x - lx);
        angles.push_back(normaliseAngle(a - kCornerNudge));
        angles.push_back(normaliseAngle(a));
        angles.push_back(normaliseAngle(a + kCornerNudge));
    };
    for (const Segment& s : segments) {
        addCorner(s.a);
        addCorner(s.b);
    }
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());

    out.reserve(angles.size());
    for (float a : angles) {
        const float ca = std::cos(a), sa = std::sin(a);
        float best = r;
        sf::Vector2f hit(lx + r * ca, ly + r * sa);
        auto test = [&](const Segment& s) {
            const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
            const float den = ca * dy - sa * dx;
            if (std::fabs(den) < kParallel)
                return;
            const float t = ((ly - s.a.y) * dx - dy * (lx - s.a.x)) / den;
            if (t < kMinHitDistance || t > r || t >= best)
                return;
            const float u = (-sa * (lx - s.a.x) + ca * (ly - s.a.y)) / den;
            if (u < 0.0f || u > 1.0f)
                return;
            best = t;
            hit = {lx + t * ca, ly + t * sa};
        };
        for (std::size_t i = 0; i < mapSegments; ++i)
            test(segments[i]);
        if (chords < kFewChords) {
            for (std::size_t i = mapSegments; i < segments.size(); ++i)
                test(segments[i]);
        } else {
            // A ray from the centre leaves the ring of chords through the
            // one its angle falls in (or, at a shared end, a neighbour's):
            // the others cannot be hit.
            const float turn = a < 0.0f ? a + kTwoPi : a;
            const int k = static_cast<int>(turn / (kTwoPi / static_cast<float>(chords)));
            for (int j = k - 1; j <= k + 1; ++j)
                test(segments[mapSegments + static_cast<std::size_t>((j + chords) % chords)]);
        }
        out.push_back(hit);
    }
}

void Light::rebuildIfDirty()
{
    if (dirty) {
        const FrameProbe::Scope rebuild(FrameProbe::Stage::LightRebuild);
        std::vector<sf::Vector2f> points;
        computeVisibility(points);
        mesh.clear();
        mesh.setPrimitiveType(sf::TriangleFan);
        const sf::Color centre(channel(color.r * intensity), channel(color.g * intensity),
                               channel(color.b * intensity), 255);
        mesh.append(sf::Vertex(position, centre));
        for (const sf::Vector2f& p : points) {
            // A light without radius has no rim to fade to.
            const float fade = radius > 0.0f ? 1.0f - std::hypot(p.x - position.x, p.y - position.y) / radius : 0.0f;
            sf::Color rim = centre;
            rim.a = static_cast<sf::Uint8>(std::clamp(fade, 0.0f, 1.0f) * 255.0f);
            mesh.append(sf::Vertex(p, rim));
        }
        if (!points.empty())
            mesh.append(mesh[1]);
        visibilityPoints = std::move(points);
        dirty = false;
    }
}

void Light::draw(const sf::RenderStates& states)
{
    if (intensity <= 0.0f)
        return;
    rebuildIfDirty();
    if (lightMap)
        lightMap->draw(mesh, states);
    if (debugRaysHeld())
        drawDebugOutlines(*this, states);
}

void Light::appendFan(sf::VertexArray& triangles) const
{
    const std::size_t n = mesh.getVertexCount();
    if (n < 3)
        return;
    const sf::Vertex& centre = mesh[0];
    std::size_t from = 1;
    for (std::size_t i = 2; i < n; ++i) {
        // Rays nudged past a corner mostly end where their neighbour ended:
        // such a sliver covers no pixel, yet the rasteriser walks it from the
        // centre to the rim.
        const sf::Vector2f a = mesh[from].position, b = mesh[i].position;
        if (std::fabs(a.x - b.x) < kSameRimPoint && std::fabs(a.y - b.y) < kSameRimPoint)
            continue;
        triangles.append(centre);
        triangles.append(mesh[from]);
        triangles.append(mesh[i]);
        from = i;
    }
}

void composeLighting(sf::RenderTexture* sceneTarget, sf::Vector2f camera)
{
    if (!sceneTarget)
        return;
    if (!lightingEnabled && ambientLightLevel >= 0.99f)
        return;

    FrameProbe::enter(FrameProbe::Stage::LightMap);
    const sf::Vector2u size = sceneTarget->getSize();
    const float W = static_cast<float>(size.x), H = static_cast<float>(size.y);
    if (!lightMap || lightMap->getSize() != size) {
        recreateIfSized(lightMap, size.x, size.y);
        recreateIfSized(blurredLightMap, size.x, size.y);
    }
    // Both branches clear the light map again at once: the clear to
    // transparent would change no pixel, so it is left out.
    if (lightingEnabled) {
        const float level = std::clamp(ambientLightLevel, 0.1f, 1.0f);
        const sf::Uint8 g = static_cast<sf::Uint8>(level * 255.0f);
        const sf::Uint8 h = static_cast<sf::Uint8>(g * 0.8f);
        lightMap->clear(sf::Color(h, h, static_cast<sf::Uint8>(std::min(g + 25, 255)), 255));

        sf::RenderStates states;
        states.blendMode = sf::BlendAdd;
        states.transform.translate(-camera.x, -camera.y);
        // Light adds up the same in any order, so every light meeting the
        // view goes out in one batch.
        static sf::VertexArray fans(sf::Triangles);
        fans.clear();
        const bool rays = debugRaysHeld();
        for (Light* light : Light::instances) {
            if (!light || light->intensity <= 0.0f)
                continue;
            const float x = light->position.x, y = light->position.y, r = light->radius;
            if (!boxesOverlap(x - r, x + r, y - r, y + r, camera.x, camera.x + W, camera.y, camera.y + H))
                continue;
            light->rebuildIfDirty();
            light->appendFan(fans);
            // Added like the light, so drawing it before the batch changes nothing.
            if (rays)
                drawDebugOutlines(*light, states);
        }
        if (fans.getVertexCount() > 0)
            lightMap->draw(fans, states);
    } else {
        lightMap->clear(sf::Color::White);
    }
    lightMap->display();

    FrameProbe::enter(FrameProbe::Stage::Blur);
    sf::Sprite lightSprite(lightMap->getTexture());
    if (sf::Shader* blur = ShaderManager::get("blur.shader")) {
        blur->setUniform("u_resolution", sf::Glsl::Vec2(W, H));
        blur->setUniform("u_texture", sf::Shader::CurrentTexture);
        // The shader tints by "u_color"; an unset uniform would be black.
        blur->setUniform("u_color", sf::Glsl::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
        // The light map is opaque everywhere (an opaque clear, then lights
        // added), so the blurred map is too: drawn over a transparent clear
        // with alpha blending it would replace every pixel. Writing it
        // straight, without the clear, gives the same pixels.
        sf::RenderStates states(sf::BlendNone);
        states.shader = blur;
        blurredLightMap->draw(lightSprite, states);
    } else {
        blurredLightMap->clear(sf::Color::Transparent);
        blurredLightMap->draw(lightSprite);
    }
    blurredLightMap->display();

    FrameProbe::enter(FrameProbe::Stage::Composition);
    if (!lightComposeMaterial)
        lightComposeMaterial = new Material("light_compose", "base_light.shader", ShaderManager::get("base_light.shader"));

    lightComposeMaterial->textures["u_sceneTex"] = &sceneForComposition(*sceneTarget);
    lightComposeMaterial->textures["u_darknessTex"] = &blurredLightMap->getTexture();
    lightComposeMaterial->applyUniforms();
    sf::RenderStates states(sf::BlendNone);
    states.shader = lightComposeMaterial->shader;
    sceneTarget->draw(sf::Sprite(blurredLightMap->getTexture()), states);
    if (sf::Shader* shader = lightComposeMaterial->shader) {
        // The shader is shared with the "base_light" material: leave it
        // holding only a texture that outlives everything.
        shader->setUniform("u_sceneTex", ShaderManager::placeholderTexture());
        shader->setUniform("u_darknessTex", ShaderManager::placeholderTexture());
    }
}

void releaseLighting()
{
    delete lightComposeMaterial;
    lightComposeMaterial = nullptr;
    delete sceneCopy;
    sceneCopy = nullptr;
    delete blurredLightMap;
    blurredLightMap = nullptr;
    delete lightMap;
    lightMap = nullptr;
}
