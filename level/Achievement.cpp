/*
 * Loads a text file, drops its blank lines, echoes the rest to the console and returns it.
 */
#include "level/Achievement.h"

#include <fstream>
#include <iostream>

std::string Achievement::readFile()
{
    std::ifstream in("achivments.tolvemar", std::ios::binary);
    if (!in.is_open()) {
        std::cerr << "Erreur: Impossible d'ouvrir le fichier des achievements pour la lecture." << std::endl;
        return std::string();
    }

    std::string result;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Tested after the CR is removed, so a line holding only a CR is dropped too.
        if (line.empty())
            continue;
        result += line;
        result += '\n';
    }
    std::cout << result << std::endl;
    return result;
}
