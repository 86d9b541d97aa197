#!/usr/bin/python3
"""Uses the real window as a blind user's screen reader does: over AT-SPI,
in a private session (screen_reader_session.py). It reads the accessible
tree, starts every command through the buttons' "Press" action, fills the
file dialogs through their text fields, reads the merged text through the
text interface, and saves: a merge from start to save without a mouse or a
screen. It prints the tree as a screen reader reads it after the merge.

    screen_reader_test.py PROGRAM

Exit status 0 when every check passed, 77 when the machine lacks the
desktop's accessibility tools, 1 otherwise."""
import os
import sys
import time

from screen_reader_session import Session, missing_tools, wait_for

SKIPPED = 77
SOURCES = {
    "a.pgn": b'[Event "A"]\n1. e4 e5\n',
    "b.pgn": b'[Event "B"]\r\n1. d4 d5 *',
}
# Every line ends with CR LF and an empty line follows each source.
MERGED = b'[Event "A"]\r\n1. e4 e5\r\n\r\n[Event "B"]\r\n1. d4 d5 *\r\n\r\n'
COMMANDS = ["Open source files", "Save target file", "Move up selected item", "Move down selected item",
            "Delete selected item", "Start import of source files"]


class Heard:
    """The events a screen reader listens for to speak changes, as they
    arrive: (event type, role of its source, detail)."""
    KINDS = ("object:property-change:accessible-name", "object:property-change:accessible-value",
             "object:text-caret-moved")

    def __init__(self):
        import pyatspi
        self.events = []
        for kind in self.KINDS:
            pyatspi.Registry.registerEventListener(self.keep, kind)

    def keep(self, event):
        # The source of an event may be gone by now (a closed dialog's).
        try:
            role = event.source.getRoleName()
        except Exception:
            role = None
        self.events.append((event.type, role, event.detail1))

    def wait_for(self, what, wanted):
        from gi.repository import GLib
        context = GLib.MainContext.default()

        def arrived():
            while context.iteration(False):
                pass
            return wanted in self.events
        wait_for(what, arrived)


def nodes(root):
    """`root` and everything below it, depth first."""
    yield root
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def find(root, role, name=None):
    for node in nodes(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def wait_for_node(root, role, name=None):
    return wait_for("%s %r" % (role, name), lambda: find(root, role, name))


def fresh_name(node):
    node.clearCache()
    return node.name


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    assert "Press" in names, "%s %r answers no Press action: %s" % (node.getRoleName(), node.name, names)
    assert action.doAction(names.index("Press"))


def reading(root, depth=0):
    """The tree as a screen reader reads it: role, name and, for a
    progress bar, its value."""
    lines = []

    def walk(node, depth):
        text = "%s%s %r" % ("  " * depth, node.getRoleName(), node.name)
        if node.getRoleName() == "progress bar":
            text += " value %g" % node.queryValue().currentValue
        lines.append(text)
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)
    walk(root, depth)
    return "\n".join(lines)


def windows(app):
    """The program's top-level windows; one that closes meanwhile is left out."""
    found = (app.getChildAtIndex(i) for i in range(app.childCount))
    return [window for window in found if window is not None]


def dialog(app, title):
    return wait_for("the %r dialog" % title, lambda: next((w for w in windows(app) if w.name == title), None))


def choose_files(app, title, names, button):
    """Types `names` into the file dialog `title` and confirms it, as a
    screen reader's user types into the focused file-name field."""
    box = dialog(app, title)
    field = wait_for("the file name field", lambda: next(
        (n for n in nodes(box) if n.getRoleName() == "text" and "EditableText" in n.get_interfaces()), None))
    field.queryEditableText().setTextContents(names)
    press(wait_for_node(box, "push button", button))
    wait_for("the %r dialog to close" % title, lambda: all(w.name != title for w in windows(app)))


def check_names(window):
    for command in COMMANDS:
        assert find(window, "push button", command), "no button %r" % command
    assert find(window, "list", "Source files")
    text = find(window, "text", "Merged text")
    assert text and "Text" in text.get_interfaces()
    states = text.getState()
    import pyatspi
    assert states.contains(pyatspi.STATE_MULTI_LINE) and states.contains(pyatspi.STATE_READ_ONLY)
    assert find(window, "label", "Item count")
    assert find(window, "progress bar", "Progress")
    return text


def check_merged_text(text, heard):
    shown = MERGED.replace(b"\r\n", b"\n").decode()
    content = text.queryText()
    assert content.characterCount == len(shown), content.characterCount
    assert content.getText(0, -1) == shown, content.getText(0, -1)
    # Where the second source begins, line by line as a reader moves down.
    second = shown.index("[Event \"B\"]")
    import pyatspi
    line, start, end = content.getTextAtOffset(second + 3, pyatspi.TEXT_BOUNDARY_LINE_START)
    assert (line, start, end) == ('[Event "B"]\n', second, second + len('[Event "B"]\n')), (line, start, end)
    word = content.getTextAtOffset(second + len('[Event "B"]\n') + 4, pyatspi.TEXT_BOUNDARY_WORD_START)
    assert word[0] == "d4", word
    assert content.setCaretOffset(second)
    wait_for("the caret", lambda: content.caretOffset == second)
    heard.wait_for("the caret's move", ("object:text-caret-moved", "text", second))
    assert content.setSelection(0, second, second + 6)
    assert content.getSelection(0) == (second, second + 6)


def run(program):
    with Session() as session:
        for name, data in SOURCES.items():
            with open(os.path.join(session.folder.name, name), "wb") as source:
                source.write(data)
        started = [session.start_program(program, cwd=session.folder.name)]
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)

        def on_the_bus():
            # A program that could not reach the fresh X server (seen once
            # in a long run, right after the server said it was ready) is
            # started again, twice at most; one that runs must show up.
            if started[-1].poll() is not None and len(started) < 3:
                print("the program ended before it reached the bus; starting it again", file=sys.stderr)
                time.sleep(0.5)
                started.append(session.start_program(program, cwd=session.folder.name))
            return next((a for a in windows(desktop) if a.name == "velmor-merger"), None)
        app = wait_for("the program on the accessibility bus", on_the_bus)
        window = dialog(app, "Velmor Merger 0.0.2")
        wait_for("the window's controls", lambda: find(window, "push button", COMMANDS[0]))
        text = check_names(window)
        heard = Heard()

        press(find(window, "push button", "Open source files"))
        choose_files(app, "Open", '"a.pgn" "b.pgn"', "Open")
        count = find(window, "label", None)
        wait_for("the item count", lambda: fresh_name(count) == "Item count: 2 item(s)")
        heard.wait_for("the item count's change", ("object:property-change:accessible-name", "label", 0))

        press(find(window, "push button", "Start import of source files"))
        message = wait_for("the message after the merge", lambda: next(
            (w for w in windows(app) if find(w, "label", "Import successful")), None))
        press(wait_for_node(message, "push button", "OK"))
        progress = find(window, "progress bar", None)
        wait_for("the progress", lambda: fresh_name(progress) == "Progress: 100 % complete")
        assert progress.queryValue().currentValue == 100
        heard.wait_for("the progress's change", ("object:property-change:accessible-value", "progress bar", 0))
        check_merged_text(text, heard)
        print("The window as a screen reader reads it after the merge:")
        print(reading(window))

        press(find(window, "push button", "Save target file"))
        choose_files(app, "Save As", "all.pgn", "Save")
        target = os.path.join(session.folder.name, "all.pgn")

        def saved():
            try:
                with open(target, "rb") as out:
                    return out.read() == MERGED
            except OSError:
                return False
        wait_for("the target file", saved)
        wait_for("the emptied list", lambda: fresh_name(count) == "Item count")
        assert text.queryText().characterCount == 0
    return 0


def main():
    lacking = missing_tools()
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        lacking.append("python3-pyatspi")
    if lacking:
        print("SKIPPED: the machine lacks " + ", ".join(lacking))
        return SKIPPED
    try:
        return run(sys.argv[1])
    except (AssertionError, TimeoutError) as failure:
        print("FAILED: %s" % (failure or "an assertion"), file=sys.stderr)
        import traceback
        traceback.print_exc()
        return 1


if __name__ == "__main__":
    sys.exit(main())
