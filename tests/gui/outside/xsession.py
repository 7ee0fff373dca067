"""A real X session for driving the built program from outside: a virtual screen (Xvfb), a small
window manager, and the program started as its own process with an empty home folder. The program
is driven only with xdotool's key presses and mouse clicks; what it shows is read back with
xdotool's window queries and screen grabs (ffmpeg's x11grab)."""

import os
import shutil
import subprocess
import tempfile
import time


def wait_until(condition, timeout=10.0):
    """Polls the condition until it holds; whether it did within the time (asked once more at the
    end)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


class SessionError(Exception):
    pass


class XSession:
    WIDTH, HEIGHT = 1600, 1000

    def __init__(self, log=print):
        self.log = log
        self.home = tempfile.mkdtemp(prefix="tunara-outside-")
        self.xvfb = None
        self.wm = None
        self.display = None
        self.program = None

    # --- the screen and the window manager -------------------------------------------------------
    def start(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.WIDTH}x{self.HEIGHT}x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise SessionError("Xvfb did not start")
        self.display = ":" + number
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def stop(self):
        self.quit_program(force=True)
        for process in (self.wm, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def env(self, extra=None):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "TUNARA_", "QT_", "WAYLAND"))}
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update({"DISPLAY": self.display or "", "HOME": self.home, "XDG_RUNTIME_DIR": runtime,
                    "TMPDIR": os.path.join(self.home, "tmp"), "QT_QPA_PLATFORM": "xcb",
                    "SDL_AUDIODRIVER": "dummy", "LC_ALL": "C.UTF-8"})
        os.makedirs(env["TMPDIR"], exist_ok=True)
        env.update(extra or {})
        return env

    # --- the program -----------------------------------------------------------------------------
    def run_program(self, path, extra_env=None, args=()):
        self.program_log = open(os.path.join(self.home, "program.log"), "ab")
        self.program = subprocess.Popen([path, *args], env=self.env(extra_env), stdout=self.program_log,
                                        stderr=subprocess.STDOUT)

    def program_exited(self, timeout):
        try:
            self.program.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def quit_program(self, force=False):
        if self.program and self.program.poll() is None and force:
            self.program.kill()
            self.program.wait()

    # --- xdotool ---------------------------------------------------------------------------------
    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True, text=True)
        if check and result.returncode != 0:
            raise SessionError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout.strip()

    def windows(self, name=".", visible=True):
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
        out = self.xdotool(*args, check=False)
        return [int(w) for w in out.split()] if out else []

    def window_name(self, window):
        return self.xdotool("getwindowname", window, check=False)

    def wait_window(self, name, timeout=15.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.windows(name)
            if found:
                return found[-1]
            if self.program and self.program.poll() is not None:
                raise SessionError(f"the program ended while waiting for '{name}'")
            time.sleep(0.1)
        raise SessionError(f"no window '{name}' within {timeout} s; shown: {self.shown_names()}")

    def wait_new_window(self, before, timeout=15.0):
        """The first window shown that is not among `before`; None when none came in time."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            new = [w for w in self.windows() if w not in before]
            if new:
                time.sleep(0.5)  # let it take the focus
                return new[0]
            time.sleep(0.1)
        return None

    def wait_gone(self, window, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if window not in self.windows():
                return True
            time.sleep(0.1)
        return False

    def shown_names(self):
        return [self.window_name(w) for w in self.windows()]

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", window, check=False)
        self.xdotool("windowfocus", "--sync", window, check=False)
        time.sleep(0.2)

    def key(self, *keys, delay=0.25):
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(delay)

    def type(self, text, delay=0.3):
        self.xdotool("type", "--delay", "40", text)
        time.sleep(delay)

    def click(self, window, x, y, button=1, delay=0.3):
        """A click at (x, y) inside the window (negative: from its right or bottom edge)."""
        wx, wy, ww, wh = self.geometry(window)
        px = wx + (x if x >= 0 else ww + x)
        py = wy + (y if y >= 0 else wh + y)
        self.xdotool("mousemove", "--sync", px, py)
        self.xdotool("click", button)
        time.sleep(delay)

    # --- the screen ------------------------------------------------------------------------------
    def grab(self, x, y, width, height):
        """The screen's pixels in the rectangle, as raw RGB bytes."""
        result = subprocess.run(
            ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-video_size", f"{width}x{height}",
             "-i", f"{self.display}+{x},{y}", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
            env=self.env(), capture_output=True)
        if result.returncode != 0:
            raise SessionError("screen grab failed: " + result.stderr.decode(errors="replace"))
        return result.stdout

    def screenshot(self, path):
        """The whole screen as a PNG file; whether it was written."""
        if not self.display:
            return False
        result = subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size",
                                 f"{self.WIDTH}x{self.HEIGHT}", "-i", self.display, "-frames:v", "1", path],
                                env=self.env(), capture_output=True)
        return result.returncode == 0 and os.path.isfile(path)

    def screenshot_failure(self, folder, what):
        """The screen at a failed step, saved in the folder as outside-failure-<n>-<step>.png (n counts
        this run's failures); the file's path, or why there is none."""
        self.failure_shots = getattr(self, "failure_shots", 0) + 1
        words = "".join(c if c.isalnum() else "-" for c in what.lower()).strip("-")
        while "--" in words:
            words = words.replace("--", "-")
        path = os.path.join(folder, f"outside-failure-{self.failure_shots}-{words[:60]}.png")
        try:
            os.makedirs(folder, exist_ok=True)
            return path if self.screenshot(path) else "no screenshot (the screen could not be grabbed)"
        except OSError as error:
            return f"no screenshot ({error})"
