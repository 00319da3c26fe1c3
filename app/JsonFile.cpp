/*
 * Loads JSON files into Json::Value trees, hands out their members by type with a default to fall
 * back on, and writes trees back through a temporary file. Loading and the member readers share
 * one set of damaged paths: an unreadable file, a wrongly typed member or an out-of-range number
 * adds the path, and a successful write removes it. The file name given to the member readers
 * therefore has to be the same string as the path later written. Problems go to stderr and the
 * caller carries on with a default, a clamped number or a status.
 */
#include "app/JsonFile.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include <unistd.h>

namespace {

// Built on the first call and kept until exit. Paths are compared as plain text, so "a.json" and
// "./a.json" are two entries.
std::set<std::string>& damagedFiles()
{
    static std::set<std::string> files;
    return files;
}

} // namespace

void markJsonFileDamaged(const std::string& path)
{
    damagedFiles().insert(path);
}

bool isJsonFloat(const Json::Value& v)
{
    // The type test comes first because asDouble throws on strings and objects. 1e39 is finite as
    // a double but above FLT_MAX (about 3.4e38), so it is refused.
    return v.isNumeric() && !v.isBool() && std::isfinite(v.asDouble()) && std::fabs(v.asDouble()) <= FLT_MAX;
}

bool parseJsonText(const std::string& text, Json::Value& root, std::string& errors)
{
    root = Json::Value();
    errors.clear();
    if (text.empty()) {
        errors = "the file is empty";
        return false;
    }
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return true;
    } catch (const std::exception& e) {
        errors = e.what();
    }
    // A failed parse can leave a half-built tree behind; resetting it means the caller gets a null
    // value with every false result.
    root = Json::Value();
    return false;
}

JsonLoad loadJsonFile(const std::string& path, Json::Value& out, const std::string& outcome)
{
    // Stays null unless the result is Ok, so a caller never sees values from a broken file.
    out = Json::Value();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return JsonLoad::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        // It is there but unreadable: treating it as missing would let the
        // caller write defaults over it.
        std::cerr << path << ": cannot be opened for reading; " << outcome << "." << std::endl;
        markJsonFileDamaged(path);
        return JsonLoad::Broken;
    }

    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    std::string errors;
    Json::Value root;
    if (!parseJsonText(text, root, errors)) {
        std::cerr << path << ": not valid JSON; " << outcome << "." << std::endl;
        markJsonFileDamaged(path);
        return JsonLoad::Broken;
    }
    // Text such as [1] or 3 is valid JSON but has no members to look up, so it counts as broken
    // too.
    if (!root.isObject()) {
        std::cerr << path << ": not a JSON object; " << outcome << "." << std::endl;
        markJsonFileDamaged(path);
        return JsonLoad::Broken;
    }
    out = root;
    return JsonLoad::Ok;
}

namespace {

// Shared body of the typed readers. A missing member does not mark the file damaged, a mistyped
// one does. `get` runs only after `check` has accepted the value, which keeps the throwing as...()
// conversions away from wrong types.
template <typename T, typename Check, typename Get>
T readMember(const Json::Value& obj, const char* key, T def, const std::string& file, bool required,
             const char* typeName, Check check, Get get)
{
    // isObject has to come first, since isMember throws on values such as arrays or numbers. A
    // member stored as null does exist, so it goes on to the type check and fails there.
    if (!obj.isObject() || !obj.isMember(key)) {
        if (required)
            std::cerr << file << ": member \"" << key << "\" is missing; using the default." << std::endl;
        return def;
    }
    const Json::Value& v = obj[key];
    if (!check(v)) {
        std::cerr << file << ": member \"" << key << "\" is not " << typeName << "; using the default." << std::endl;
        markJsonFileDamaged(file);
        return def;
    }
    return get(v);
}

} // namespace

int jsonInt(const Json::Value& obj, const char* key, int def, const std::string& file, bool required)
{
    return readMember<int>(obj, key, def, file, required, "an integer",
        // 60.0 is an integer; 60.5 is not.
        [](const Json::Value& v) {
            // The range is tested before the cast because converting an out-of-range double to int
            // is undefined. 3000000000 therefore gives the default here, whereas jsonIntIn clamps
            // it.
            return v.isInt() || (v.isDouble() && v.asDouble() >= -2147483648.0 && v.asDouble() <= 2147483647.0
                                 && v.asDouble() == static_cast<double>(static_cast<int>(v.asDouble())));
        },
        [](const Json::Value& v) { return v.isInt() ? v.asInt() : static_cast<int>(v.asDouble()); });
}

float jsonFloat(const Json::Value& obj, const char* key, float def, const std::string& file, bool required)
{
    return readMember<float>(obj, key, def, file, required, "a number",
        // A double beyond the float range would turn into infinity, which no
        // field can use and no writer can write back readably.
        isJsonFloat,
        [](const Json::Value& v) { return v.asFloat(); });
}

bool jsonBool(const Json::Value& obj, const char* key, bool def, const std::string& file, bool required)
{
    // Strict: 0 and 1 are refused rather than converted.
    return readMember<bool>(obj, key, def, file, required, "a boolean",
        [](const Json::Value& v) { return v.isBool(); },
        [](const Json::Value& v) { return v.asBool(); });
}

std::string jsonString(const Json::Value& obj, const char* key, const std::string& def, const std::string& file,
                       bool required)
{
    // A number is refused as well, although asString could turn it into text.
    return readMember<std::string>(obj, key, def, file, required, "a string",
        [](const Json::Value& v) { return v.isString(); },
        [](const Json::Value& v) { return v.asString(); });
}

// Looks the member up by `key` and uses `name` only in messages. With 0 to 100, a stored 250 gives
// 100 and -5 gives 0, while 2.5 or a string gives `def`, which is returned without being clamped.
int jsonIntIn(const Json::Value& obj, const char* key, int def, int lo, int hi, const std::string& file,
              const char* name)
{
    if (!obj.isObject() || !obj.isMember(key)) {
        std::cerr << file << ": member \"" << name << "\" is missing; using the default." << std::endl;
        return def;
    }
    const Json::Value& v = obj[key];
    // The floor test also accepts whole numbers too large for 64 bits: 1e30 passes here and is
    // clamped below.
    const bool whole = (v.isIntegral() && !v.isBool())
                       || (v.isDouble() && std::isfinite(v.asDouble()) && v.asDouble() == std::floor(v.asDouble()));
    if (!whole) {
        std::cerr << file << ": member \"" << name << "\" is not an integer; using the default." << std::endl;
        markJsonFileDamaged(file);
        return def;
    }
    // Compared as doubles: the value may be far beyond what an int holds.
    const double d = v.isInt64() ? static_cast<double>(v.asInt64())
                                 : v.isUInt64() ? static_cast<double>(v.asUInt64()) : v.asDouble();
    if (d >= lo && d <= hi)
        return static_cast<int>(d);
    const int kept = d < lo ? lo : hi;
    // Integers are printed from their own type to keep all digits; as a double, 123456789012 would
    // appear as 1.23457e+11.
    std::ostringstream shown;
    if (v.isInt64())
        shown << v.asInt64();
    else if (v.isUInt64())
        shown << v.asUInt64();
    else
        shown << d;
    std::cerr << file << ": member \"" << name << "\" is " << shown.str() << ", outside " << lo << " to " << hi
              << "; using " << kept << "." << std::endl;
    markJsonFileDamaged(file);
    return kept;
}

bool writeJsonFile(const std::string& path, const Json::Value& value)
{
    // Same directory as the target, because rename cannot cross file systems. The process id keeps
    // two running copies from sharing a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            std::cerr << path << ": cannot be written." << std::endl;
            return false;
        }
        Json::StreamWriterBuilder builder;
        std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
        writer->write(value, &out);
        // Pushes the buffered bytes out so that a full disk shows up in good() while the old file
        // is still untouched.
        out.flush();
        if (!out.good()) {
            out.close();
            std::remove(temp.c_str());
            std::cerr << path << ": cannot be written." << std::endl;
            return false;
        }
    }
    // The stream was closed at the end of the block above, so the temporary file is complete
    // before it takes the target's place.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        std::cerr << path << ": cannot be written." << std::endl;
        return false;
    }
    // erase returns 1 only for a marked path, and removing the mark is what limits this message to
    // one write.
    if (damagedFiles().erase(path) != 0)
        std::cerr << path << ": was damaged; it now holds the values in use." << std::endl;
    return true;
}
