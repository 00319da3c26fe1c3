#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <vector>

// A material: three tones used by the shading pass, an optional gradient and
// an optional speckle pattern (stone grain, fur, bark).
struct Tone {
    sf::Color light;
    sf::Color base;
    sf::Color dark;
    bool flat = false;           // no bevel (eyes, glows, highlights)
    bool gradient = false;       // base runs from base to base2 along (gx, gy)
    sf::Color base2;
    float gx = 0.f, gy = 1.f;    // gradient direction in cel pixels (unit length not needed)
    float g0 = 0.f, g1 = 1.f;    // gradient projection range, in cel pixels
    int bands = 6;               // colour steps of the gradient
    bool dither = true;          // blend neighbouring steps with an ordered pattern
    float speckle = 0.f;         // chance that a pixel takes the light or dark tone
    bool outlined = true;        // contributes to the outer outline
};

// Builds a tone from one colour: a lighter and a darker variant beside it.
Tone makeTone(sf::Color base, float lightAmount = 0.28f, float darkAmount = 0.32f);
Tone flatTone(sf::Color c);
sf::Color mix(sf::Color a, sf::Color b, float t);
sf::Color shade(sf::Color c, float factor);   // factor > 1 lightens toward white, < 1 darkens

// A low-resolution drawing surface of material and part indices. Shapes are
// drawn in painter's order; every shape belongs to the current part, and the
// border between a part and what lies behind it gets an inner line, so limbs
// in front of a body read as separate pieces. Rendering turns the indices into
// colours with a bevel (light top-left, dark bottom-right), a dark outer
// outline, and scales the result up with hard pixel edges.
class Cel {
public:
    Cel(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    // Starts a new part (a new piece in front of everything drawn so far).
    void part();
    void material(int m) { mat_ = m; }
    // Drawing with the eraser clears pixels instead (holes, cut-outs).
    void eraser(bool on) { erase_ = on; }
    // Scales every later shape about a fixed point (sizes a rig up or down
    // without touching its numbers); scale 1 is the identity.
    void zoom(float scale, sf::Vector2f about)
    {
        zoom_ = scale;
        about_ = about;
    }

    void disc(float cx, float cy, float r);
    void ellipse(float cx, float cy, float rx, float ry, float angle = 0.f);
    // A thick segment with round ends; the radius runs from r0 to r1.
    void capsule(float x0, float y0, float x1, float y1, float r0, float r1);
    void capsule(sf::Vector2f a, sf::Vector2f b, float r0, float r1) { capsule(a.x, a.y, b.x, b.y, r0, r1); }
    void rect(float x, float y, float w, float h);
    void polygon(const std::vector<sf::Vector2f>& points);
    void triangle(sf::Vector2f a, sf::Vector2f b, sf::Vector2f c) { polygon({a, b, c}); }
    void pixel(int x, int y);
    // A ring between two radii, limited to angles [a0, a1] (radians, y down).
    void arc(float cx, float cy, float rInner, float rOuter, float a0, float a1);

    // Lowest and highest rows holding any pixel (-1 when empty).
    int bottomRow() const;
    int topRow() const;
    // Moves everything by whole pixels (pixels pushed out are lost).
    void shift(int dx, int dy);
    void mirror();

    bool filled(int x, int y) const;
    int materialAt(int x, int y) const;

    struct Look {
        sf::Color outline = sf::Color(24, 18, 30);
        int shadowDepth = 1;     // rows of dark tone along bottom-right edges
        bool innerLines = true;
        bool outerOutline = true;
        int seed = 1;            // speckle pattern
    };
    // Renders at an integer scale.
    sf::Image render(const std::vector<Tone>& palette, int scale, const Look& look) const;
    sf::Image render(const std::vector<Tone>& palette, int scale) const { return render(palette, scale, Look()); }

private:
    struct Cell {
        std::uint16_t part = 0;  // 0: empty
        std::uint8_t mat = 0;
    };
    void put(int x, int y);
    void rectRaw(float x, float y, float w, float h);
    template <class Inside>
    void fill(float x0, float y0, float x1, float y1, Inside inside);

    int w_, h_;
    std::vector<Cell> cells_;
    std::uint16_t part_ = 1;
    int mat_ = 0;
    bool erase_ = false;
    float zoom_ = 1.f;
    sf::Vector2f about_;
    float zx(float x) const { return about_.x + (x - about_.x) * zoom_; }
    float zy(float y) const { return about_.y + (y - about_.y) * zoom_; }
};
