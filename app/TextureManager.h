#pragma once

#include <string>
#include <unordered_map>

#include <SFML/Graphics/Texture.hpp>

// One shared texture per image path, loaded on first use and kept until the
// process ends. A path that fails is not remembered: the next call tries the
// file again.
class TextureManager {
public:
    static TextureManager* instance();

    // Null when the image cannot be loaded.
    sf::Texture* get(const std::string& path);

private:
    TextureManager() = default;
    std::unordered_map<std::string, sf::Texture*> textures;
};
