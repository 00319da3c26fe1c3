#pragma once

#include <string>

// Whether the movement keys default to Z Q S D. French layouts of France,
// Belgium and Canada count (layout "fr" with any variant, "be", and "ca" with
// any variant but "eng"); everything else, Swiss French included, does not.
bool isFrenchLayout(const std::string& layout, const std::string& variant);

// Picks entry `group` of the comma-separated XKB layout and variant lists
// (as found in the root window's _XKB_RULES_NAMES). A missing variant entry
// is empty; a group past the layout list falls back to the first layout.
void xkbLayoutForGroup(const std::string& layouts, const std::string& variants, int group, std::string& layout,
                       std::string& variant);

// Reads the current keyboard group's layout and variant from the X server;
// false when there is no display or the layout cannot be read.
bool currentXkbLayout(std::string& layout, std::string& variant);

// No display, or a layout that cannot be read, is not French.
bool currentKeyboardLayoutIsFrench();
