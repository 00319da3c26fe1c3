#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

class ShaderSurface;

// The records a level keeps besides its game objects. Zone records are in
// metres with y up; shape records in map pixels with y down.

// A save point: a fixed 1 m x 12.5 m strip centred on the object's point.
struct CheckpointZone {
    float width = 1.0f;
    float height = 12.5f;
    float cx = 0.0f;
    float cy = 0.0f;
    bool used = false;
};

// The end of the game: a fixed 10 m x 1 m strip centred on the object's point.
struct EndZone {
    float width = 10.0f;
    float height = 1.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    bool used = false;
};

// A rectangle of the map. The drawn rectangle runs from `top` down to
// top - height; `edge2` lies one height above `top`, and the zone tests use the
// four bounds as stored.
struct AreaZone {
    float cx = 0.0f;
    float cy = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float edge2 = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct Teleporter : AreaZone {};

struct MapSwapper {
    float x = 0.0f;
    float y = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float edge2 = 0.0f;
};

struct EnemyZone {
    std::string name;
    std::string type;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;
    bool visible = true;
};

struct MapPolygon {
    std::string name;
    std::string type;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<sf::Vector2f> points; // absolute map pixels
    float rotation = 0.0f;
    bool visible = true;
};

struct MapRect {
    std::string name;
    std::string type;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;
    bool visible = true;
    float range = 0.0f; // pixels
    std::string text;
};

struct ShaderSurfaceRect {
    std::string name;
    std::string type;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    ShaderSurface* surface = nullptr; // owned through ShaderSurface::instances
    float rotation = 0.0f;
    bool visible = true;
};

// Builds the area fields from a map rectangle (pixels, y down).
AreaZone makeAreaZone(float x, float y, float w, float h);
