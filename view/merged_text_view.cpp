#include "merged_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "copy_refusal.h"
#include "errors.h"
#include "laid_out_lines.h"
#include "line_window.h"
#include "merged_text_accessible.h"
#include "selection_text.h"
#include "text_lines.h"

namespace velmor {
namespace {

// Room left of the text and right of the widest line, as an edit control keeps.
constexpr int kMargin = 2;

bool isOwnShortcut(QKeyEvent* event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll);
}

}  // namespace

MergedTextView::MergedTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    installMergedTextAccessible();
    // The merged text sits on the button face, not on the usual window colour.
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, colours.color(group, QPalette::Button));
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollBars();
}

void MergedTextView::setSource(MergedTextSource* source)
{
    subscription_.reset();
    source_ = source;
    const CursorModel before = cursorModel_;
    cursorModel_.place(TextPosition{}, false);
    topLine_ = 0;
    scrollX_ = 0;
    knownSize_ = source_ ? source_->size() : 0;
    widestPainted_ = 0;
    if (source_)
        subscription_ = source_->subscribe([this] { followSource(); });
    refresh();
    announceCursor(before);
}

// Runs inside every Clear and Append, while a merge run holds the GUI
// thread: only cheap bookkeeping here. The scroll bars and the painting wait
// for the event loop, so the run's immediate repaints of the status bar find
// nothing of the view to paint, and a burst of changes costs one update.
void MergedTextView::followSource()
{
    const ByteCount size = source_ ? source_->size() : 0;
    // Appending leaves every position valid; only a shrunk text moves them.
    if (size < knownSize_) {
        widestPainted_ = 0;
        const CursorModel before = cursorModel_;
        cursorModel_.clampTo(laidOutLines());
        announceCursor(before);
    }
    knownSize_ = size;
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(this, &MergedTextView::refresh, Qt::QueuedConnection);
}

void MergedTextView::refresh()
{
    refreshPending_ = false;
    updateScrollBars();
    viewport()->update();
}

LineCount MergedTextView::shownLines() const
{
    return source_ ? velmor::shownLines(*source_) : 1;
}

LineWindow MergedTextView::lineWindow(LineNumber line) const
{
    return LineWindow::ofLine(source_, line, font(), viewport());
}

LaidOutLines MergedTextView::laidOutLines() const
{
    return LaidOutLines(source_, font(), viewport());
}

int MergedTextView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int MergedTextView::rowsPerPage() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

// The longest line's length in average characters is where its last chunk
// begins, plus that chunk's estimate: found wider when painted, a line widens
// the range so nothing is cut off. No line is laid out for it.
double MergedTextView::contentWidth() const
{
    const ByteCount longest = source_ ? source_->longestLine() : 0;
    const double perByte = LineWindow::slotWidth(font(), viewport()) / double(LineChunks::kChunkBytes);
    const double estimate = std::ceil(double(longest) * perByte);
    return std::max(estimate, std::ceil(widestPainted_)) + 2 * kMargin + 1;
}

void MergedTextView::updateScrollBars()
{
    const LineCount rows = LineCount(rowsPerPage());
    const LineCount lines = shownLines();
    maxTopLine_ = lines > rows ? lines - rows : 0;
    lineBar_ = LineBarScale(maxTopLine_);
    topLine_ = std::min(topLine_, maxTopLine_);
    const int visibleWidth = viewport()->width();
    maxScrollX_ = std::max(0.0, contentWidth() - visibleWidth);
    pixelBar_ = PixelBarScale(maxScrollX_);
    scrollX_ = std::min(scrollX_, maxScrollX_);

    syncingBar_ = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, lineBar_.maximum());
    vertical->setPageStep(lineBar_.pageStep(rows));
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, pixelBar_.maximum());
    horizontal->setPageStep(pixelBar_.steps(visibleWidth));
    horizontal->setSingleStep(pixelBar_.steps(fontMetrics().averageCharWidth() * 2));
    syncingBar_ = false;
    syncScrollBarValues();
}

// The bars show where the view stands; they only decide it when the user
// moves them (scrollContentsBy).
void MergedTextView::syncScrollBarValues()
{
    syncingBar_ = true;
    verticalScrollBar()->setValue(lineBar_.valueOf(topLine_));
    horizontalScrollBar()->setValue(pixelBar_.valueOf(scrollX_));
    syncingBar_ = false;
}

void MergedTextView::scrollToLine(LineNumber top)
{
    topLine_ = std::min(top, maxTopLine_);
    syncScrollBarValues();
    viewport()->update();
}

void MergedTextView::scrollToX(double x)
{
    scrollX_ = std::clamp(std::round(x), 0.0, maxScrollX_);
    syncScrollBarValues();
    viewport()->update();
}

void MergedTextView::scrollContentsBy(int dx, int dy)
{
    if (!syncingBar_ && dy)
        topLine_ = lineBar_.topLineAt(verticalScrollBar()->value());
    if (!syncingBar_ && dx)
        scrollX_ = pixelBar_.scrollXAt(horizontalScrollBar()->value());
    viewport()->update();
}

void MergedTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void MergedTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        widestPainted_ = 0;
        updateScrollBars();
        viewport()->update();
    }
}

bool MergedTextView::widenTo(qreal lineWidth)
{
    if (lineWidth <= widestPainted_)
        return false;
    widestPainted_ = lineWidth;
    return true;
}

void MergedTextView::paintEvent(QPaintEvent* event)
{
    if (!source_)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = lineHeight();
    const QRect area = event->rect();
    const LineNumber first = topLine_ + LineNumber(std::max(0, area.top()) / height);
    const LineNumber end = std::min(shownLines(), topLine_ + LineNumber(std::max(0, area.bottom()) / height) + 1);
    const double left = scrollX_ - kMargin + area.left();
    const double right = scrollX_ - kMargin + area.right() + 1;
    bool widened = false;
    // One walk down the lines: the text finds each from the one before.
    TextLine text = source_->line(first);
    for (LineNumber number = first; number < end; ++number) {
        if (number > first)
            text = source_->lineAfter(text);
        const LineWindow line(LineChunks(source_, text), font(), viewport());
        paintLine(painter, line, number, QPointF(kMargin - scrollX_, double(number - topLine_) * height), left, right);
        widened = widenTo(line.width()) || widened;
    }
    // The scroll bars must not change while painting is under way.
    if (widened && contentWidth() > maxScrollX_ + viewport()->width())
        QMetaObject::invokeMethod(this, &MergedTextView::updateScrollBars, Qt::QueuedConnection);
}

// `origin` is where the line's x 0 lies on the viewport; [left, right] is
// the stretch of the line's x that needs painting.
void MergedTextView::paintLine(QPainter& painter, const LineWindow& line, LineNumber number, QPointF origin,
                               double left, double right) const
{
    const auto [from, to] = cursorModel_.selection();
    if (isSelectionShown() && from.line <= number && number <= to.line)
        paintSelected(painter, line, number, origin, left, right);
    else
        line.draw(painter, origin, left, right);
    const TextPosition cursor = cursorModel_.cursor();
    if (hasFocus() && number == cursor.line) {
        const double x = origin.x() + line.xOf(cursor.column);
        if (x >= -1 && x <= viewport()->width())
            painter.fillRect(QRectF(x, origin.y(), 1, lineHeight()), palette().brush(QPalette::Text));
    }
}

// The selected stretch of the line on the highlight, its glyphs in the
// highlighted text colour; the rest as usual.
void MergedTextView::paintSelected(QPainter& painter, const LineWindow& line, LineNumber number, QPointF origin,
                                   double left, double right) const
{
    const auto [from, to] = cursorModel_.selection();
    double begin = origin.x() + (number == from.line ? line.xOf(from.column) : 0);
    double end = origin.x() + (number == to.line ? line.xOf(to.column) : line.width());
    // A selected line break shows as a space's width past the line's end.
    if (number < to.line)
        end += fontMetrics().horizontalAdvance(QLatin1Char(' '));
    // Cut to the viewport first: the ends may lie gigabytes away.
    const double width = viewport()->width();
    begin = std::clamp(begin, -1.0, width + 1);
    end = std::clamp(end, -1.0, width + 1);
    const int top = int(origin.y());
    const QRect band(QPoint(int(std::lround(begin)), top), QPoint(int(std::lround(end)) - 1, top + lineHeight() - 1));
    const QRect row(0, top, int(width), lineHeight());
    painter.fillRect(band, palette().brush(QPalette::Highlight));
    painter.save();
    painter.setClipRegion(QRegion(row).subtracted(QRegion(band)));
    line.draw(painter, origin, left, right);
    painter.restore();
    painter.save();
    painter.setClipRect(band);
    painter.setPen(palette().color(QPalette::HighlightedText));
    line.draw(painter, origin, left, right);
    painter.restore();
}

TextPosition MergedTextView::positionAt(const QPoint& point) const
{
    const long long row = point.y() >= 0 ? point.y() / lineHeight() : -1;
    LineNumber number = 0;
    if (row >= 0 || LineNumber(-row) <= topLine_)
        number = topLine_ + LineNumber(row);
    number = std::min(number, shownLines() - 1);
    return {number, lineWindow(number).columnAt(point.x() - kMargin + scrollX_)};
}

QPoint MergedTextView::pointAt(TextPosition position) const
{
    const double x = lineWindow(position.line).xOf(position.column) + kMargin - scrollX_;
    const double row = double(position.line) - double(topLine_);
    const double y = row * lineHeight() + lineHeight() / 2.0;
    constexpr double limit = INT_MAX / 2.0;
    return QPoint(int(std::clamp(std::round(x), -limit, limit)), int(std::clamp(y, -limit, limit)));
}

bool MergedTextView::isSelectionShown() const
{
    return hasFocus() && cursorModel_.hasSelection();
}

std::string MergedTextView::selectedBytes() const
{
    if (!source_)
        return {};
    const auto [from, to] = cursorModel_.selection();
    return velmor::selectedBytes(*source_, from, to);
}

void MergedTextView::selectAll()
{
    if (!source_)
        return;
    const CursorModel before = cursorModel_;
    cursorModel_.selectAll(laidOutLines());
    viewport()->update();
    announceCursor(before);
}

bool MergedTextView::copy()
{
    const auto [from, to] = cursorModel_.selection();
    if (!source_ || from == to)
        return false;
    const ByteCount size = selectionSize(*source_, from, to);
    if (size > kCopyLimit)
        throw Exception(copyRefusal(size, kCopyLimit));
    QGuiApplication::clipboard()->setText(selectedText(*source_, from, to));
    return true;
}

void MergedTextView::runCommand(const std::function<void()>& command)
{
    // The command runs in an event handler: nothing it throws may escape
    // into the event loop.
    if (commandGuard_) {
        commandGuard_(command);
        return;
    }
    try {
        command();
    } catch (...) {
        QApplication::beep();
    }
}

void MergedTextView::placeCursor(TextPosition position, bool select)
{
    const CursorModel before = cursorModel_;
    cursorModel_.place(position, select);
    viewport()->update();
    announceCursor(before);
}

void MergedTextView::select(TextPosition anchor, TextPosition cursor)
{
    cursorModel_.forgetGoalX();
    const CursorModel before = cursorModel_;
    cursorModel_.place(anchor, false);
    cursorModel_.place(cursor, true);
    viewport()->update();
    ensureCursorVisible();
    announceCursor(before);
}

void MergedTextView::announceCursor(const CursorModel& before)
{
    const bool caretMoved = before.cursor() != cursorModel_.cursor();
    const bool selectionChanged =
        (before.hasSelection() || cursorModel_.hasSelection()) && before.selection() != cursorModel_.selection();
    announceCursorChange(this, caretMoved, selectionChanged);
}

void MergedTextView::move(CursorMotion motion, bool select)
{
    const LineNumber page = LineNumber(rowsPerPage());
    const CursorModel before = cursorModel_;
    cursorModel_.move(motion, select, laidOutLines(), page);
    // A page key moves the text by a page as well as the cursor.
    if (motion == CursorMotion::PageDown)
        scrollToLine(topLine_ + page);
    if (motion == CursorMotion::PageUp)
        scrollToLine(topLine_ > page ? topLine_ - page : 0);
    viewport()->update();
    ensureCursorVisible();
    announceCursor(before);
}

void MergedTextView::scrollTo(TextPosition position)
{
    const LineNumber rows = LineNumber(rowsPerPage());
    if (position.line < topLine_)
        scrollToLine(position.line);
    else if (position.line >= topLine_ + rows)
        scrollToLine(position.line - rows + 1);

    const LineWindow line = lineWindow(position.line);
    widenTo(line.width());
    // Widened now or by a paint whose update of the bars is still to come.
    if (contentWidth() > maxScrollX_ + viewport()->width())
        updateScrollBars();
    const double x = std::round(line.xOf(position.column));
    const double room = std::max(0, viewport()->width() - 2 * kMargin - 1);
    if (x < scrollX_)
        scrollToX(x);
    else if (x > scrollX_ + room)
        scrollToX(x - room);
}

bool MergedTextView::event(QEvent* event)
{
    // Copy and select all belong to the view while it has the focus, even
    // when a window around it binds the same keys.
    if (event->type() == QEvent::ShortcutOverride && isOwnShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void MergedTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        runCommand([this] { copy(); });
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // The platform's own key bindings, so Shift extends the selection
    // wherever the desktop says it does.
    struct KeyMotion {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        CursorMotion motion;
    };
    static constexpr KeyMotion keyMotions[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, CursorMotion::Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, CursorMotion::Right},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, CursorMotion::Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, CursorMotion::Down},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, CursorMotion::PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, CursorMotion::PageDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, CursorMotion::LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, CursorMotion::LineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, CursorMotion::TextStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, CursorMotion::TextEnd},
    };
    for (const KeyMotion& key : keyMotions) {
        const bool select = event->matches(key.select);
        if (select || event->matches(key.move)) {
            move(key.motion, select);
            return;
        }
    }
    // The view is read-only: typing, deleting and pasting change nothing.
    event->ignore();
}

void MergedTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    cursorModel_.forgetGoalX();
    placeCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void MergedTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    placeCursor(positionAt(event->position().toPoint()), true);
    ensureCursorVisible();
}

void MergedTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends a drag; the selection stays as the drag left it.
    if (event->button() != Qt::LeftButton)
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void MergedTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void MergedTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace velmor
