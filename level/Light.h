#pragma once

#include <vector>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Vector2.hpp>

class Material;

// A 2D point light whose light is stopped by the map's collision rectangles
// and polygons. Positions and the radius are world pixels, y down. The mesh (a
// triangle fan over the visibility polygon) is rebuilt only when a setter
// changes a value. Every light is listed in Light::instances; its creator owns
// it.
class Light {
public:
    Light();
    ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // Each setter marks the mesh dirty only when the value changes.
    void setPosition(float x, float y);
    void setColor(const sf::Color& color);
    void setRadius(float r);
    // Clamped to [0, 1].
    void setIntensity(float i);
    void setRayCount(int n);

    // Rebuilds the mesh when dirty and adds it to lightMap with the given
    // states. A light of intensity 0 or less draws nothing.
    void draw(const sf::RenderStates& states);
    // Builds the mesh afresh when a setter changed a value since the last build.
    void rebuildIfDirty();
    // The mesh's fan as separate triangles, leaving out the slivers between
    // rim points less than a quarter pixel apart.
    void appendFan(sf::VertexArray& triangles) const;
    // The visibility polygon: one point per distinct ray angle, in angle order.
    void computeVisibility(std::vector<sf::Vector2f>& out) const;

    float radius = 200.0f;
    float intensity = 1.0f;
    sf::Color color = sf::Color::White;
    sf::Vector2f position;
    int rayCount = 128;
    bool dirty = true;
    sf::VertexArray mesh{sf::TriangleFan};
    std::vector<sf::Vector2f> visibilityPoints;

    static std::vector<Light*> instances;
};

// When clear the light map is plain white (the scene is shown unlit).
extern bool lightingEnabled;
// Clamped to [0.1, 1] when used.
extern float ambientLightLevel;
// Created on the first composition at the scene's size; null before.
extern sf::RenderTexture* lightMap;
extern sf::RenderTexture* blurredLightMap;
// "light_compose" on "base_light.shader", made on the first composition and
// not registered in the MaterialManager.
extern Material* lightComposeMaterial;

// Builds the light map (ambient colour plus every light meeting the view),
// blurs it and multiplies the scene by it. camera is the view's top-left
// corner in world pixels. A null target does nothing.
void composeLighting(sf::RenderTexture* sceneTarget, sf::Vector2f camera);
// Frees the light maps and the composition material; for shut-down, while
// the GL context still exists.
void releaseLighting();
