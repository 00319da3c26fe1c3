/*
 * Builds a clickable image with a label out of an SFML sprite and text, which only point at the
 * textures and the font they use. Those live in the same object, so copying has to redirect the
 * pointers to the copy's own members. init loads the assets, measures and then places everything
 * around one point; draw stays silent until it has succeeded. The action is set separately and
 * click runs it.
 */
#include "app/Button.h"

#include "app/SoundManager.h"
#include "app/TextEncoding.h"

Button::Button() = default;

Button::Button(const Button& other)
    : background(other.background),
      label(other.label),
      font(other.font),
      normalImage(other.normalImage),
      hoveredImage(other.hoveredImage),
      callback(other.callback),
      ready(other.ready),
      selected(other.selected)
{
    repointAfterCopy(other);
}

Button& Button::operator=(const Button& other)
{
    if (this == &other)
        return *this;
    background = other.background;
    label = other.label;
    font = other.font;
    normalImage = other.normalImage;
    hoveredImage = other.hoveredImage;
    callback = other.callback;
    ready = other.ready;
    selected = other.selected;
    repointAfterCopy(other);
    return *this;
}

Button::~Button() = default;

// The copied sprite and text still point at the other button's images and
// font; show this button's own copies instead, keeping which image shows.
void Button::repointAfterCopy(const Button& other)
{
    // Pointers are compared with the other button's members, so a sprite showing a texture from
    // elsewhere keeps it.
    const sf::Texture* shown = other.background.getTexture();
    if (shown == &other.hoveredImage)
        background.setTexture(hoveredImage);
    else if (shown == &other.normalImage)
        background.setTexture(normalImage);
    if (other.label.getFont() == &other.font)
        label.setFont(font);
}

bool Button::init(const std::string& text, sf::Vector2f position, float scale, unsigned characterSize,
                  sf::Color colour)
{
    font.loadFromFile("assets/Font.ttf");
    label.setFont(font);
    label.setString(fromWindows1252(text));
    label.setCharacterSize(characterSize);
    label.setFillColor(colour);

    // A failed load returns before the layout and clears ready, even when an earlier init had
    // succeeded.
    if (!normalImage.loadFromFile("assets/button_Background.png")) {
        ready = false;
        return false;
    }
    if (!hoveredImage.loadFromFile("assets/button_Hovered.png")) {
        ready = false;
        return false;
    }
    // The second argument resets the texture rectangle to the full image, which the measuring
    // below relies on.
    background.setTexture(normalImage, true);

    const sf::FloatRect labelBounds = label.getLocalBounds();
    label.setOrigin(labelBounds.width * 0.5f, labelBounds.height * 0.5f);
    const sf::FloatRect backgroundBounds = background.getLocalBounds();
    background.setOrigin(backgroundBounds.width * 0.5f, backgroundBounds.height * 0.5f);
    background.setScale(scale, scale);

    // The lift grows with the scale: at scale 0.5 a button at y 300 gets its label at 295.
    label.setPosition(position.x, position.y - background.getScale().y * 10.f);
    background.setPosition(position);
    ready = true;
    return true;
}

void Button::setCallback(std::function<void()> function)
{
    callback = std::move(function);
}

void Button::click()
{
    if (!callback)
        return;
    // The callback may change the list this button lives in: touch no member
    // after it.
    callback();
    // Needs no member of this button, which keeps the rule above.
    SoundManager::play("selectionClick", "", true);
}

void Button::draw(sf::RenderTarget& target)
{
    if (!ready)
        return;
    background.setRotation(0.f);
    target.draw(background);
    target.draw(label);
}
