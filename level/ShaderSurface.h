#pragma once

#include <vector>

#include <SFML/Graphics/BlendMode.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

class Material;

// An off-screen layer covering one rectangle of the level, drawn back through
// its material's shader (water, heat haze). The map fills the render texture
// and places the sprite each frame. Every surface is listed in
// ShaderSurface::instances.
class ShaderSurface {
public:
    // Takes ownership of a non-null material.
    ShaderSurface(sf::Vector2u size, Material* material, const sf::BlendMode& blendMode,
                  const sf::RenderStates& renderStates);
    ~ShaderSurface();
    ShaderSurface(const ShaderSurface&) = delete;
    ShaderSurface& operator=(const ShaderSurface&) = delete;

    // Through the material's shader when it has one, else with the surface's
    // own blend mode and render states.
    void draw(sf::RenderTarget& target);

    sf::RenderTexture* renderTexture = nullptr; // owned
    sf::Sprite sprite;
    sf::BlendMode blendMode;
    sf::RenderStates renderStates;
    bool ownsMaterial = false;
    Material* material = nullptr;

    static std::vector<ShaderSurface*> instances;
};
