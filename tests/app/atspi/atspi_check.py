"""The app as a screen reader meets it over a real AT-SPI bus.

    atspi_check.py PROGRAM             its window in the desktop's tree, names a screen reader
                                       reads (a tab, a settings row with its value, a dialog's
                                       title), a tab pressed by its action, a toast's notification
    atspi_check.py PROGRAM orca LOG    what Orca, running beside it (in a PID namespace of its own)
                                       with its debug log in LOG, says of each toast and of each
                                       stop of a Tab walk over ten screens
    atspi_check.py PROGRAM texts       every visible text of each screen and pushed page (the
                                       render's list of items and their drawn texts) is the name
                                       or description of a showing element, but those UNREAD names

(run by tools/atspi-check.sh inside Xvfb and a D-Bus session). Exits 0 when all holds, 1 with what
did not, 77 when Orca is asked for and cannot be had."""
import ctypes
import ctypes.util
import json
import os
import re
import shutil
import signal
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


def sealed_environment(home, more):
    """The app's environment: its own folders inside `home`, no position source, no test switch or
    app variable inherited from the caller, then `more` (where None leaves a variable out)."""
    os.makedirs(home + "/runtime", mode=0o700, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QS_", "FELLMARK_"))}
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "XDG_DATA_HOME": home + "/data",
        "XDG_CACHE_HOME": home + "/cache",
        "XDG_CONFIG_HOME": home + "/config",
        "XDG_RUNTIME_DIR": home + "/runtime",
        "FELLMARK_POSITION": "none",
        "QS_RESET": "1",
        "QS_SEED": "1",
        "QS_LANG": "en",
    })
    env.update(more)
    return {k: v for k, v in env.items() if v is not None}


def launched(program, more, body):
    """Runs `body(app)` on the app started with `more` in its environment, once its window is in
    the desktop's tree; ends the app afterwards."""
    home = tempfile.mkdtemp(prefix="fellmark-atspi-")
    process = subprocess.Popen([program], env=sealed_environment(home, more), stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    try:
        app = app_of(process)
        if check(app is not None, "the app is in the desktop's tree"):
            body(app)
    finally:
        stop(process)
        shutil.rmtree(home, ignore_errors=True)


def stop(process):
    """Ends `process`, given 5 s to quit before it is killed."""
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def app_of(process):
    """The desktop's element of the app run by `process`, waited for up to 10 s."""
    end = time.monotonic() + 10
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            candidate = desktop.get_child_at_index(i)
            try:
                if candidate is not None and candidate.get_process_id() == process.pid:
                    return candidate
            except GLib.Error:
                continue
        if process.poll() is not None:
            return None
        pump(0.2)
    return None


class Toasts:
    """The notifications and alerts that start showing, with the name they have then."""

    def __init__(self):
        self.shown = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:showing")

    def heard(self, event):
        try:
            if event.detail1 == 1 and event.source.get_role_name() in ("notification", "alert"):
                # Its name as it is now, not as a walk of the tree before the toast cached it.
                event.source.clear_cache()
                self.shown.append(event.source.get_name())
        except GLib.Error:
            return

    def after_pressing(self, app, name):
        """The texts shown in notifications after the place row of `name` was pressed by its
        action, waited for up to 3 s and then 0.5 s more (a second showing would be heard too)."""
        del self.shown[:]
        row = find(app, "push button", "Set as target · " + name)
        check(row is not None and press(row), "the place row of %s answers its action" % name)
        end = time.monotonic() + 3
        while not self.shown and time.monotonic() < end:
            pump(0.1)
        pump(0.5)
        return list(self.shown)


def main(program, mode="app", *more):
    Atspi.init()
    if mode == "orca":
        status = orca_speaks_toasts(program, more[0])
        if status is not None:
            return status
    elif mode == "texts":
        every_text_read(program, more)
    else:
        launched(program, {"QS_TAB": "places", "QS_DIALOG": "about"}, run)
        launched(program, {"QS_TAB": "places", "QS_WELCOME": "1"}, onboarding_alone)
    return 1 if failures else 0


def run(app):
    print("     app %r, toolkit %s" % (app.get_name(), app.get_toolkit_name()), flush=True)

    # The dialog open at start reads its title, and its button closes it by its action.
    dialog = find(app, "dialog", "About this preview")
    check(dialog is not None and "preview" in dialog.get_description(), "the about dialog is named by its title, its body as description")
    close = find(app, "push button", "Close")
    check(close is not None and press(close), "its Close button answers its action")
    check(gone(app, "dialog", "About this preview"), "the dialog closes")

    # A toast, spoken through a notification that starts showing with its text (a name change
    # alone is not heard: a screen reader reads it only on the object that has the focus). Twice
    # the same text: each toast shows once.
    toasts = Toasts()
    for name in ("Camp", "Parking spot"):
        shown = toasts.after_pressing(app, name)
        check(shown == ["Target set."], "the toast shows once as a notification with its text: %r" % shown)

    check_actions_once(app, "the places screen")

    # A tab read as a page tab by its name, pressed by its action: the journal shows.
    journal = find(app, "page tab", "Journal")
    check(journal is not None, "the journal tab is read as a page tab by its name")
    if journal is not None:
        check(press(journal), "the journal tab answers its action")
        check(find(app, "label", "My trips") is not None, "the journal shows once its tab was pressed")
        check(journal.get_state_set().contains(Atspi.StateType.SELECTED), "the journal tab is selected")

    # A settings row with its value.
    settings = find(app, "push button", "Settings")
    check(settings is not None and press(settings), "the settings button answers its action")
    check(find(app, "heading", "Settings") is not None, "the pushed page's title is a heading")
    row = find(app, "panel|grouping", "Color theme")
    check(row is not None, "the settings row is read by its label")
    if row is not None:
        check(row.get_description() in ("System", "Day", "Night"), "with its value: %r" % row.get_description())
        # Its choices are radio buttons, the one of its value checked.
        choices = [(n.get_name(), n.get_state_set().contains(Atspi.StateType.CHECKED))
                   for n in walk(row) if n.get_role_name() == "radio button"]
        check(choices == [(c, c == row.get_description()) for c in ("System", "Day", "Night")],
              "its choices are radio buttons, its value checked: %r" % choices)
    # A switch is one element, a check box named and described by its row's copy.
    demo = [n.get_role_name() for n in walk(app)
            if showing(n) and n.get_name() == "Demo readings" and n.get_role_name() != "label"]
    check(demo == ["check box"], "the demo readings switch is one check box: %r" % demo)
    check_actions_once(app, "the settings page")


def check_actions_once(app, where):
    """No showing element of the app offers an action twice (a screen reader lists each)."""
    twice = []
    app.clear_cache()
    for node in walk(app):
        try:
            if not showing(node):
                continue
            names = [node.get_action_name(i) for i in range(node.get_n_actions())]
        except GLib.Error:
            continue
        if len(names) != len(set(names)):
            twice.append("%s %r: %s" % (node.get_role_name(), node.get_name(), names))
    check(not twice, "%s: each action once on each element: %s" % (where, twice))


def onboarding_alone(app):
    """While the onboarding shows, the tabs behind it are not in the tree a screen reader reads."""
    check(find(app, "push button", "Continue") is not None, "the onboarding shows its Continue button")
    behind = [n.get_role_name() + " " + n.get_name() for n in walk(app)
              if showing(n) and n.get_role_name() == "page tab"]
    check(not behind, "no tab of the screens behind it shows: %r" % behind)


# libX11's default error handler ends the process. A window listed by XQueryTree can be gone by
# the time its property is asked for (Qt makes and drops windows of its own as it starts, and the
# app before this one may still be going), and such a window is simply not the one sought.
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_x_error = X_ERROR_HANDLER(lambda display, error: 0)


def give_x_focus(pid):
    """Gives the X input focus to the top-level window of process `pid`, as a window manager does
    for a new window (there is none here); True when one was found. Through libX11 itself: Debian's
    python3 has no X bindings."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XSetErrorHandler.restype = ctypes.c_void_p
    x.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
    x.XSetErrorHandler(ignore_x_error)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    if not d:
        return False
    try:
        atom = x.XInternAtom(d, b"_NET_WM_PID", 0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(d, x.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids), ctypes.byref(n)):
            return False
        found = False
        for i in range(n.value):
            w = kids[i]
            t, f, items, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.POINTER(ctypes.c_ubyte)()
            if x.XGetWindowProperty(d, w, atom, 0, 1, 0, 6, ctypes.byref(t), ctypes.byref(f), ctypes.byref(items), ctypes.byref(after), ctypes.byref(data)) == 0 and items.value == 1:
                value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
                x.XFree(data)
                if value == pid:
                    x.XSetInputFocus(d, w, 2, 0)
                    found = True
        x.XFree(kids)
        x.XFlush(d)
        return found
    finally:
        x.XCloseDisplay(d)


# Runs the Orca program argv[1] with the arguments after it, its --debug-file opened line-buffered.
ORCA_WITH_LINE_LOG = """
import builtins, runpy, sys
program, args = sys.argv[1], sys.argv[2:]
log = args[args.index("--debug-file") + 1]
block_buffered_open = builtins.open
def open(file, mode="r", *rest, **named):
    if file == log:
        named["buffering"] = 1
    return block_buffered_open(file, mode, *rest, **named)
builtins.open = open
sys.argv = [program] + args
runpy.run_path(program, run_name="__main__")
"""


def own_pid_namespace():
    """The command prefix that runs a program in a PID namespace of its own, where no process of
    the host can be seen, or None with the reason it cannot be had here. Orca exits at once when
    it sees another Orca of the same user (a person's screen reader, a second run of this check),
    so ours runs where it can see none: as root a namespace of its own; otherwise inside a user
    namespace, where the kernel allows one."""
    unshare = shutil.which("unshare")
    if unshare is None:
        return None, "no unshare (Debian's util-linux)"
    tried = []
    for prefix in ([unshare, "--pid", "--mount-proc", "--kill-child"],
                   [unshare, "--user", "--map-root-user", "--pid", "--mount-proc", "--kill-child"]):
        probe = subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if probe.returncode == 0:
            return prefix, None
        tried.append("%s: %s" % (" ".join(prefix[1:]), probe.stderr.strip()[:200]))
    return None, "no PID namespace can be made here (%s)" % "; ".join(tried)


def stop_group(process):
    """Ends the process group that `process` leads (Orca in its namespace under unshare, which
    passes no signal on), given 5 s to quit before it is killed."""
    for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, None)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            continue
    process.wait()


def orca_speaks_toasts(program, log):
    """Orca, started here beside the app with its debug log in `log` and no speech server, speaks
    each toast once, whatever has the focus. Returns 77 when Orca cannot be had, else None."""
    orca = shutil.which("orca")
    if orca is None:
        print("atspi-check: skipped: no orca (Debian's orca)", flush=True)
        return 77
    namespace, why = own_pid_namespace()
    if namespace is None:
        print("atspi-check: skipped: Orca would see any other Orca of this user and exit: " + why, flush=True)
        return 77
    prefs = tempfile.mkdtemp(prefix="fellmark-orca-")
    # Orca with a preferences folder of its own and no braille. Its debug log is written line by
    # line (Orca opens it with a block buffer, which would hold what it said until it quits).
    # Its home and folders are that one too, so that nothing of the host's is read or written:
    # its runtime folder as well, where it would find the speech server of a person's own screen
    # reader and speak aloud through it (what it would say is in its log all the same).
    os.makedirs(prefs + "/runtime", mode=0o700)
    env = dict(os.environ, HOME=prefs, XDG_CONFIG_HOME=prefs + "/config", XDG_DATA_HOME=prefs + "/data",
               XDG_CACHE_HOME=prefs + "/cache", XDG_RUNTIME_DIR=prefs + "/runtime")
    # In a PID namespace of its own, leading its own process group so that it can be ended whole.
    screen_reader = subprocess.Popen(namespace + [sys.executable, "-c", ORCA_WITH_LINE_LOG, orca, "--debug-file", log,
                                                  "--user-prefs", prefs, "--disable", "braille"],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)

    def said():
        try:
            with open(log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            return "", []
        return text, re.findall(r" - SPEECH OUTPUT: '([^']*)'", text)

    try:
        end = time.monotonic() + 20
        while "ORCA: Startup complete" not in said()[0] and screen_reader.poll() is None \
                and time.monotonic() < end:
            pump(0.2)
        if not check("ORCA: Startup complete" in said()[0], "Orca starts (its log: %s)" % log):
            status = screen_reader.poll()
            print("     Orca %s; its log ends: %s" % ("still runs" if status is None else "exited with %d" % status,
                                                     said()[0][-1500:]), flush=True)
            return None

        def toasts(app):
            before = len(said()[1])
            for name in ("Camp", "Parking spot"):
                row = find(app, "push button", "Set as target · " + name)
                check(row is not None and press(row), "the place row of %s answers its action" % name)
                end = time.monotonic() + 5
                def toast_said():
                    return [s for s in said()[1][before:] if "Target set." in s]
                while not toast_said() and time.monotonic() < end:
                    pump(0.1)
                pump(0.5)  # a second saying would be in by now
                check(len(toast_said()) == 1, "Orca says the toast once: %r" % said()[1][before:])
                before = len(said()[1])

        launched(program, {"QS_TAB": "places"}, toasts)
        for name, more in TAB_SCREENS:
            launched(program, more, lambda app, name=name: orca_names_each_stop(app, name, said))
    finally:
        stop_group(screen_reader)
        shutil.rmtree(prefs, ignore_errors=True)
    return None


# The screens whose Tab stops Orca is heard naming (ten, the lists and the pushed pages among them).
TAB_SCREENS = [
    ("places", {"QS_TAB": "places"}),
    ("compass", {"QS_TAB": "home"}),
    ("journal", {"QS_TAB": "trail"}),
    ("onboarding", {"QS_TAB": "places", "QS_WELCOME": "1"}),
    ("settings", {"QS_PUSH": "settings"}),
    ("altitude", {"QS_PUSH": "altimeter"}),
    ("sun", {"QS_PUSH": "celestial"}),
    ("compass without a fix", {"QS_TAB": "home", "QS_SEED": None}),
    ("trip page", {"QS_PUSH": "tripDetail"}),
    ("share page", {"QS_PUSH": "tripShare"}),
]

# Roles that say nothing of what a stop is or does.
UNNAMED_ROLES = {"panel", "filler", "unknown", "invalid", "redundant object", "layered pane", "frame"}


class Focus:
    """The elements that take the focus, as role and name, in the order they took it."""

    def __init__(self):
        self.taken = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:focused")

    def heard(self, event):
        try:
            if event.detail1 == 1:
                event.source.clear_cache()
                self.taken.append((event.source.get_role_name(), event.source.get_localized_role_name(),
                                   event.source.get_name()))
        except GLib.Error:
            return

    def __del__(self):
        self.listener.deregister("object:state-changed:focused")


def orca_names_each_stop(app, screen, said):
    """Tabs once round `screen` (until the first stop comes back), each key given once the focus
    has moved and Orca has spoken: every stop is an element with a name and a role that says what
    it is, and Orca's log names each with its name and its role."""
    focus = Focus()
    log_before = len(said()[0])
    check(give_x_focus(app.get_process_id()), "%s: the window takes the keyboard" % screen)
    # Orca reads the window as it becomes active; a focus change it hears before it is done with
    # that is dropped. Done: it has spoken, and its log has stood still for half a second since.
    end = time.monotonic() + 8
    length, still_since = len(said()[0]), time.monotonic()
    while time.monotonic() < end:
        pump(0.1)
        now = len(said()[0])
        if now != length:
            length, still_since = now, time.monotonic()
        elif "SPEECH OUTPUT" in said()[0][log_before:] and time.monotonic() - still_since >= 0.5:
            break
    def spoken(stop, since):
        """Whether Orca's log, from `since` on, names `stop` and its role (waited for up to 4 s)."""
        role, spoken_role, name = stop
        end = time.monotonic() + 4
        while True:
            speech = "\n".join(re.findall(r" - SPEECH OUTPUT: '(.*?)'\s*(?:\{.*)?$", said()[0][since:], re.M))
            if name and name in speech and (spoken_role in speech or role in speech):
                return True, speech
            if time.monotonic() >= end:
                return False, speech
            pump(0.1)

    stops, unsaid = [], {}
    for _ in range(80):
        heard_before = len(focus.taken)
        log_before = len(said()[0])
        Atspi.generate_keyboard_event(0xFF09, None, Atspi.KeySynthType.SYM)  # Tab
        end = time.monotonic() + 3
        while len(focus.taken) == heard_before and time.monotonic() < end:
            pump(0.05)
        if len(focus.taken) == heard_before:
            # A screen of one stop keeps the focus where it is.
            check(len(stops) == 1, "%s: Tab moves the focus after %r" % (screen, stops[-1:] or "the start"))
            break
        stop = focus.taken[-1]
        if stops and stop == stops[0]:
            # Round again: the first stop is heard once more. On a busy machine Orca can still be
            # reading the window that became active when the first Tab came.
            if 0 in unsaid and spoken(stop, log_before)[0]:
                del unsaid[0]
            break
        stops.append(stop)
        ok, speech = spoken(stop, log_before)
        if not ok:
            unsaid[len(stops) - 1] = "%s %r (Orca said %r)" % (stop[0], stop[2], speech[-200:])
    unsaid = list(unsaid.values())
    check(len(stops) > 0, "%s: Tab goes round %d stops" % (screen, len(stops)))
    nameless = ["%s %r" % (role, name) for role, _, name in stops if not name.strip() or role in UNNAMED_ROLES]
    check(not nameless, "%s: every stop has a name and a role: %s" % (screen, nameless))
    check(not unsaid, "%s: Orca names every stop with its role: %s" % (screen, unsaid))
    print("     %s: %s" % (screen, ", ".join("%s %s" % (name, role) for role, _, name in stops)), flush=True)


# Each screen and pushed page, as the launch switches open it (seeded: places, a target, a trip).
SCREENS = [
    ("places", {"QS_TAB": "places"}),
    ("compass", {"QS_TAB": "home"}),
    ("compass without a fix", {"QS_TAB": "home", "QS_SEED": None}),
    ("places, none saved", {"QS_TAB": "places", "QS_SEED": "tripsonly"}),
    ("journal", {"QS_TAB": "trail"}),
    ("onboarding", {"QS_TAB": "places", "QS_WELCOME": "1"}),
    ("settings", {"QS_PUSH": "settings"}),
    ("altitude", {"QS_PUSH": "altimeter"}),
    ("altitude without a fix", {"QS_PUSH": "altimeter", "QS_SEED": None}),
    ("sun", {"QS_PUSH": "celestial"}),
    ("help", {"QS_PUSH": "help"}),
    ("privacy", {"QS_PUSH": "privacy"}),
    ("terms", {"QS_PUSH": "terms"}),
    ("trip page", {"QS_PUSH": "tripDetail"}),
    ("share page", {"QS_PUSH": "tripShare"}),
    ("trip page of a one-point trip", {"QS_TAB": "trail", "QS_SEED": "mixed", "QS_PUSH": "tripDetail"}),
    ("share page of a one-point trip", {"QS_TAB": "trail", "QS_SEED": "mixed", "QS_PUSH": "tripShare"}),
    ("journal, mixed", {"QS_TAB": "trail", "QS_SEED": "mixed"}),
    ("places in Chinese", {"QS_TAB": "places", "QS_LANG": "zh"}),
    ("compass in Chinese", {"QS_TAB": "home", "QS_LANG": "zh"}),
    ("sun in Chinese", {"QS_PUSH": "celestial", "QS_LANG": "zh"}),
    ("trip page in Chinese", {"QS_PUSH": "tripDetail", "QS_LANG": "zh"}),
    ("share page in Chinese", {"QS_PUSH": "tripShare", "QS_LANG": "zh"}),
]

# Visible texts that no element reads, each with the reason: (what the item is, which of its texts,
# why). An item is matched by its objectName (a trailing "*" matches a prefix) or its type; None
# for the texts matches every text of it. Everything else the render lists must be read.
UNREAD = [
    ("FieldCompassDial", None,
     "the dial's drawn labels (N, 30, 60, E, ...) turn with the heading; the dial is hidden from "
     "accessibility and its readout says the heading whole (254° · WSW)"),
    ("QSText", {"°"},
     "the degree sign is drawn apart from the digits before it (the readout's heading, a bearing); "
     "each is read whole with them (254° · WSW, Left 113°)"),
    ("field.places.detail.*", None,
     "a place row is read by its label and its hint (Set as target · Summit; Rename / Delete place), "
     "as the app's texts give it; the coordinates and distance of its detail line are neither"),
    ("field.trip.detail.*", None,
     "a trip row is read by its label, its title and its hint (View trip; Ridge walk · Rename / Delete "
     "trip), as the app's texts give it; the date and distance of its detail line are neither"),
]


def unread_reason(item):
    """The reason `item` of the render's list needs no reading, or None."""
    for who, texts, why in UNREAD:
        name = item.get("objectName", "")
        matches = item.get("type") == who or name == who or (who.endswith("*") and name.startswith(who[:-1]))
        if matches and (texts is None or item.get("text", "").strip() in texts):
            return why
    return None


def normal(text):
    return " ".join(text.split()).casefold()


def read_in(text, readings):
    """Whether `text` is one of `readings` or a whole part of one (between separators: "label,
    value", "name · detail", the digits of "254°")."""
    wanted = normal(text)
    part = re.compile(r"(^|[\s,·:;(])" + re.escape(wanted) + r"($|[\s,·:;.)°])")
    return any(r == wanted or part.search(r) for r in readings)


def visible_texts(program, more):
    """The texts that show inside the window, from the render's list of its items
    (FELLMARK_SCREENSHOT_ITEMS, written once the screen is quiet, off screen): every item's text and
    every text a painted item draws, less those UNREAD names with its reason."""
    home = tempfile.mkdtemp(prefix="fellmark-items-")
    try:
        env = sealed_environment(home, more)
        env.update({"QT_QPA_PLATFORM": "offscreen", "FELLMARK_SCREENSHOT": home + "/shot.png",
                    "FELLMARK_SCREENSHOT_ITEMS": home + "/items.json"})
        done = subprocess.run([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        if done.returncode != 0:
            return None
        with open(home + "/items.json", encoding="utf-8") as f:
            listed = json.load(f)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    texts = []
    for item in listed["items"]:
        text = item.get("text", "").strip()
        inside = item["x"] < listed["width"] and item["y"] < listed["height"] \
            and item["x"] + item["width"] > 0 and item["y"] + item["height"] > 0
        if text and inside and item["width"] > 0 and item["height"] > 0 and text not in texts \
                and unread_reason(item) is None:
            texts.append(text)
    return texts


def readings_of(app):
    """The names and descriptions of the showing elements of the app, normalised."""
    app.clear_cache()
    out = set()
    for node in walk(app):
        try:
            if showing(node):
                out.update(normal(t) for t in (node.get_name(), node.get_description()) if t)
        except GLib.Error:
            continue
    return out


def every_text_read(program, only=()):
    for name, more in SCREENS:
        if only and name not in only:
            continue
        texts = visible_texts(program, more)
        if not check(texts, "%s: the app lists the texts it shows" % name):
            continue
        wanted = texts

        def compare(app):
            end = time.monotonic() + 8
            while True:
                readings = readings_of(app)
                unread = [t for t in wanted if not read_in(t, readings)]
                if not unread or time.monotonic() >= end:
                    break
                pump(0.3)
            check(not unread, "%s: every visible text is read (%d texts); unread: %r" % (name, len(wanted), unread))
            if unread and os.environ.get("FELLMARK_ATSPI_VERBOSE"):
                print("     readings: %r" % sorted(readings), flush=True)

        launched(program, more, compare)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
