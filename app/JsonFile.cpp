/*
 * Reads, checks and writes JSON files so that every failure ends in a result code or a default
 * value plus a line on the error stream. A load goes through openChecked, readFileText and
 * parseJsonText before the member readers pick values out of the object. Two tables keyed by path
 * live as long as the process: the problems already said, and the files found damaged. Loads and
 * member readers fill them, and a successful writeJsonFile clears the path from both. The path
 * text is the key, so callers must spell a file's path the same way when loading, reading members
 * and writing.
 */
#include "app/JsonFile.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The set is a local static, built on first call, so it is ready even if another file's static
// initialiser gets here first.
std::set<std::string>& damagedFiles()
{
    static std::set<std::string> files;
    return files;
}

// The problems already said of each file, with the file's status when they
// were said: a changed file may have new problems, or the same again.
struct SaidProblems {
    std::string status;
    std::set<std::string> problems;
};

std::map<std::string, SaidProblems>& saidProblems()
{
    static std::map<std::string, SaidProblems> said;
    return said;
}

// Turns what stat tells of the file into one comparable string. The inode catches a file replaced
// by rename, the mode a change of permissions, and the nanosecond times an edit that keeps the
// size. Any failing stat gives "none", so a file that appears or vanishes also counts as changed.
std::string fileStatus(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "none";
    std::ostringstream s;
    s << st.st_dev << ' ' << st.st_ino << ' ' << st.st_mode << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.'
      << st.st_mtim.tv_nsec << ' ' << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
    return s.str();
}

std::string notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder, not a regular file";
    if (S_ISFIFO(mode))
        return "is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string tooLarge()
{
    // The division turns the byte bound into MiB for the message: 67108864 / 1048576 gives "64
    // MiB".
    return "is larger than " + std::to_string(kMaxReadFileBytes / (1024u * 1024u)) + " MiB, far more than any file of "
           "the game holds";
}

const char* const kCannotOpen = "cannot be opened for reading";

// Opens `path` for reading when it is a regular file within the bound; `fd`
// is then open and the caller closes it.
FileCheck openChecked(const std::string& path, int& fd, std::string& problem)
{
    fd = -1;
    problem.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // stat follows links and lstat does not, so a dangling link fails the first and passes the
        // second. That keeps it from being taken for a missing file. `link` starts zeroed, so when
        // lstat fails for another reason, such as a folder that may not be searched, S_ISLNK is
        // false and the general wording is used.
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return FileCheck::Missing;
        problem = S_ISLNK(link.st_mode) ? "is a link that leads to no file" : kCannotOpen;
        return FileCheck::Unreadable;
    }
    // A pipe or a device is never opened: opening a pipe waits for a writer,
    // and a device may never end.
    if (!S_ISREG(st.st_mode)) {
        problem = notAFile(st.st_mode);
        return FileCheck::NotAFile;
    }
    // A file of exactly the bound passes; one byte more does not. The cast avoids comparing the
    // signed st_size with an unsigned bound.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxReadFileBytes) {
        problem = tooLarge();
        return FileCheck::TooLarge;
    }
    // Without blocking, and checked again once open: the name may have been
    // given to a pipe since the look above.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = kCannotOpen;
        return FileCheck::Unreadable;
    }
    // fstat asks about the descriptor, not the name, so its answer holds for the very file that
    // will be read.
    struct stat opened {};
    FileCheck result = FileCheck::Ok;
    if (::fstat(fd, &opened) != 0) {
        problem = kCannotOpen;
        result = FileCheck::Unreadable;
    } else if (!S_ISREG(opened.st_mode)) {
        problem = notAFile(opened.st_mode);
        result = FileCheck::NotAFile;
    } else if (static_cast<std::uintmax_t>(opened.st_size) > kMaxReadFileBytes) {
        problem = tooLarge();
        result = FileCheck::TooLarge;
    }
    // Keeps the rule callers rely on: `fd` is open exactly when the result is Ok, so they have
    // nothing to close after a failure.
    if (result != FileCheck::Ok) {
        ::close(fd);
        fd = -1;
    }
    return result;
}

} // namespace

FileCheck checkReadableFile(const std::string& path, std::string& problem)
{
    int fd = -1;
    const FileCheck result = openChecked(path, fd, problem);
    if (fd >= 0)
        ::close(fd);
    return result;
}

// `text` is filled only when the result is Ok; a read that fails halfway drops what it had, so no
// caller can parse a truncated file.
FileCheck readFileText(const std::string& path, std::string& text, std::string& problem)
{
    text.clear();
    int fd = -1;
    const FileCheck opened = openChecked(path, fd, problem);
    if (opened != FileCheck::Ok)
        return opened;
    // The bound holds while reading too: a file that grows meanwhile stops
    // at one byte past it.
    char chunk[65536];
    FileCheck result = FileCheck::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal that interrupts the read before any byte arrives is no failure; the same read
        // is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = "cannot be read";
            result = FileCheck::Unreadable;
            break;
        }
        if (n == 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > kMaxReadFileBytes) {
            problem = tooLarge();
            result = FileCheck::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (result != FileCheck::Ok)
        text.clear();
    return result;
}

void reportFileProblem(const std::string& path, const std::string& problem, const std::string& outcome)
{
    // A path seen for the first time gets an entry with an empty status, which fileStatus never
    // returns, so the branch below fills it in.
    SaidProblems& said = saidProblems()[path];
    const std::string status = fileStatus(path);
    if (said.status != status) {
        said.status = status;
        said.problems.clear();
    }
    // Only the problem text decides whether a line is a repeat. The same problem with another
    // outcome stays unsaid while the file is unchanged.
    if (said.problems.insert(problem).second)
        std::cerr << path << ": " << problem << "; " << outcome << "." << std::endl;
}

void markJsonFileDamaged(const std::string& path)
{
    damagedFiles().insert(path);
}

bool isJsonFloat(const Json::Value& v)
{
    // The order matters: asDouble throws on a string, an array or an object, so the type tests
    // must come first.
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
    // A failed parse may leave a partly built value in `root`, so it is reset to null for both the
    // error and the exception path.
    root = Json::Value();
    return false;
}

void forgetFileProblems(const std::string& path)
{
    saidProblems().erase(path);
}

JsonLoad loadJsonFile(const std::string& path, Json::Value& out, const std::string& outcome)
{
    // `out` is null unless the result is Ok. The parse works on a local value, and the member
    // readers treat a null as an object without members.
    out = Json::Value();
    std::string text;
    std::string problem;
    switch (readFileText(path, text, problem)) {
    case FileCheck::Missing:
        return JsonLoad::Missing;
    case FileCheck::Ok:
        break;
    default:
        // It is there but cannot be read as a file: treating it as missing
        // would let the caller write defaults over it, and no write replaces
        // such a file (writeJsonFile).
        reportFileProblem(path, problem, outcome + "; the file is left as it is");
        return JsonLoad::Broken;
    }

    std::string errors;
    Json::Value root;
    if (!parseJsonText(text, root, errors)) {
        reportFileProblem(path, "not valid JSON", outcome);
        // Text that was read but is unusable marks the file damaged, since a later write can
        // replace it. The unreadable case above sets no mark, because writeJsonFile refuses such a
        // file.
        markJsonFileDamaged(path);
        return JsonLoad::Broken;
    }
    if (!root.isObject()) {
        reportFileProblem(path, "not a JSON object", outcome);
        markJsonFileDamaged(path);
        return JsonLoad::Broken;
    }
    out = root;
    return JsonLoad::Ok;
}

namespace {

// Shared body of the typed readers: `check` decides whether the member can be used and `get`
// converts it, called only after `check` has passed, so the conversion cannot throw.
template <typename T, typename Check, typename Get>
T readMember(const Json::Value& obj, const char* key, T def, const std::string& file, bool required,
             const char* typeName, Check check, Get get)
{
    // isObject comes first because isMember throws on a value that is neither an object nor null.
    // An absent member does not mark the file damaged, while one of the wrong type does. A member
    // that holds null is present and so fails the check.
    if (!obj.isObject() || !obj.isMember(key)) {
        if (required)
            reportFileProblem(file, "member \"" + std::string(key) + "\" is missing", "using the default");
        return def;
    }
    const Json::Value& v = obj[key];
    if (!check(v)) {
        reportFileProblem(file, "member \"" + std::string(key) + "\" is not " + typeName, "using the default");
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
            // The range tests stand before the cast because converting a double beyond int is
            // undefined; a NaN fails them too. 2147483648.0 is turned away here, one past the
            // largest int.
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
    return readMember<bool>(obj, key, def, file, required, "a boolean",
        [](const Json::Value& v) { return v.isBool(); },
        [](const Json::Value& v) { return v.asBool(); });
}

std::string jsonString(const Json::Value& obj, const char* key, const std::string& def, const std::string& file,
                       bool required)
{
    return readMember<std::string>(obj, key, def, file, required, "a string",
        [](const Json::Value& v) { return v.isString(); },
        [](const Json::Value& v) { return v.asString(); });
}

// Unlike jsonInt, a whole number too large for an int is brought into range instead of giving the
// default. With lo 0 and hi 10, 1e30 gives 10, -3 gives 0, and 4.5 gives `def`. Messages show
// `name`, while the lookup uses `key`.
int jsonIntIn(const Json::Value& obj, const char* key, int def, int lo, int hi, const std::string& file,
              const char* name)
{
    if (!obj.isObject() || !obj.isMember(key)) {
        reportFileProblem(file, "member \"" + std::string(name) + "\" is missing", "using the default");
        return def;
    }
    const Json::Value& v = obj[key];
    const bool whole = (v.isIntegral() && !v.isBool())
                       || (v.isDouble() && std::isfinite(v.asDouble()) && v.asDouble() == std::floor(v.asDouble()));
    if (!whole) {
        reportFileProblem(file, "member \"" + std::string(name) + "\" is not an integer", "using the default");
        markJsonFileDamaged(file);
        return def;
    }
    // Compared as doubles: the value may be far beyond what an int holds.
    const double d = v.isInt64() ? static_cast<double>(v.asInt64())
                                 : v.isUInt64() ? static_cast<double>(v.asUInt64()) : v.asDouble();
    if (d >= lo && d <= hi)
        return static_cast<int>(d);
    // No NaN gets this far, as `whole` demands a finite value, so a number not below `lo` must be
    // above `hi`.
    const int kept = d < lo ? lo : hi;
    // Integers are printed from their own type, since a stream shows a double with six digits:
    // 3000000000 would appear as 3e+09.
    std::ostringstream shown;
    if (v.isInt64())
        shown << v.asInt64();
    else if (v.isUInt64())
        shown << v.asUInt64();
    else
        shown << d;
    reportFileProblem(file,
                      "member \"" + std::string(name) + "\" is " + shown.str() + ", outside " + std::to_string(lo) +
                          " to " + std::to_string(hi),
                      "using " + std::to_string(kept));
    markJsonFileDamaged(file);
    return kept;
}

bool writeJsonFile(const std::string& path, const Json::Value& value)
{
    std::string problem;
    const FileCheck there = checkReadableFile(path, problem);
    if (there != FileCheck::Ok && there != FileCheck::Missing) {
        // The added words make this a different problem text from the one loadJsonFile reports, so
        // the refusal is said even when the failed load was already reported.
        reportFileProblem(path, problem + ", so it is not written over", "nothing is saved in it");
        return false;
    }
    // The temporary file sits in the same folder because rename cannot cross file systems. The
    // process id keeps two running copies of the game from sharing one temporary name.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            std::cerr << path << ": cannot be written." << std::endl;
            return false;
        }
        Json::StreamWriterBuilder builder;
        std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
        writer->write(value, &out);
        // Buffered bytes may fail only when they reach the disk, for example when it is full;
        // flushing first lets good() see that.
        out.flush();
        if (!out.good()) {
            out.close();
            std::remove(temp.c_str());
            std::cerr << path << ": cannot be written." << std::endl;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        std::cerr << path << ": cannot be written." << std::endl;
        return false;
    }
    // Both records are cleared only after the rename has succeeded. A failed write returns
    // earlier, and the old file keeps its damaged mark for the next attempt.
    forgetFileProblems(path);
    if (damagedFiles().erase(path) != 0)
        std::cerr << path << ": was damaged; it now holds the values in use." << std::endl;
    return true;
}
