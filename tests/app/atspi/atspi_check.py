"""The app as a screen reader meets it over a real AT-SPI bus: its window in the desktop's tree,
names a screen reader reads (a tab, a settings row with its value, a dialog's title), a tab pressed
by its action, and a toast's alert.

    atspi_check.py PROGRAM      (run by tools/atspi-check.sh inside Xvfb and a D-Bus session)

Exits 0 when all holds, 1 with what did not."""
import os
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# PyGObject marks the action interface's calls through an element as deprecated; they are what
# the bindings offer on Debian 12.
warnings.filterwarnings("ignore", category=DeprecationWarning)

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def pump(seconds=0.0):
    """Runs the GLib loop (which delivers the bus's events) for about `seconds`."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def walk(node, depth=0):
    """Every element below `node`, depth first."""
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        yield from walk(child, depth + 1)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def find(app, roles, name, timeout=5.0):
    """The first showing element of one of `roles` (role names, space-separated words joined by
    "|") with that name, waiting up to `timeout` seconds for it."""
    wanted = roles.split("|")
    end = time.monotonic() + timeout
    while True:
        app.clear_cache()
        for node in walk(app):
            try:
                if node.get_name() == name and node.get_role_name() in wanted and showing(node):
                    return node
            except GLib.Error:
                continue
        if time.monotonic() >= end:
            return None
        pump(0.2)


def gone(app, roles, name, timeout=3.0):
    """Whether no showing element of those roles has that name, within `timeout` seconds."""
    end = time.monotonic() + timeout
    while find(app, roles, name, timeout=0) is not None:
        if time.monotonic() >= end:
            return False
        pump(0.1)
    return True


def press(node):
    """Presses the element by its action, as a screen reader's activate command does."""
    for i in range(node.get_n_actions()):
        if node.get_action_name(i).lower() == "press":
            return node.do_action(i)
    return False


def main(program):
    Atspi.init()
    home = tempfile.mkdtemp(prefix="fellmark-atspi-")
    os.makedirs(home + "/runtime", mode=0o700)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QS_", "FELLMARK_"))}
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "XDG_DATA_HOME": home + "/data",
        "XDG_CACHE_HOME": home + "/cache",
        "XDG_CONFIG_HOME": home + "/config",
        "XDG_RUNTIME_DIR": home + "/runtime",
        "QS_RESET": "1",
        "QS_SEED": "1",
        "QS_LANG": "en",
        "QS_TAB": "places",
        "QS_DIALOG": "about",
    })
    app_process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        run(app_process)
    finally:
        app_process.terminate()
        try:
            app_process.wait(5)
        except subprocess.TimeoutExpired:
            app_process.kill()
    return 1 if failures else 0


def run(app_process):
    app = None
    end = time.monotonic() + 10
    while app is None and time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            candidate = desktop.get_child_at_index(i)
            try:
                if candidate is not None and candidate.get_process_id() == app_process.pid:
                    app = candidate
            except GLib.Error:
                continue
        if app is None:
            if app_process.poll() is not None:
                break
            pump(0.2)
    if not check(app is not None, "the app is in the desktop's tree"):
        return
    print("     app %r, toolkit %s" % (app.get_name(), app.get_toolkit_name()), flush=True)

    # The dialog open at start reads its title, and its button closes it by its action.
    dialog = find(app, "dialog", "About this preview")
    check(dialog is not None and "preview" in dialog.get_description(), "the about dialog is named by its title, its body as description")
    close = find(app, "push button", "Close")
    check(close is not None and press(close), "its Close button answers its action")
    check(gone(app, "dialog", "About this preview"), "the dialog closes")

    # A toast, spoken through the alert: setting a place as the target.
    spoken = []

    def heard(event):
        try:
            role = event.source.get_role_name()
            text = event.source.get_name()
        except GLib.Error:
            return
        spoken.append((event.type, role, text))

    listener = Atspi.EventListener.new(heard)
    for kind in ("object:property-change:accessible-name", "object:announcement", "object:state-changed:showing",
                 "window:create"):
        listener.register(kind)
    def toast_after_pressing(name):
        """What the alert says after the row of `name` was pressed by its action."""
        del spoken[:]
        row = find(app, "push button", "Set as target · " + name)
        check(row is not None and press(row), "the place row of %s answers its action" % name)
        end = time.monotonic() + 3
        while not any(s[1] == "alert" and s[2] for s in spoken) and time.monotonic() < end:
            pump(0.1)
        return sorted({s[2] for s in spoken if s[1] == "alert" and s[2]})

    # Twice the same text: each toast is heard (the bridge carries the alert's name change).
    for name in ("Camp", "Parking spot"):
        heard_texts = toast_after_pressing(name)
        check(heard_texts == ["Target set."], "the toast is heard as an alert with its text: %r" % heard_texts)

    # A tab read by its name, pressed by its action: the journal shows.
    journal = find(app, "page tab|push button", "Journal")
    check(journal is not None, "the journal tab is read by its name")
    if journal is not None:
        print("     as a %s" % journal.get_role_name(), flush=True)
        check(press(journal), "the journal tab answers its action")
        check(find(app, "label", "My trips") is not None, "the journal shows once its tab was pressed")

    # A settings row with its value.
    settings = find(app, "push button", "Settings")
    check(settings is not None and press(settings), "the settings button answers its action")
    row = find(app, "panel|grouping", "Color theme")
    check(row is not None, "the settings row is read by its label")
    if row is not None:
        check(row.get_description() in ("System", "Day", "Night"), "with its value: %r" % row.get_description())


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
