#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SFML/Graphics/Texture.hpp>

namespace sf {
class Image;
}

// One shared texture per image path, loaded on first use and kept until the
// process ends. A path that fails is not remembered: the next call tries the
// file again.
class TextureManager {
public:
    static TextureManager* instance();

    // Null when the image cannot be loaded.
    sf::Texture* get(const std::string& path);
    // get for each path, in order. The pictures not yet held are decoded side
    // by side on worker threads; the textures are made on this thread.
    std::vector<sf::Texture*> getAll(const std::vector<std::string>& paths);
    // Whether the texture is one of the cache's (these live as long as the
    // process, and are never changed).
    bool holds(const sf::Texture* texture) const;
    // Decodes the pictures side by side on worker threads, silently: null
    // for each that fails (load it the usual way to have the failure told).
    static std::vector<std::unique_ptr<sf::Image>> decodeAll(const std::vector<std::string>& paths);

private:
    TextureManager() = default;
    std::unordered_map<std::string, sf::Texture*> textures;
    std::unordered_set<const sf::Texture*> held;
};
