#pragma once
// Lines of the merged text as the view shows them. Like an editor, the view
// shows the empty line after the final line break, so a text of n lines
// shows n + 1 and the empty text shows one empty line; the cursor can stand
// on that last line, and a selection reaching it ends at the text's end.
#include "ports/merged_text_source.h"

namespace velmor {

inline LineCount shownLines(const MergedTextSource& source)
{
    return source.lineCount() + 1;
}

}  // namespace velmor
