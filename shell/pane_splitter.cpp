/*
 * A horizontal splitter whose handle drags only a line: the panes change size on release, and Esc
 * cancels the drag. legalLeftWidth sets the limits: a left width at or below snap closes the left
 * pane, and the right pane always keeps minRight. setLeftWidth gives the right pane whatever the
 * left does not take.
 */
#include "pane_splitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitterHandle>

namespace {

class PaneSplitterHandle final : public QSplitterHandle {
public:
    PaneSplitterHandle(Qt::Orientation orientation, PaneSplitter* parent)
        : QSplitterHandle(orientation, parent), splitter_(parent)
    {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        dragging_ = true;
        // grabOffset_ records where inside the handle the press landed, so the pane's edge keeps
        // its distance from the cursor.
        grabOffset_ = e->position().toPoint().x();
        // Esc must reach the handle while the drag lasts.
        grabKeyboard();
        splitter_->showDragLine(wantedWidth(e));
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (dragging_)
            splitter_->showDragLine(splitter_->legalLeftWidth(wantedWidth(e)));
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!dragging_ || e->button() != Qt::LeftButton)
            return;
        endDrag();
        splitter_->setLeftWidth(splitter_->legalLeftWidth(wantedWidth(e)));
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (dragging_ && e->key() == Qt::Key_Escape)
            endDrag();
        else
            QSplitterHandle::keyPressEvent(e);
    }

private:
    int wantedWidth(QMouseEvent* e) const
    {
        // Example: cursor at x 300 in the splitter, grabbed 2 pixels into the handle, gives a
        // wanted width of 298.
        return splitter_->mapFromGlobal(e->globalPosition().toPoint()).x() - grabOffset_;
    }

    void endDrag()
    {
        dragging_ = false;
        // Releases the keyboard grab taken at the press.
        releaseKeyboard();
        splitter_->hideDragLine();
    }

    PaneSplitter* splitter_;
    bool dragging_ = false;
    int grabOffset_ = 0;
};

}  // namespace

PaneSplitter::PaneSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}

int PaneSplitter::legalLeftWidth(int wanted) const
{
    // Example: 800 wide, handle 5, minRight 200 gives a widest of 595, so a wanted 700 becomes
    // 595. qMax keeps widest at zero or more when the splitter is too narrow.
    const int widest = qMax(0, width() - handleWidth() - minRight);
    if (wanted <= snap)
        return 0;
    return qMin(wanted, widest);
}

void PaneSplitter::setLeftWidth(int width)
{
    // Example: 800 wide, handle 5, left 300 gives sizes 300 and 495.
    setSizes({width, qMax(0, this->width() - handleWidth() - width)});
}

QSplitterHandle* PaneSplitter::createHandle()
{
    // Qt calls this for each handle, so every handle drags a line.
    return new PaneSplitterHandle(orientation(), this);
}
