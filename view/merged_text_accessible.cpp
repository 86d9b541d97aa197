/*
 * Presents a MergedTextView to Qt accessibility as a read-only, multi-line text, and translates
 * between the int offsets of Qt's text interface and the view's line and column positions. Each
 * query builds a fresh AccessibleText over the view's source. It then maps offsets through the
 * mutable window_, which offsetWindow first moves to follow the caret. A local offset is therefore
 * only meaningful against the window as it stands after that call. A factory, installed once,
 * builds the interface, and announceCursorChange reports caret and selection changes when anything
 * is listening.
 */
#include "merged_text_accessible.h"

#include <QAccessibleTextCursorEvent>

#include <algorithm>

#include "accessible_events.h"
#include "merged_text_view.h"

namespace velmor {
namespace {

// Answers only when Qt asks by MergedTextView's own class name and the object really is one;
// returning null leaves the object to other factories.
QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    auto* view = qobject_cast<MergedTextView*>(object);
    if (!view || className != QLatin1String(MergedTextView::staticMetaObject.className()))
        return nullptr;
    return new MergedTextAccessible(view);
}

// Sentences and paragraphs of PGN are its lines; the whole text is read
// from its start like any other stretch.
AccessibleText::Unit unitOf(QAccessible::TextBoundaryType boundaryType)
{
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        return AccessibleText::Unit::Character;
    case QAccessible::WordBoundary:
        return AccessibleText::Unit::Word;
    // NoBoundary also lands here, but segment handles it before it calls unitOf.
    default:
        return AccessibleText::Unit::Line;
    }
}

}  // namespace

// The role is EditableText, but state() still marks the text read-only and not editable.
MergedTextAccessible::MergedTextAccessible(MergedTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

MergedTextView* MergedTextAccessible::view() const
{
    // The static_cast holds because the only constructor takes a MergedTextView.
    return static_cast<MergedTextView*>(widget());
}

void* MergedTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // This object implements the text interface itself; every other interface comes from the
    // widget base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role MergedTextAccessible::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State MergedTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString MergedTextAccessible::text(QAccessible::Text kind) const
{
    // Never the text itself as a value: it may be gigabytes.
    if (kind == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(kind);
}

std::optional<AccessibleText> MergedTextAccessible::content() const
{
    // Without a source there is no text, and callers answer 0, an empty string or -1.
    if (const MergedTextSource* source = view()->source())
        return AccessibleText(*source);
    return std::nullopt;
}

const OffsetWindow& MergedTextAccessible::offsetWindow(const AccessibleText& content) const
{
    // Runs on every query with the caret's global offset, so the window can shift between two
    // calls if the caret moved; window_ is mutable so that const queries can move it.
    window_.follow(content.offsets().offsetOf(view()->cursorPosition()), content.end());
    return window_;
}

int MergedTextAccessible::local(const AccessibleText& content, TextOffset offset) const
{
    return offsetWindow(content).local(offset, content.end());
}

TextPosition MergedTextAccessible::positionAt(int offset) const
{
    const std::optional<AccessibleText> text = content();
    if (!text)
        return {};
    // The local offset becomes global and is then snapped to the start of the character segment at
    // it, so an offset inside a multi-byte character lands on that character's start.
    const TextOffset global = offsetWindow(*text).global(offset, text->end());
    return text->offsets().positionOf(text->at(global, AccessibleText::Unit::Character).begin);
}

int MergedTextAccessible::characterCount() const
{
    const std::optional<AccessibleText> text = content();
    // The count is the local offset of the text's end, so it is the length as the window presents
    // it rather than the full byte count.
    return text ? local(*text, text->end()) : 0;
}

int MergedTextAccessible::cursorPosition() const
{
    const std::optional<AccessibleText> text = content();
    return text ? local(*text, text->offsets().offsetOf(view()->cursorPosition())) : 0;
}

void MergedTextAccessible::setCursorPosition(int position)
{
    const TextPosition place = positionAt(position);
    view()->select(place, place);
}

int MergedTextAccessible::selectionCount() const
{
    // A selection exists only when anchor and caret differ; an empty selection counts as none.
    return view()->cursorPosition() != view()->anchorPosition() ? 1 : 0;
}

void MergedTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const std::optional<AccessibleText> text = content();
    // Only index 0 exists; any other index, or no selection, leaves both outputs at 0.
    if (selectionIndex != 0 || !text || selectionCount() == 0)
        return;
    // The anchor lies after the caret in a backward selection, so min and max put the ends in
    // order.
    const TextOffset anchor = text->offsets().offsetOf(view()->anchorPosition());
    const TextOffset cursor = text->offsets().offsetOf(view()->cursorPosition());
    *startOffset = local(*text, std::min(anchor, cursor));
    *endOffset = local(*text, std::max(anchor, cursor));
}

void MergedTextAccessible::addSelection(int startOffset, int endOffset)
{
    // The view holds one selection: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void MergedTextAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret, which stays where it is.
    if (selectionIndex == 0)
        view()->select(view()->cursorPosition(), view()->cursorPosition());
}

void MergedTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // Both ends are read in the window as it is now, before the caret moves it.
    const TextPosition anchor = positionAt(startOffset);
    const TextPosition cursor = positionAt(endOffset);
    view()->select(anchor, cursor);
}

QString MergedTextAccessible::text(int startOffset, int endOffset) const
{
    const std::optional<AccessibleText> text = content();
    if (!text)
        return {};
    const OffsetWindow& shown = offsetWindow(*text);
    // Both ends go through the same window, so they are read in one frame.
    return text->text(shown.global(startOffset, text->end()), shown.global(endOffset, text->end()));
}

QString MergedTextAccessible::segment(Side side, int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const std::optional<AccessibleText> text = content();
    if (!text)
        return {};
    const OffsetWindow& shown = offsetWindow(*text);
    const TextOffset textEnd = text->end();
    // Whole text: from 0 to the character count, whatever the offset.
    if (boundaryType == QAccessible::NoBoundary) {
        *endOffset = characterCount();
        return this->text(0, *endOffset);
    }
    const TextOffset global = shown.global(offset, textEnd);
    const AccessibleText::Unit unit = unitOf(boundaryType);
    // At takes the unit that contains the offset; Before and After take its neighbours.
    AccessibleText::Segment found = side == Side::At       ? text->at(global, unit)
                                    : side == Side::Before ? text->before(global, unit)
                                                           : text->after(global, unit);
    *startOffset = shown.local(found.begin, textEnd);
    *endOffset = shown.local(found.end, textEnd);
    // A unit that crosses the window's edge is cut there.
    if (shown.global(*startOffset, textEnd) != found.begin || shown.global(*endOffset, textEnd) != found.end)
        return this->text(*startOffset, *endOffset);
    // When the round trip from local back to global gives the same ends, nothing was clamped, and
    // the found text is returned without being read again.
    return found.text;
}

QString MergedTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const
{
    return segment(Side::At, offset, boundaryType, startOffset, endOffset);
}

QString MergedTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                               int* endOffset) const
{
    return segment(Side::Before, offset, boundaryType, startOffset, endOffset);
}

QString MergedTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                              int* endOffset) const
{
    return segment(Side::After, offset, boundaryType, startOffset, endOffset);
}

QRect MergedTextAccessible::characterRect(int offset) const
{
    const std::optional<AccessibleText> text = content();
    if (!text)
        return {};
    const TextPosition position = positionAt(offset);
    const TextOffset here = text->offsets().offsetOf(position);
    // A line break is as wide as the caret.
    const ByteCount length = text->at(here, AccessibleText::Unit::Character).end - here;
    const TextLine line = view()->source()->line(position.line);
    // The column is clamped to the line length. At a line's end, after equals position, the pixel
    // difference is 0, and max gives a width of 1.
    const TextPosition after{position.line, std::min(line.length(), position.column + length)};
    const int height = view()->fontMetrics().lineSpacing();
    // pointAt gives the row's vertical middle, so the top edge is half a line spacing above it.
    const QPoint middle = view()->pointAt(position);
    const int width = std::max(1, view()->pointAt(after).x() - middle.x());
    // Qt expects screen coordinates, so the rectangle is mapped to global.
    const QPoint topLeft = view()->viewport()->mapToGlobal(QPoint(middle.x(), middle.y() - height / 2));
    return QRect(topLeft, QSize(width, height));
}

int MergedTextAccessible::offsetAtPoint(const QPoint& point) const
{
    const std::optional<AccessibleText> text = content();
    if (!text)
        return -1;
    // The point arrives in screen coordinates and is mapped into the viewport before the view
    // looks it up.
    const TextPosition position = view()->positionAt(view()->viewport()->mapFromGlobal(point));
    return local(*text, text->offsets().offsetOf(position));
}

void MergedTextAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start is used: scrollTo brings that one position into view.
    view()->scrollTo(positionAt(startIndex));
}

QString MergedTextAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    // Plain text: one run without attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void installMergedTextAccessible()
{
    // A function-local static is initialised once and thread-safely, so the factory is installed
    // once however many views are made.
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
}

void announceCursorChange(MergedTextView* view, bool caretMoved, bool selectionChanged)
{
    // Nothing is sent when no one listens for accessibility events or when neither caret nor
    // selection changed.
    if (!accessibleEventsHeard() || !(caretMoved || selectionChanged))
        return;
    // The interface Qt returns need not be ours; dynamic_cast yields null for any other kind, and
    // then nothing is sent.
    auto* accessible = dynamic_cast<MergedTextAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (!accessible)
        return;
    if (caretMoved) {
        // The caret event carries the caret's local offset as it stands after the window has
        // followed it.
        QAccessibleTextCursorEvent event(view, accessible->cursorPosition());
        sendAccessibleEvent(event);
    }
    if (selectionChanged) {
        int start = 0;
        int end = 0;
        accessible->selection(0, &start, &end);
        // With no selection left, the event reports an empty selection at the caret, so a cleared
        // selection is still announced.
        if (accessible->selectionCount() == 0)
            start = end = accessible->cursorPosition();
        QAccessibleTextSelectionEvent event(view, start, end);
        sendAccessibleEvent(event);
    }
}

}  // namespace velmor
