#pragma once

#include <functional>
#include <string>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

// A menu button: an image with a centred label and an action run on click.
// The screens decide hover, selection and which image shows.
class Button {
public:
    Button();
    // A copy shows its own images and font, so it does not depend on the
    // button it was copied from staying alive.
    Button(const Button& other);
    Button& operator=(const Button& other);
    ~Button();

    // Loads the font and both images; false (and not ready) when an image
    // is missing.
    bool init(const std::string& label, sf::Vector2f position, float scale, unsigned characterSize,
              sf::Color colour);
    void setCallback(std::function<void()> function);
    // Runs the callback, then plays "selectionClick"; nothing without a callback.
    void click();
    // Nothing unless ready.
    void draw(sf::RenderTarget& target);

    sf::Sprite background;   // shows normalImage or hoveredImage
    sf::Text label;
    sf::Font font;           // "assets/Font.ttf"
    sf::Texture normalImage; // "assets/button_Background.png"
    sf::Texture hoveredImage;// "assets/button_Hovered.png"
    std::function<void()> callback;
    bool ready = false;
    bool selected = false;

private:
    void repointAfterCopy(const Button& other);
};
