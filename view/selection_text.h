#pragma once
// The text of a selection, for the clipboard: the selected bytes of each
// line, with CR LF between the lines of a selection that spans several, so a
// copy holds exactly the stored bytes; decoded chunk by chunk the way the
// view shows them.
#include <QString>

#include <string>

#include "ports/merged_text_source.h"
#include "text_position.h"

namespace velmor {

// The number of bytes of [from, to), CR LF pairs included, counted without
// reading them; `from` must not lie after `to`.
ByteCount selectionSize(const MergedTextSource& source, TextPosition from, TextPosition to);

// The bytes of [from, to). Throws std::runtime_error when the text cannot
// be read.
std::string selectedBytes(const MergedTextSource& source, TextPosition from, TextPosition to);

// [from, to) decoded for the clipboard. A chunk shown as UTF-8 is copied as
// UTF-8 even when only part of it is selected, and likewise for Latin-1.
QString selectedText(const MergedTextSource& source, TextPosition from, TextPosition to);

}  // namespace velmor
