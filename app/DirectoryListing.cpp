/*
 * Reads a folder into a vector and sorts it by name, so the order delivered by the file system
 * does not show. The overload with a suffix filters the sorted list, which keeps that order. Both
 * empty the result first.
 */
#include "app/DirectoryListing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only and ignores the locale; bytes above 127 stay as they are.
unsigned char upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    // Without this test the subtraction below would wrap around for a name shorter than the
    // suffix.
    if (suffix.size() > text.size())
        return false;
    const size_t start = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (upper(static_cast<unsigned char>(text[start + i])) != upper(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

} // namespace

bool listingOrderLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    // Upper-casing matters for signs between the two letter ranges: "ab" comes before "a_", since
    // 'B' is 66 and '_' is 95.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ua = upper(static_cast<unsigned char>(a[i]));
        const unsigned char ub = upper(static_cast<unsigned char>(b[i]));
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Same letters apart from case: plain bytes decide, so the order is total.
    return a < b;
}

bool listDirectory(const std::string& folder, std::vector<DirectoryEntry>& out)
{
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            out.clear();
            return false;
        }
        // Kept apart from ec: an entry whose type cannot be read stays in the list as a
        // non-directory.
        std::error_code typeError;
        DirectoryEntry entry;
        entry.name = it->path().filename().string();
        entry.isDirectory = it->is_directory(typeError);
        out.push_back(entry);
    }
    std::sort(out.begin(), out.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return listingOrderLess(a.name, b.name); });
    return true;
}

bool listDirectory(const std::string& folder, const std::string& suffix, std::vector<DirectoryEntry>& out)
{
    std::vector<DirectoryEntry> all;
    out.clear();
    if (!listDirectory(folder, all))
        return false;
    for (const DirectoryEntry& entry : all) {
        if (entry.isDirectory || !endsWithNoCase(entry.name, suffix))
            continue;
        std::error_code ec;
        // Also drops special files and links whose target is gone; a failed query counts as no.
        if (!fs::is_regular_file(fs::path(folder) / entry.name, ec))
            continue;
        out.push_back(entry);
    }
    return !out.empty();
}
