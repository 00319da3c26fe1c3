#pragma once

#include <cstdint>
#include <string>

#include <json/json.h>

// One small, type-checked way in and out of the game's JSON files. jsoncpp
// throws on wrong types; the game throws nothing of its own, so every read
// goes through here and a bad member falls back to its default with one
// console line naming the file and the member.
enum class JsonLoad { Ok, Missing, Broken };

// The largest file the game reads, far above any real settings file, save or
// map (the biggest map is well under a megabyte). A file beyond it, like a
// link to an endless device, is not read at all.
constexpr std::uintmax_t kMaxReadFileBytes = 64u * 1024u * 1024u;

// What a look at a file found. Only a regular file (a link is followed to
// what it points at) is ever opened: a named pipe, a device or a folder is
// judged from its file status alone, so none of them can stall or flood a read.
enum class FileCheck { Ok, Missing, NotAFile, TooLarge, Unreadable };

// Looks at `path` and, when it is a regular file within kMaxReadFileBytes,
// opens it for reading (without blocking) and closes it again. `problem` gets
// the reason in words for NotAFile, TooLarge and Unreadable ("is a named
// pipe, not a regular file", "cannot be opened for reading").
FileCheck checkReadableFile(const std::string& path, std::string& problem);
// The same checks, then the whole text of the file.
FileCheck readFileText(const std::string& path, std::string& text, std::string& problem);

// Prints "<path>: <problem>; <outcome>." on the error stream, unless the same
// problem of the same file was already said while the file stayed as it is:
// a file read at start-up and again by its screen is reported once. Writing
// the file (writeJsonFile) or any change to it lets it be said again.
void reportFileProblem(const std::string& path, const std::string& problem, const std::string& outcome);
// Lets every problem of `path` be said again (a reader that reports once per
// use of the file, as each continued save, calls it before reading).
void forgetFileProblems(const std::string& path);

// The one parse step of every JSON text the game reads (its own files and
// the maps). Never throws: the JSON library throws on some inputs (a very
// deep nesting, for one), and such a text is simply not valid. `errors` gets
// the library's explanation.
bool parseJsonText(const std::string& text, Json::Value& root, std::string& errors);

// Reads and parses `path`. A missing file is silent; a file that exists but
// cannot be read or parsed (or is not an object) prints one line on stderr
// (once while the file stays as it is), ending with what the caller does
// about it (`outcome`).
JsonLoad loadJsonFile(const std::string& path, Json::Value& out, const std::string& outcome = "using defaults");

// A file whose text or members could not be used as they stand is
// remembered as damaged until it is written again; the next write over it
// says so once. Readers that judge a member unusable themselves mark it here.
void markJsonFileDamaged(const std::string& path);

// Member readers: `obj` may be any value (a non-object counts as empty).
// A member that is absent returns the default silently when `required` is
// false; a member of the wrong type always prints a line. A float member
// must be a finite number a float can hold (1e308 cannot).
int jsonInt(const Json::Value& obj, const char* key, int def, const std::string& file, bool required = true);
float jsonFloat(const Json::Value& obj, const char* key, float def, const std::string& file, bool required = true);
bool jsonBool(const Json::Value& obj, const char* key, bool def, const std::string& file, bool required = true);
std::string jsonString(const Json::Value& obj, const char* key, const std::string& def, const std::string& file,
                       bool required = true);
// A finite number a float can hold (1e308 cannot: it would become infinity).
bool isJsonFloat(const Json::Value& value);
// A whole number held to [lo, hi]: one outside (of any size) is brought to
// the nearer end, with a line naming the file, `name` (the member's dotted
// path) and both values.
int jsonIntIn(const Json::Value& obj, const char* key, int def, int lo, int hi, const std::string& file,
              const char* name);

// Writes `value` with the default stream writer to a temporary file beside
// `path`, then renames it over `path`, so a failed write never destroys the
// previous good file. Returns false (after a console line) on failure.
// Writing over a file found damaged says so once. Something in `path` that
// the game cannot read (a folder, a pipe, a device, a file without read
// permission) is the player's, not the game's: it is never replaced.
bool writeJsonFile(const std::string& path, const Json::Value& value);
