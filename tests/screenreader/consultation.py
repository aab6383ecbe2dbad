#!/usr/bin/python3
"""A whole consultation by keys alone, followed from outside as a screen reader follows it.

The test starts its own X server, a private session bus and the accessibility bus of
at-spi2-core, then the program in a folder of its own. It types only keys (xdotool) and
listens to what the program tells AT-SPI: what takes the focus, with its name and its text,
and what it announces. Every text of the reading must arrive as the text of the focused
object. When a part cannot start, the test fails and says which.

Usage: consultation.py QEL_BINARY QEL_TXT
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


class Parts:
    """The X server, the buses and the program, stopped in the reverse order."""

    def __init__(self, binary, book):
        self.binary = binary
        self.book = book
        self.procs = []
        self.dir = tempfile.mkdtemp(prefix="qel-reader-")

    def start(self, argv, env, name, **kw):
        try:
            p = subprocess.Popen(argv, env=env, start_new_session=True, **kw)
        except OSError as e:
            fail(f"{name} cannot start: {e}")
        self.procs.append((name, p))
        return p

    def x_server(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                   os.environ.copy(), "Xvfb", pass_fds=(write,))
        os.close(write)
        display = b""
        deadline = time.time() + 20
        while not display.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            display += chunk
        os.close(read)
        if not display.strip():
            fail("Xvfb did not say its display")
        self.display = ":" + display.decode().strip()

    def buses(self):
        env = os.environ.copy()
        env["DISPLAY"] = self.display
        p = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env, "dbus-daemon",
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = p.stdout.readline().decode().strip()
        if not line:
            fail("dbus-daemon gave no address")
        self.session = line
        env["DBUS_SESSION_BUS_ADDRESS"] = line
        # Asking for its address starts the accessibility bus, as a desktop session does.
        if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
            fail("the accessibility bus is not installed: install at-spi2-core")
        deadline = time.time() + 20
        while time.time() < deadline:
            r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], env=env, capture_output=True, text=True)
            if r.returncode == 0 and "unix:" in r.stdout:
                break
            time.sleep(0.1)
        else:
            fail("the accessibility bus did not come up")
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = line

    def program(self):
        folder = os.path.join(self.dir, "qel")
        os.makedirs(folder)
        shutil.copy(self.binary, folder)
        shutil.copy(self.book, os.path.join(folder, "QEL.TXT"))
        self.journal = os.path.join(folder, "QEL.LOG")
        env = os.environ.copy()
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "HOME": self.dir, "XDG_RUNTIME_DIR": self.dir})
        env.pop("QT_ACCESSIBILITY", None)
        self.qel = self.start([os.path.join(folder, os.path.basename(self.binary))], env, "qel")

    def stop(self):
        for name, p in reversed(self.procs):
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
        shutil.rmtree(self.dir, ignore_errors=True)


class Reader:
    """What a screen reader hears: focus, names, announcements."""

    def __init__(self, Atspi, GLib):
        self.Atspi = Atspi
        self.ctx = GLib.MainContext.default()
        self.focused = None  # (role, name, text)
        self.focused_object = None
        self.focus_log = []
        self.heard = []
        self.listener = Atspi.EventListener.new(self.event)
        for kind in ("object:state-changed:focused", "object:state-changed:showing",
                     "object:property-change:accessible-name"):
            self.listener.register(kind)

    def text_of(self, obj):
        try:
            if "Text" not in obj.get_interfaces():
                return ""
            return self.Atspi.Text.get_text(obj, 0, self.Atspi.Text.get_character_count(obj))
        except Exception:
            return ""

    def describe(self, obj):
        return (obj.get_role_name(), obj.get_name() or "", self.text_of(obj))

    def event(self, ev):
        try:
            src = ev.source
            if ev.type == "object:state-changed:focused" and ev.detail1 == 1:
                self.focused = self.describe(src)
                self.focused_object = src
                self.focus_log.append(self.focused)
            elif ev.type == "object:state-changed:showing" and ev.detail1 == 1 and \
                    src.get_role() == self.Atspi.Role.NOTIFICATION:
                # A reader speaks a notification as it shows.
                self.heard.append(src.get_name())
            elif ev.type == "object:property-change:accessible-name" and self.focused is not None:
                if src.get_state_set().contains(self.Atspi.StateType.FOCUSED):
                    self.focused = self.describe(src)
                    self.focus_log.append(self.focused)
        except Exception:
            pass

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            while self.ctx.iteration(False):
                pass
            time.sleep(0.01)

    def wait(self, what, test, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            while self.ctx.iteration(False):
                pass
            if test():
                return
            time.sleep(0.02)
        fail(f"{what}: never came; focus was on {self.focused}, last heard {self.heard[-3:]}")


class Consultation:
    def __init__(self, parts, reader):
        self.parts = parts
        self.r = reader
        self.texts_reached = []

    def key(self, *keys):
        for k in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", k], check=True)
            self.r.pump(0.12)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
        self.r.pump(0.2)

    def focus_is(self, role, name=None, seconds=10):
        def test():
            f = self.r.focused
            return f is not None and f[0] == role and (name is None or f[1] == name)
        self.r.wait(f"the focus on {role} {name!r}", test, seconds)
        return self.r.focused

    def tab_until(self, what, test, back=False, limit=40):
        """Tab (or Shift+Tab) until the focused object passes the test."""
        for _ in range(limit):
            f = self.r.focused
            if f and test(f):
                return f
            before = len(self.r.focus_log)
            self.key("shift+Tab" if back else "Tab")
            self.r.wait("the focus moving", lambda: len(self.r.focus_log) > before, 5)
        went = [f[:2] for f in self.r.focus_log[-12:]]
        fail(f"Tab never reached {what}; it went through {went}")

    def tab_to(self, role, name, back=False):
        return self.tab_until(f"{role} {name!r}", lambda f: f[0] == role and f[1] == name, back)

    def heard(self, part):
        self.r.wait(f"an announcement with {part!r}", lambda: any(part in h for h in self.r.heard))

    def read_memo(self, name):
        """Tabs to the memo of that name and back: its text must come with the focus."""
        f = self.tab_to("text", name)
        if not f[2].strip():
            fail(f"the text {name!r} took the focus without its text")
        self.texts_reached.append((name, f[2]))
        return f[2]

    def run(self):
        r = self.r
        # The main window comes up with the question ready for typing.
        wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.parts.qel.pid)],
                             capture_output=True, text=True, timeout=30).stdout.split()
        if not wid:
            fail("the main window never showed")
        subprocess.run(["xdotool", "windowfocus", "--sync", wid[-1]], check=True)
        self.focus_is("text", "Domanda")
        # Dealt until a line moves, so that the Semi and the Mutamento are there to be read; a
        # reading without one is left with "Finito", which empties the question.
        for deal in range(8):
            self.key("ctrl+a")
            self.type("Il viaggio andra bene")
            self.key("Return")
            self.heard_again("Sei carte coperte", deal)
            moving = self.turn_six(deal)
            if moving:
                break
            self.tab_to("push button", "Finito")
            self.key("space")
            self.focus_is("text", "Domanda")
        else:
            fail("eight deals without a moving line")

        # Every text of the Segno, each of its six line positions among them.
        positions = ["inizio", "secondo", "terzo", "quarto", "quinto", "fine"]
        sentenza = self.read_memo("Sentenza del Segno")
        self.tab_to("radio button", "Immagine", back=True)
        self.key("space")
        immagine = self.read_memo("Immagine del Segno")
        if immagine == sentenza:
            fail("the Immagine read as the Sentenza")
        self.tab_to("radio button", "Semi", back=True)
        self.key("space")
        semi = []
        for position in positions:
            self.tab_to("radio button", position)
            self.key("space")
            text = self.read_memo_prefix(f"Semi del Segno, {position}")
            semi.append(text)
        if len(set(semi)) < 2:
            fail("the six positions read one text")
        # The Mutamento and its two texts.
        self.tab_to("radio button", "Mutamento", back=True)
        self.key("space")
        self.read_memo("Sentenza del Mutamento")
        self.tab_to("radio button", "Immagine", back=True)
        self.key("space")
        self.read_memo("Immagine del Mutamento")

        # Saved under a code.
        self.tab_to("push button", "Salva")
        self.key("space")
        f = self.focus_is("password text")
        if f[1] != "Nuovo:":
            fail(f"the code field is named {f[1]!r}, not by its label")
        self.type("abc")
        self.key("Return")
        self.heard("Lettura salvata nel giornale.")
        if not os.path.exists(self.parts.journal) or os.path.getsize(self.parts.journal) != 130:
            fail("the reading is not in the journal")
        # "Salva" has done its work and is disabled: the focus goes on to "Stampa".
        self.focus_is("push button", "Stampa")

        # The journal: the entry shown, its question under another code, then deleted.
        self.key("alt+g")
        self.focus_is("list")
        self.key("Down")
        self.tab_to("text", "Domanda")
        if r.focused[2] != "Il viaggio andra bene":
            fail(f"the saved question reads {r.focused[2]!r}")
        self.tab_to("push button", "Codice...")
        self.key("space")
        self.focus_is("password text", "Nuovo codice:")
        self.key("ctrl+a")
        self.type("xyz")
        self.key("Return")
        self.focus_is("push button", "Codice...")
        self.tab_to("text", "Domanda", back=True)
        if r.focused[2] == "Il viaggio andra bene":
            fail("another code still shows the question in clear")
        self.read_memo("Sentenza del Segno")
        self.tab_to("list", "Letture salvate", back=True)
        self.key("Up")  # the one line, chosen again
        self.tab_to("push button", "Elimina")
        self.key("space")
        self.focus_is("push button", "Sì")
        # The question is a message the reader finds in an alert of its own.
        self.expect_alert("Eliminare la registrazione..")
        self.key("Return")
        r.wait("the journal emptied", lambda: not os.path.exists(self.parts.journal))
        self.heard("Registrazione eliminata.")
        self.key("Escape")
        self.focus_is("push button", "Stampa")

        # The other windows, opened and left from the keyboard.
        def signs():
            self.tab_to("page tab", "il Creativo")
            self.key("Right")
            self.focus_is("page tab", "il Ricettivo")
            self.tab_to("text", "il Ricettivo")

        def backs():
            self.tab_to("list item", "Dorso 1: un castello su una collina sotto la luna, di notte")
            self.key("Right")
            self.focus_is("list item", "Dorso 2: una palma su una spiaggia sotto il sole")

        self.visit("alt+s", signs)
        self.visit("alt+m", backs)
        self.visit("F1", lambda: self.tab_to("text", "Note"))
        self.visit("alt+i", lambda: self.focus_is("push button", "OK"), leave="Return")

        # The menu from the keyboard, and left again.
        def menu():
            self.r.pump(0.3)
            self.key("Down")
            self.focus_is("menu item")

        self.visit("shift+F10", menu)

        # Finished: the window is ready for the next question.
        self.tab_to("push button", "Finito")
        self.key("space")
        self.heard("Pronto per una nuova domanda.")
        self.focus_is("text", "Domanda")

    def expect_alert(self, text):
        """The focused object sits in an alert that shows the text."""
        obj = self.r.focused_object
        while obj is not None and obj.get_role() not in (self.r.Atspi.Role.ALERT, self.r.Atspi.Role.DIALOG):
            obj = obj.get_parent()
        if obj is None or obj.get_role() != self.r.Atspi.Role.ALERT:
            fail(f"the message {text!r} is not in an alert")

        def labels(o, depth=0):
            found = [o.get_name() or ""] + [self.r.text_of(o)]
            for i in range(o.get_child_count() if depth < 4 else 0):
                c = o.get_child_at_index(i)
                if c is not None:
                    found += labels(c, depth + 1)
            return found
        if not any(text in label for label in labels(obj)):
            fail(f"the alert does not show {text!r}")

    def visit(self, key, inside, leave="Escape"):
        """Opens a window by its key, does what `inside` does there, leaves it by `leave` and is
        back where the focus was."""
        back = self.r.focused[:2]
        self.key(key)
        inside()
        self.key(leave)
        self.focus_is(*back)

    def heard_again(self, part, times):
        """The announcement heard once more than `times` before."""
        self.r.wait(f"announcement {times + 1} with {part!r}",
                    lambda: sum(part in h for h in self.r.heard) > times)

    def turn_six(self, deal):
        """Six cards, each turned from the keyboard and named with its position; whether a
        line moves."""
        r = self.r
        self.tab_to("push button", "carta coperta")
        positions = ["inizio", "secondo", "terzo", "quarto", "quinto", "fine"]
        for i, position in enumerate(positions):
            self.key("space")
            r.wait(f"card {position} turned", lambda: r.focused[1].startswith(position + ": "))
            if i < 5:
                self.key("Right")
                self.focus_is("push button", "carta coperta")
        self.heard_again("Responso. Segno: ", deal)
        answer = [h for h in r.heard if h.startswith("Responso.")][-1]
        return "Mutamento:" in answer

    def read_memo_prefix(self, prefix):
        """As read_memo, for a text whose name goes on after the prefix; back to its button."""
        f = self.tab_until(f"the text {prefix!r}", lambda f: f[0] == "text" and f[1].startswith(prefix))
        if not f[2].strip():
            fail(f"the text {f[1]!r} took the focus without its text")
        self.texts_reached.append((f[1], f[2]))
        self.tab_to("radio button", prefix.rsplit(", ", 1)[1], back=True)
        return f[2]


def book_lines(path):
    with open(path, "rb") as f:
        return {line.strip() for line in f.read().decode("cp1252").splitlines() if line.strip()}


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, book = sys.argv[1], sys.argv[2]
    parts = Parts(binary, book)
    try:
        parts.x_server()
        parts.buses()
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi, GLib
        except (ImportError, ValueError) as e:
            fail(f"the AT-SPI client library is missing ({e}): install gir1.2-atspi-2.0 and python3-gi")
        Atspi.init()
        reader = Reader(Atspi, GLib)
        parts.program()
        consultation = Consultation(parts, reader)
        consultation.run()
        # What was read is the book's own text, line by line.
        lines = book_lines(book)
        for name, text in consultation.texts_reached:
            for line in text.splitlines():
                if line.strip() and line.strip() not in lines:
                    fail(f"{name!r} read a line that is not in the book: {line!r}")
        print(f"read {len(consultation.texts_reached)} texts with the focus, "
              f"heard {len(reader.heard)} announcements")
        return 0
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        parts.stop()


if __name__ == "__main__":
    sys.exit(main())
