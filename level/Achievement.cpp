/*
 * Loads the achievements text and normalises its lines; a failed read returns an empty string,
 * just as a file of blank lines does.
 */
#include "level/Achievement.h"

#include <iostream>
#include <sstream>

#include "app/JsonFile.h"

std::string Achievement::readFile()
{
    const char* const kFile = "achivments.tolvemar";
    std::string text;
    std::string problem;
    switch (readFileText(kFile, text, problem)) {
    case FileCheck::Ok:
        break;
    case FileCheck::Missing:
    case FileCheck::Unreadable:
        std::cerr << "Erreur: Impossible d'ouvrir le fichier des achievements pour la lecture." << std::endl;
        return std::string();
    default:
        reportFileProblem(kFile, problem, "it is read as empty and left as it is");
        return std::string();
    }

    std::istringstream in(text);
    std::string result;
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF ending in place; it must go before the empty test, or
        // a blank "\r\n" line would be kept.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        result += line;
        // A last line that had no newline gains one here.
        result += '\n';
    }
    std::cout << result << std::endl;
    return result;
}
