"""Reads the wallet's accessibility tree over AT-SPI, as a screen reader does."""
import subprocess
import time

import pyatspi

SHOWING = pyatspi.STATE_SHOWING
MODAL = pyatspi.STATE_MODAL


class Failure(AssertionError):
    pass


def application(name, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "") == name:
                return app
        time.sleep(0.2)
    raise Failure(f"no application {name!r} on the accessibility bus")


def states(node):
    try:
        return set(node.getState().getStates())
    except Exception:
        return set()


def showing(node):
    return SHOWING in states(node)


def walk(node, only_showing=True):
    """Every node under `node` (itself included); with only_showing, hidden subtrees are skipped."""
    if node is None:
        return
    if only_showing and not showing(node):
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, only_showing)


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def actions(node):
    try:
        action = node.queryAction()
    except Exception:
        return []
    return [action.getName(i) for i in range(action.nActions)]


INTERACTIVE = {"push button", "check box", "toggle button", "radio button", "text", "password text",
               "entry", "combo box", "menu item", "page tab", "slider", "spin button", "link"}


def dump(node, depth=0, out=None):
    out = [] if out is None else out
    if node is None or not showing(node):
        return out
    out.append("  " * depth + f"[{role(node)}] {name(node)!r}"
               + (f" ({description(node)})" if description(node) else "")
               + (" MODAL" if MODAL in states(node) else ""))
    for i in range(node.childCount):
        dump(node.getChildAtIndex(i), depth + 1, out)
    return out


class Wallet:
    """The running wallet, read and driven through its accessibility tree."""

    def __init__(self, app_name="Qelt Wallet"):
        self.app = application(app_name)

    def nodes(self):
        return list(walk(self.app))

    def texts(self):
        return [name(n) for n in self.nodes()]

    def find(self, predicate, timeout=15.0, what="node"):
        end = time.monotonic() + timeout
        while True:
            for node in walk(self.app):
                if predicate(node):
                    return node
            if time.monotonic() > end:
                raise Failure(f"{what} not found; the tree:\n" + "\n".join(dump(self.app)))
            time.sleep(0.2)

    def button(self, label, timeout=15.0):
        return self.find(lambda n: role(n) == "push button" and name(n) == label, timeout,
                         f"button {label!r}")

    def text(self, predicate, timeout=15.0, what="text"):
        return self.find(lambda n: role(n) in ("label", "static", "text") and predicate(name(n)), timeout, what)

    def press(self, label, timeout=15.0):
        node = self.button(label, timeout)
        node.queryAction().doAction(actions(node).index("Press"))
        return node

    def focus(self, node):
        node.queryAction().doAction(actions(node).index("SetFocus"))

    def focus_window(self):
        # No window manager runs on the virtual display: give the window the X focus.
        for window in subprocess.run(["xdotool", "search", "--name", "Qelt Wallet"], capture_output=True,
                                     text=True).stdout.split():
            subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)

    def type(self, node, text):
        """Focuses a field and types into it with the keyboard."""
        self.focus_window()
        self.focus(node)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "5", text], check=True)
        time.sleep(0.2)

    def type_in_window(self, title, text, timeout=15.0):
        """Types into the window of that title (a file dialog) and presses Return."""
        end = time.monotonic() + timeout
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                                   capture_output=True, text=True).stdout.split()
            if found or time.monotonic() > end:
                break
            time.sleep(0.2)
        if not found:
            raise Failure(f"no window {title!r}")
        subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "type", "--delay", "5", text], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def key(self, *keys):
        self.focus_window()
        subprocess.run(["xdotool", "key", *keys], check=True)
        time.sleep(0.2)

    def unnamed_interactive(self, root=None):
        return [n for n in walk(root or self.app) if role(n) in INTERACTIVE and not name(n).strip()]

    def dialogs(self):
        return [n for n in walk(self.app) if role(n) == "dialog"]
