#pragma once
// The read-only view of the merged text. It paints straight from the lines
// the text hands out and never builds a document of the whole text, nor lays
// out a whole line, so showing a merged text of gigabytes, or a line of
// gigabytes, takes as long as showing a screenful. The cursor and selection
// live in CursorModel, the scroll bars' scaling in scroll_bar_scale.h.
#include <QAbstractScrollArea>

#include <functional>
#include <string>

#include "cursor_model.h"
#include "ports/merged_text_source.h"
#include "scroll_bar_scale.h"
#include "text_position.h"

namespace velmor {

class LaidOutLines;
class LineWindow;

class MergedTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A copy larger than this is refused: the clipboard holds the text
    // decoded to UTF-16, twice its size, and a desktop's clipboard is no
    // place for gigabytes. Producing the text only when another program
    // asks for it does not help: Qt's X11 clipboard then makes the whole
    // text at once and keeps it until the transfer ends.
    static constexpr ByteCount kCopyLimit = ByteCount{64} * 1024 * 1024;

    // Runs a command of the view's own keys (copy) and deals with what it
    // throws; the window shows it in its error box. Without one an error
    // only beeps.
    using CommandGuard = std::function<void(const std::function<void()>&)>;

    explicit MergedTextView(QWidget* parent = nullptr);

    // The text to show; the view follows its changes from then on. The source
    // must outlive every use of the view; the view itself may go after it.
    void setSource(MergedTextSource* source);

    LineNumber firstVisibleLine() const { return topLine_; }
    // The text position under a point of the viewport, clamped to the text.
    TextPosition positionAt(const QPoint& point) const;
    // The viewport point in the middle of the row at `position`.
    QPoint pointAt(TextPosition position) const;
    TextPosition cursorPosition() const { return cursorModel_.cursor(); }
    // Where the selection began; the cursor's place when there is none.
    TextPosition anchorPosition() const { return cursorModel_.anchor(); }
    // Selects from `anchor` to `cursor` (nothing when they are equal), as
    // a screen reader may ask, and scrolls the cursor into sight.
    void select(TextPosition anchor, TextPosition cursor);
    // Scrolls so that `position` is in sight; the cursor stays.
    void scrollTo(TextPosition position);
    // The text shown, or none.
    const MergedTextSource* source() const { return source_; }
    // The stored bytes of the selection, CR LF pairs included; throws
    // std::runtime_error when the text cannot be read.
    std::string selectedBytes() const;
    // Whether a selection is painted: only while the view has the focus.
    bool isSelectionShown() const;
    void setCommandGuard(CommandGuard guard) { commandGuard_ = std::move(guard); }

public slots:
    // Selects the whole text without reading any of it.
    void selectAll();
    // Puts the selection on the clipboard; false when there is none. Throws
    // velmor::Exception, saying why and how much can be copied, when it is
    // larger than kCopyLimit, and std::exception when the text cannot be
    // read or decoded; the clipboard is unchanged then.
    bool copy();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void runCommand(const std::function<void()>& command);
    void followSource();
    void refresh();
    void updateScrollBars();
    void syncScrollBarValues();
    void scrollToLine(LineNumber top);
    void scrollToX(double x);
    void ensureCursorVisible() { scrollTo(cursorModel_.cursor()); }
    // Tells assistive technology what changed since `before`.
    void announceCursor(const CursorModel& before);
    void move(CursorMotion motion, bool select);
    void placeCursor(TextPosition position, bool select);
    void paintLine(QPainter& painter, const LineWindow& line, LineNumber number, QPointF origin, double left,
                   double right) const;
    void paintSelected(QPainter& painter, const LineWindow& line, LineNumber number, QPointF origin, double left,
                       double right) const;
    bool widenTo(qreal lineWidth);

    LineCount shownLines() const;
    LineWindow lineWindow(LineNumber line) const;
    LaidOutLines laidOutLines() const;
    int lineHeight() const;
    int rowsPerPage() const;
    double contentWidth() const;

    CommandGuard commandGuard_;
    MergedTextSource* source_ = nullptr;
    ByteCount knownSize_ = 0;
    CursorModel cursorModel_;
    LineNumber topLine_ = 0;
    LineNumber maxTopLine_ = 0;
    LineBarScale lineBar_;
    // The text's x at the viewport's left edge, in pixels: a line of
    // gigabytes is wider than an int counts.
    double scrollX_ = 0;
    double maxScrollX_ = 0;
    PixelBarScale pixelBar_;
    bool syncingBar_ = false;
    bool refreshPending_ = false;
    qreal widestPainted_ = 0;
    // Last, so that it ends first when the view goes.
    Subscription subscription_;
};

}  // namespace velmor
