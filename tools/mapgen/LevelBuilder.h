#pragma once

#include <string>
#include <vector>

// Turns a readable level description into a Tiled map: an ASCII layout (one
// character per 64-px tile) gives the terrain, the decoration and the collision
// geometry; an object list gives everything else.
//
// Layout characters
//   terrain (solid):  #  earth, grass on top     S  stone           B  brick
//                     =  wooden deck             C  cloud
//                     /  slope rising right      \  slope rising left
//   decoration:       v  vine (climbable with a Vine object)      ^  spikes (front)
//                     l  lantern   t  torch   c  crystals   p  pillar   b  banner
//                     L  torch by the path (markAlongFloors)
//                     k  skull     r  rune    T  tree trunk  *  canopy (foreground)
//                     h  hollow tree: leaves in "main", dark bark behind
//   anything else:    .  air
namespace mapgen {

enum class Theme { Cave, Sky };

struct Property {
    std::string name;
    std::string type; // "string", "int", "float", "bool", "color"
    std::string value; // written as is for numbers and bools, quoted for texts
};

struct Object {
    std::string name;
    std::string type;
    double x = 0, y = 0, width = 0, height = 0; // pixels
    bool point = false;
    std::vector<std::pair<double, double>> polygon; // pixels, relative to (x, y)
    std::vector<Property> properties;
    std::string layer = "objects";
};

class Level {
public:
    Level(std::string music, Theme theme, int rows);

    // Appends a section of layout to the right; returns its first column.
    int section(const std::vector<std::string>& rows);

    // Object helpers; positions are in tiles (1 tile = 64 px = 1 m).
    Object& point(const std::string& type, double tx, double ty, const std::string& name = "");
    Object& area(const std::string& type, double tx, double ty, double tw, double th, const std::string& name = "");
    Object& add(const Object& object);
    // Puts `mark` at shoulder height above every stretch of floor, about one
    // every `spacing` tiles (where the cells are free), so lights can follow
    // the path she walks.
    void markAlongFloors(char mark, int spacing);
    // A "light" object at the middle of every layout cell holding `mark`.
    void lightAtEvery(char mark, double range, double intensity, const std::string& argb);

    int width() const { return width_; }
    int height() const { return rows_; }

    // Writes the map JSON (tilesets are referenced as "tilesets/terrain.png"
    // and "tilesets/decor.png"). Returns false when the layout is inconsistent.
    bool write(const std::string& path) const;

private:
    char at(int x, int y) const;
    bool solid(int x, int y) const;

    std::string music_;
    Theme theme_;
    int rows_;
    int width_ = 0;
    std::vector<std::string> grid_; // rows_ strings, width_ columns
    std::vector<Object> objects_;
    bool broken_ = false;
};

Property text(const std::string& name, const std::string& value);
Property number(const std::string& name, double value);
Property integer(const std::string& name, int value);
Property flag(const std::string& name, bool value);
Property color(const std::string& name, const std::string& argb);

} // namespace mapgen
