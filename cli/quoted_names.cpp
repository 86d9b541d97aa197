/*
 * Quotes file names that hold control characters the way bash's $'...' reads them back, and
 * escapes stray control characters anywhere else in a message. quotedName switches between plain
 * '...' runs and $'...' runs through one small state machine. withNamesQuoted scans the message,
 * replaces each listed name it meets with quotedName's output, and escapes any other control byte
 * on its own.
 */
#include "quoted_names.h"

#include <algorithm>
#include <cstdio>

namespace velmor::cli {

namespace {

bool isControl(unsigned char c)
{
    // Only bytes below space and DEL count; bytes 0x80 and up, as in UTF-8 names, stay plain.
    return c < 0x20 || c == 0x7F;
}

bool holdsControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); });
}

// A control character as bash's $'...' writes it.
std::string escaped(unsigned char c)
{
    switch (c) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default: {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        return octal;
    }
    }
}

}  // namespace

std::string quotedName(const std::string& name)
{
    if (!holdsControl(name))
        return name;
    // Runs of plain characters in '...', runs of control characters in
    // $'...', and a quote as \' between them.
    std::string out;
    // open is the kind of run now open, and enter closes it and opens the wanted one; for "a", LF,
    // "b" this yields 'a'$'\n''b'.
    enum { none, plain, control } open = none;
    const auto enter = [&](decltype(open) wanted) {
        if (open == wanted)
            return;
        if (open != none)
            out += '\'';
        if (wanted == control)
            out += '$';
        if (wanted != none)
            out += '\'';
        open = wanted;
    };
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // A quote cannot stand inside either kind of run, so every run is closed first and the
        // quote goes out as \' between them.
        if (c == '\'') {
            enter(none);
            out += "\\'";
        } else if (isControl(byte)) {
            enter(control);
            out += escaped(byte);
        } else {
            enter(plain);
            out += c;
        }
    }
    enter(none);
    return out;
}

std::string withNamesQuoted(std::string text, std::vector<std::string> names)
{
    // Names without control characters need no change, so they are dropped before the search.
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !holdsControl(n); }),
                names.end());
    // The longest first, so that a name inside another is not taken for it.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return text.compare(at, name.size(), name) == 0;
        });
        if (found != names.end()) {
            out += quotedName(*found);
            at += found->size();
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        out += isControl(byte) ? "$'" + escaped(byte) + "'" : std::string(1, text[at]);
        ++at;
    }
    return out;
}

}  // namespace velmor::cli
