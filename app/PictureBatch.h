#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sf {
class Image;
class Texture;
}

// Pictures about to be loaded one after another (a screen's own frames,
// buttons and icons), decoded side by side first. While a batch is open,
// PictureBatch::load takes a picture it holds from there instead of decoding
// its file again; any other picture, or one whose decoding failed, loads
// from its file as usual, so a failure is told as it always is.
class PictureBatch {
public:
    explicit PictureBatch(const std::vector<std::string>& paths);
    ~PictureBatch();
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // As texture.loadFromFile(path).
    static bool load(sf::Texture& texture, const std::string& path);

private:
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<sf::Image>> images;
    PictureBatch* outer = nullptr;
};
