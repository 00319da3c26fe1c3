/*
 * Joins the effect and music recipes into one shared list.
 */
#include "tools/soundgen/Catalog.h"

const std::vector<CatalogEntry>& catalog()
{
    // Built on the first call, then reused.
    static const std::vector<CatalogEntry> all = [] {
        std::vector<CatalogEntry> entries = effectEntries();
        for (CatalogEntry& e : musicEntries())
            entries.push_back(std::move(e));
        return entries;
    }();
    return all;
}
