#include "app/Material.h"

#include "app/ShaderManager.h"

Material::Material(const std::string& name, const std::string& shaderName, sf::Shader* shader)
    : name(name), shaderName(shaderName), shader(shader)
{
    vec4s["u_color"] = sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f);
}

Material* Material::clone() const
{
    return new Material(*this);
}

void Material::applyUniforms()
{
    if (!shader)
        return;
    for (const auto& u : floats)
        shader->setUniform(u.first, u.second);
    for (const auto& u : vec2s)
        shader->setUniform(u.first, u.second);
    for (const auto& u : vec3s)
        shader->setUniform(u.first, u.second);
    for (const auto& u : vec4s)
        shader->setUniform(u.first, u.second);
    for (const auto& u : textures)
        if (u.second)
            shader->setUniform(u.first, *u.second);
}

void Material::draw(sf::RenderTarget* target, const sf::Drawable& drawable)
{
    if (!target)
        return;
    if (!shader) {
        sf::RenderStates states = sf::RenderStates::Default;
        auto it = textures.find("texture");
        if (it != textures.end())
            states.texture = it->second;
        target->draw(drawable, states);
        return;
    }

    applyUniforms();
    sf::RenderStates states = sf::RenderStates::Default;
    states.shader = shader;
    // A null entry counts as no texture: the drawable then supplies its own
    // (a sprite binds its texture), read through the current texture.
    const sf::Texture* texture = nullptr;
    auto named = textures.find("texture");
    if (named != textures.end() && named->second)
        texture = named->second;
    else if (!textures.empty())
        texture = textures.begin()->second;
    if (texture) {
        shader->setUniform("texture", *texture);
    } else {
        // The shader is shared: never leave it holding a texture that may
        // be gone by the next bind.
        shader->setUniform("texture", ShaderManager::placeholderTexture());
        shader->setUniform("texture", sf::Shader::CurrentTexture);
    }
    states.texture = texture;
    target->draw(drawable, states);
    // Whatever was bound for this draw may die before the next bind of this
    // shared shader: leave it holding only the placeholder.
    const sf::Texture& placeholder = ShaderManager::placeholderTexture();
    shader->setUniform("texture", placeholder);
    for (const auto& u : textures)
        if (u.second && u.first != "texture")
            shader->setUniform(u.first, placeholder);
}
