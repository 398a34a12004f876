"""kiv's terminal display in a pseudo-terminal of a given size, the script
playing the terminal: it answers the queries kiv sends at the start (the
device attributes as the terminal given, the cell size) and keeps what kiv
writes, with the time each read came. Shared by the script tests and the
terminal benchmark."""
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import termios
import time

# Variables of the terminal kiv is started from that would change its choice.
_TERMINAL_VARIABLES = ("TMUX", "COLORTERM", "DISPLAY", "WAYLAND_DISPLAY", "TERM_PROGRAM",
                       "KITTY_WINDOW_ID")


class KivInTerminal:
    def __init__(self, kiv, profile, term, attributes, columns, rows, cell_width, cell_height,
                 colorterm=None):
        self.attributes = attributes
        self.cell = (cell_width, cell_height)
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, columns * cell_width, rows * cell_height))
        env = {k: v for k, v in os.environ.items() if k not in _TERMINAL_VARIABLES}
        env.update(TERM=term, LANG="C.UTF-8")
        if colorterm:
            env["COLORTERM"] = colorterm
        self.process = subprocess.Popen(
            [kiv, "--machine", profile, "--display", "terminal"], stdin=slave, stdout=slave,
            stderr=subprocess.PIPE, env=env, start_new_session=True)
        os.close(slave)
        self.output = bytearray()
        self.log = []  # (time, bytes read)
        self._tail = b""

    def pump(self, seconds, quiet=None):
        """Read for `seconds`, or (with `quiet`) until nothing has come for
        that long after the first 2000 bytes."""
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            wait = min(left, quiet) if quiet else left
            ready, _, _ = select.select([self.master], [], [], wait)
            if not ready:
                if quiet and len(self.output) > 2000:
                    return
                continue
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:
                return
            if not data:
                return
            self.log.append((time.monotonic(), len(data)))
            self.output += data
            self._answer(data)

    def _answer(self, data):
        # A query may be split over two reads: a short tail is kept.
        seen = self._tail + data
        if b"\033[c" in seen:
            os.write(self.master, self.attributes)
        if b"\033[16t" in seen:
            os.write(self.master, b"\033[6;%d;%dt" % (self.cell[1], self.cell[0]))
        self._tail = seen[-8:].replace(b"\033[c", b"").replace(b"\033[16t", b"")

    def press(self, keys):
        os.write(self.master, keys)

    def finish(self):
        """Esc, then the exit code and standard error."""
        self.press(b"\033")
        self.pump(0.5)
        try:
            code = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            code = self.process.wait()
        os.close(self.master)
        return code, self.process.stderr.read().decode(errors="replace")
