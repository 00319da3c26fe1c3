#pragma once

#include <string>
#include <vector>

// One folder listing for the whole game, in a fixed order that does not
// depend on the file system: names compare upper-cased first and by their
// bytes to break ties, so "first in listing order" means the same file on
// every machine.
struct DirectoryEntry {
    std::string name;   // file name only, no folder
    bool isDirectory = false;
};

// Lists every entry of `folder` (no sub-folders visited). Returns false when
// the folder cannot be listed (missing, not a folder, unreadable); `out` is
// then empty.
bool listDirectory(const std::string& folder, std::vector<DirectoryEntry>& out);

// Lists the regular files of `folder` whose name ends in `suffix`, the suffix
// compared without regard to case. Finding no such file counts as a failed
// listing, like a wildcard search that matches nothing.
bool listDirectory(const std::string& folder, const std::string& suffix, std::vector<DirectoryEntry>& out);

// The listing order: true when `a` comes before `b`.
bool listingOrderLess(const std::string& a, const std::string& b);
