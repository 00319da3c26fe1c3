// Writes every image of the game under the given assets folder, and copies the
// two fonts from the system's font packages. Everything is drawn from code with
// fixed seeds, so running it again gives the same files.
#include "tools/imagegen/Assets.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

bool copyFile(const std::string& from, const std::string& to)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::cerr << "imagegen: could not copy " << from << " to " << to << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

bool copyFonts(const std::string& root)
{
    bool ok = true;
    ok &= copyFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", root + "/Font.ttf");
    ok &= copyFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", root + "/arial.ttf");
    ok &= copyFile("/usr/share/doc/fonts-dejavu-core/copyright", root + "/licenses/Font.ttf-DejaVu-copyright.txt");
    ok &= copyFile("/usr/share/doc/fonts-liberation2/copyright", root + "/licenses/arial.ttf-Liberation-copyright.txt");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: imagegen [--no-fonts] <assets folder>\n";
    bool fonts = true;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << usage
                      << "Draws every image of the game into the assets folder (normally \"assets\") and copies\n"
                         "the two fonts with their licences from the Debian packages fonts-dejavu-core and\n"
                         "fonts-liberation2; --no-fonts leaves the fonts out.\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--no-fonts") == 0) {
            fonts = false;
        } else if (argv[i][0] == '-') {
            // Never taken for a folder: "--hlep" would be filled with images.
            std::cerr << "imagegen: unknown option " << argv[i] << "\n" << usage;
            return 2;
        } else {
            root = argv[i];
        }
    }
    if (root.empty()) {
        std::cerr << usage;
        return 2;
    }
    bool ok = true;
    ok &= makeInterface(root);
    ok &= makeHud(root);
    ok &= makeHeroine(root);
    ok &= makeCompanion(root);
    ok &= makeEnemies(root);
    ok &= makeBosses(root);
    ok &= makeProps(root);
    ok &= makeEffects(root);
    if (fonts)
        ok &= copyFonts(root);
    return ok ? 0 : 1;
}
