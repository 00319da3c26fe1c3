#pragma once

#include <string>

#include <SFML/System/String.hpp>

// Every text the game shows is a Windows-1252 byte string (the build turns
// source literals into Windows-1252). SFML 2.5 reads std::string bytes above
// 0x7F through the C locale and shows boxes, so on-screen texts pass here.
sf::String fromWindows1252(const std::string& bytes);
