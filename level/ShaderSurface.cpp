#include "level/ShaderSurface.h"

#include <algorithm>

#include "app/Material.h"
#include "app/ShaderManager.h"

std::vector<ShaderSurface*> ShaderSurface::instances;

ShaderSurface::ShaderSurface(sf::Vector2u size, Material* material, const sf::BlendMode& blendMode,
                             const sf::RenderStates& renderStates)
    : renderTexture(new sf::RenderTexture()),
      blendMode(blendMode),
      renderStates(renderStates),
      ownsMaterial(material != nullptr),
      material(material)
{
    renderTexture->create(size.x, size.y);
    renderTexture->setSmooth(false);
    renderTexture->setRepeated(false);
    instances.push_back(this);
}

ShaderSurface::~ShaderSurface()
{
    // The shader is shared by every material of its file: it must not keep
    // a pointer to the texture about to die.
    if (material && material->shader)
        material->shader->setUniform("texture", ShaderManager::placeholderTexture());
    delete renderTexture;
    renderTexture = nullptr;
    if (ownsMaterial)
        delete material;
    material = nullptr;
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void ShaderSurface::draw(sf::RenderTarget& target)
{
    const sf::Texture& layer = renderTexture->getTexture();
    sprite.setTexture(layer, true);
    if (material && material->shader) {
        // The material is the surface's own copy, so its entry may point at
        // the layer for as long as both live.
        material->textures["texture"] = &layer;
        material->shader->setUniform("texture", layer);
        material->applyUniforms();
        // Alpha blending and no transform: the surface's own states are not
        // used on this path. The material leaves the shader on the placeholder.
        material->draw(&target, sprite);
        return;
    }
    sf::RenderStates states = renderStates;
    states.blendMode = blendMode;
    states.texture = &layer;
    target.draw(sprite, states);
}
