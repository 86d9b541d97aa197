#pragma once
// What assistive technology such as a screen reader sees of the merged-text
// view: a read-only, multi-line text with the accessible text interface
// over the whole merged text (offsets as in text_offsets.h, through an
// OffsetWindow for texts past a gigabyte), its caret and its selection.
#include <QAccessibleWidget>

#include <optional>

#include "accessible_text.h"
#include "offset_window.h"

namespace velmor {

class MergedTextView;

class MergedTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MergedTextAccessible(MergedTextView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    enum class Side { At, Before, After };

    MergedTextView* view() const;
    std::optional<AccessibleText> content() const;
    // The window, moved along with the caret first.
    const OffsetWindow& offsetWindow(const AccessibleText& content) const;
    int local(const AccessibleText& content, TextOffset offset) const;
    // The view's position at local `offset`, at the start of its character.
    TextPosition positionAt(int offset) const;
    QString segment(Side side, int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                    int* endOffset) const;

    mutable OffsetWindow window_;
};

// Lets Qt build a MergedTextAccessible for every MergedTextView; the view
// calls it when it is made, and calls after the first change nothing.
void installMergedTextAccessible();

// Tells assistive technology that the view's caret moved or its selection
// changed, so that a screen reader speaks the new line or selection.
void announceCursorChange(MergedTextView* view, bool caretMoved, bool selectionChanged);

}  // namespace velmor
