/*
 * Finds out from the X server whether the active keyboard layout is a French one. The server's
 * rules property supplies comma-separated layout and variant lists, the current group number picks
 * one entry from each, and that pair is tested. Each query opens and closes its own connection, so
 * nothing is remembered between calls.
 */
#include "app/KeyboardLayout.h"

#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Empty parts are kept so that positions in the two lists stay matched: ",eng" gives "" and "eng".
// Empty text gives one empty part, so the result always has a first element.
std::vector<std::string> splitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

} // namespace

bool isFrenchLayout(const std::string& layout, const std::string& variant)
{
    if (layout == "fr" || layout == "be")
        return true;
    // An empty variant, the plain "ca" layout, counts as French.
    if (layout == "ca")
        return variant != "eng";
    return false;
}

void xkbLayoutForGroup(const std::string& layouts, const std::string& variants, int group, std::string& layout,
                       std::string& variant)
{
    const std::vector<std::string> layoutList = splitCommas(layouts);
    const std::vector<std::string> variantList = splitCommas(variants);
    size_t index = group < 0 ? 0 : static_cast<size_t>(group);
    if (index >= layoutList.size())
        index = 0;
    layout = layoutList[index];
    // Uses the corrected index, so layout and variant come from the same position. "us,ca" with
    // ",eng" and group 1 gives "ca" and "eng"; group 5 gives "us" and "".
    variant = index < variantList.size() ? variantList[index] : std::string();
}

bool currentXkbLayout(std::string& layout, std::string& variant)
{
    layout.clear();
    variant.clear();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;

    // Stays at the first group if the state query fails.
    int group = 0;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success)
        group = state.group;

    std::string fields[5];
    // True means look up only: the result is None when no client has ever created this name.
    const Atom rulesAtom = XInternAtom(display, "_XKB_RULES_NAMES", True);
    bool read = false;
    if (rulesAtom != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so up to 4096 bytes are read. Success is also returned
        // for an absent property or another type, hence the further tests.
        if (XGetWindowProperty(display, DefaultRootWindow(display), rulesAtom, 0, 1024, False, XA_STRING, &type,
                               &format, &count, &remaining, &data) == Success &&
            data && type == XA_STRING && format == 8) {
            // Five NUL-separated fields: rules, model, layout, variant, options.
            int field = 0;
            for (unsigned long i = 0; i < count && field < 5; ++i) {
                if (data[i] == '\0')
                    ++field;
                else
                    fields[field] += static_cast<char>(data[i]);
            }
            read = true;
        }
        // Xlib allocates the buffer even when the type or format was rejected, so it is freed
        // outside the test.
        if (data)
            XFree(data);
    }
    XCloseDisplay(display);
    if (!read || fields[2].empty())
        return false;
    xkbLayoutForGroup(fields[2], fields[3], group, layout, variant);
    return true;
}

bool currentKeyboardLayoutIsFrench()
{
    std::string layout, variant;
    return currentXkbLayout(layout, variant) && isFrenchLayout(layout, variant);
}
