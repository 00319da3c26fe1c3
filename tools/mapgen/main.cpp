// mapgen: writes the two levels and their tileset pictures.
//   mapgen [root]   (root defaults to the working folder; files go to root/assets/map/)
//   mapgen --help   how to call it
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/mapgen/Levels.h"
#include "tools/mapgen/TileArt.h"

namespace {

const char* const kUsage = "usage: mapgen [SOURCE_DIR]\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage
                  << "Writes the two levels and their tileset pictures into SOURCE_DIR/assets/map\n"
                     "(SOURCE_DIR defaults to the working folder).\n";
        return 0;
    }
    // An option it does not know is never taken for the folder.
    if (argc > 1 && argv[1][0] == '-') {
        std::cerr << "mapgen: unknown option " << argv[1] << "\n" << kUsage;
        return 2;
    }
    if (argc > 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::filesystem::path root = argc > 1 ? argv[1] : ".";
    const std::filesystem::path mapDir = root / "assets" / "map";
    std::error_code ec;
    std::filesystem::create_directories(mapDir / "tilesets", ec);
    if (ec) {
        std::cerr << "mapgen: cannot create " << (mapDir / "tilesets").string() << std::endl;
        return 1;
    }
    bool ok = tileart::paintTerrain().saveToFile((mapDir / "tilesets" / "terrain.png").string());
    ok = tileart::paintDecor().saveToFile((mapDir / "tilesets" / "decor.png").string()) && ok;
    ok = mapgen::buildMap4().write((mapDir / "map4.json").string()) && ok;
    ok = mapgen::buildAirLvl().write((mapDir / "airLVL.json").string()) && ok;
    if (!ok) {
        std::cerr << "mapgen: failed" << std::endl;
        return 1;
    }
    std::cout << "mapgen: wrote " << mapDir.string() << std::endl;
    return 0;
}
