#pragma once

#include <map>
#include <string>

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Glsl.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>

// A shader with named uniform values. Users write the maps directly; a new
// material holds only "u_color" = (1, 1, 1, 1).
class Material {
public:
    Material(const std::string& name, const std::string& shaderName, sf::Shader* shader);

    // A private copy (the caller owns it) with the same shader and values.
    Material* clone() const;
    // Pushes every value to the shader (floats, vec2s, vec3s, vec4s, then
    // the non-null textures).
    void applyUniforms();
    // Draws through the shader; nothing when `target` is null.
    void draw(sf::RenderTarget* target, const sf::Drawable& drawable);

    std::string name;
    std::string shaderName;
    sf::Shader* shader;  // owned by the ShaderManager
    std::map<std::string, float> floats;
    std::map<std::string, sf::Glsl::Vec2> vec2s;
    std::map<std::string, sf::Glsl::Vec3> vec3s;
    std::map<std::string, sf::Glsl::Vec4> vec4s;
    std::map<std::string, const sf::Texture*> textures;  // not owned; may be null
};
