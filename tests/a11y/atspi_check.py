# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running Quillet over AT-SPI and checks what a screen reader is given.

Usage: atspi_check.py SHOWN LINKS: SHOWN is `quillet-print --shown` of the node in the
view, LINKS its `quillet-print --links`. Exit status 0 when every check holds."""
import re
import sys
import time

import pyatspi
from gi.repository import GLib

shown_file, links_file = sys.argv[1], sys.argv[2]
with open(shown_file, encoding="utf-8") as f:
    shown = f.read()
with open(links_file, encoding="utf-8") as f:
    link_count = sum(1 for line in f if line.strip())

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def find_app():
    for _ in range(300):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and app.name.lower().startswith("quillet"):
                # The window is up when the view holds the node.
                view = find(app, lambda o: o.getRole() == pyatspi.ROLE_TEXT and o.name == "Top")
                if view is not None:
                    return app, view
        time.sleep(0.1)
    return None, None


def pump(seconds):
    """Lets the events that came over the bus reach their listeners."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def walk(obj, depth=0):
    if obj is None or depth > 40:
        return
    yield obj
    for k in range(obj.childCount):
        yield from walk(obj.getChildAtIndex(k), depth + 1)


def find(root, test):
    for o in walk(root):
        try:
            if test(o):
                return o
        except Exception:
            pass
    return None


app, view = find_app()
if app is None:
    print("FAIL: no Quillet application with the node Top on the AT-SPI bus")
    sys.exit(1)

# 1. The view's text is the text as shown.
text = view.queryText()
got = text.getText(0, -1)
if got != shown:
    first = next((i for i, (a, b) in enumerate(zip(got, shown)) if a != b), min(len(got), len(shown)))
    fail("the view's text differs from --shown at %d: %r against %r (%d and %d characters)"
         % (first, got[first:first + 40], shown[first:first + 40], len(got), len(shown)))
else:
    print("ok: the view's text is --shown (%d characters)" % len(got))

# 2. Its links, as many as --links lists, each named.
links = [view.getChildAtIndex(k) for k in range(view.childCount)]
links = [c for c in links if c is not None and c.getRole() == pyatspi.ROLE_LINK]
if len(links) != link_count:
    fail("%d links exposed, --links lists %d" % (len(links), link_count))
else:
    print("ok: %d links, as --links lists" % len(links))
unnamed = [k for k, c in enumerate(links) if not c.name]
if unnamed:
    fail("links without a name: %s" % unnamed[:10])

# 3. No page behind the front one, and nothing inside a hidden widget, reports showing.
hidden_names = {"Contents", "Found nodes", "Found words", "Nodes", "Results", "Preamble"}


def showing(o):
    return o.getState().contains(pyatspi.STATE_SHOWING)


def check_showing(obj, hidden, parent_showing=True, depth=0):
    if obj is None or depth > 40:
        return
    is_showing = showing(obj)
    if is_showing and not parent_showing:
        fail("%s %r shows inside a hidden parent" % (obj.getRoleName(), obj.name))
    if is_showing and obj.name in hidden and obj.getRole() not in (
            pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_LABEL):
        fail("%s %r of a page behind the Document page shows" % (obj.getRoleName(), obj.name))
    for k in range(obj.childCount):
        check_showing(obj.getChildAtIndex(k), hidden, is_showing, depth + 1)


def press_tab(name):
    """Presses the page tab of that name through its AT-SPI action, as a reader's tool can."""
    tab = find(app, lambda o: o.getRole() == pyatspi.ROLE_PAGE_TAB and o.name == name)
    if tab is None:
        fail("no page tab %r" % name)
        return
    action = tab.queryAction()
    action.doAction(0)


def wait_for(test, seconds=10):
    for _ in range(int(seconds * 10)):
        found = find(app, test)
        if found is not None:
            return found
        time.sleep(0.1)
    return None


before = len(failures)
for window in app:
    check_showing(window, hidden_names)
# The Find page in front: the document view behind it no longer shows; then back.
press_tab("Find")
words = wait_for(lambda o: o.name == "Found words" and showing(o))
if words is None:
    fail("the Find page's list did not show when its tab was pressed")
elif showing(view):
    fail("the document view still shows behind the Find page")
for window in app:
    check_showing(window, hidden_names - {"Found words", "Nodes"})
press_tab("Document")
if wait_for(lambda o: o is view and showing(o)) is None:
    fail("the document view did not show again when its tab was pressed")
for window in app:
    check_showing(window, hidden_names)
if len(failures) == before:
    print("ok: pages behind the front one do not show")

# 4. Every widget that takes focus has a name.
unnamed = []
for o in walk(app):
    state = o.getState()
    if state.contains(pyatspi.STATE_FOCUSABLE) and showing(o) and o.getRole() != pyatspi.ROLE_LINK:
        if not (o.name or "").strip():
            unnamed.append(o.getRoleName())
if unnamed:
    fail("focusable without a name: %s" % ", ".join(unnamed))
else:
    print("ok: every focusable widget has a name")

# 5. Moving to the next node announces its name: `n` in the view, as the reader presses
# it, changes the view's accessible name to the node's, an event a screen reader speaks,
# and the view then reads the new node.
header = next((line for line in shown.split("\n") if "Node: " in line), "")
match = re.search(r"Next: ([^,\n]+)", header)
if match is None:
    fail("coreutils' Top names no Next node")
else:
    next_name = match.group(1)
    names = []

    def on_name(event):
        names.append((event.source, event.source.name))

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    view.queryComponent().grabFocus()
    pump(1)
    pyatspi.Registry.generateKeyboardEvent(ord("n"), None, pyatspi.KEY_SYM)
    for _ in range(100):
        pump(0.1)
        if any(source == view for source, _ in names):
            break
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    said = [name for source, name in names if source == view]
    if said != [next_name]:
        fail("after n the view announced %r, not [%r]" % (said, next_name))
    elif view.name != next_name:
        fail("after n the view is named %r, not %r" % (view.name, next_name))
    else:
        text = view.queryText()
        head = next((line for line in text.getText(0, 300).split("\n") if "Node: " in line), "")
        if "Node: %s," % next_name not in head:
            fail("after n the view reads %r" % head)
        else:
            print("ok: n announced the node %r and the view reads it" % next_name)

sys.exit(1 if failures else 0)
