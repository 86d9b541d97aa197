#pragma once
// The cursor and the selection of the view: the anchor where a selection
// began, the cursor at its free end, and the moves of the cursor keys. Up
// and down keep to the x the cursor had when the vertical moves began, so
// passing a short line does not pull the cursor to the left for good.
#include <utility>

#include "line_geometry.h"
#include "text_position.h"

namespace velmor {

enum class CursorMotion { Left, Right, Up, Down, PageUp, PageDown, LineStart, LineEnd, TextStart, TextEnd };

class CursorModel {
public:
    TextPosition cursor() const { return cursor_; }
    TextPosition anchor() const { return anchor_; }
    // The selection's ends, the earlier one first; equal for none.
    std::pair<TextPosition, TextPosition> selection() const;
    bool hasSelection() const { return anchor_ != cursor_; }

    // Puts the cursor at `position`; the anchor goes there too unless
    // `select` extends the selection.
    void place(TextPosition position, bool select);
    // The anchor at the text's start and the cursor at its end.
    void selectAll(const LineGeometry& lines);
    // Moves the cursor; a page is `page` lines.
    void move(CursorMotion motion, bool select, const LineGeometry& lines, LineCount page);
    // Ends the vertical moves: the next one starts from the cursor's own x.
    void forgetGoalX() { goalX_ = -1; }
    // Moves both ends back inside `lines`, after the text shrank.
    void clampTo(const LineGeometry& lines);

private:
    TextPosition moved(CursorMotion motion, const LineGeometry& lines, LineCount page) const;

    TextPosition anchor_;
    TextPosition cursor_;
    double goalX_ = -1;  // the x that up and down keep to; -1 for none
};

}  // namespace velmor
