#pragma once

#include <string>

#include <json/json.h>

// One small, type-checked way in and out of the game's JSON files. jsoncpp
// throws on wrong types; the game throws nothing of its own, so every read
// goes through here and a bad member falls back to its default with one
// console line naming the file and the member.
enum class JsonLoad { Ok, Missing, Broken };

// Reads and parses `path`. A missing file is silent; a file that exists but
// cannot be read or parsed (or is not an object) prints one line on stderr.
JsonLoad loadJsonFile(const std::string& path, Json::Value& out);

// Member readers: `obj` may be any value (a non-object counts as empty).
// A member that is absent returns the default silently when `required` is
// false; a member of the wrong type always prints a line.
int jsonInt(const Json::Value& obj, const char* key, int def, const std::string& file, bool required = true);
float jsonFloat(const Json::Value& obj, const char* key, float def, const std::string& file, bool required = true);
bool jsonBool(const Json::Value& obj, const char* key, bool def, const std::string& file, bool required = true);
std::string jsonString(const Json::Value& obj, const char* key, const std::string& def, const std::string& file,
                       bool required = true);

// Writes `value` with the default stream writer to a temporary file beside
// `path`, then renames it over `path`, so a failed write never destroys the
// previous good file. Returns false (after a console line) on failure.
bool writeJsonFile(const std::string& path, const Json::Value& value);
