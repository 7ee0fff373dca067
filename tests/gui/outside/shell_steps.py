"""Steps of the outside session for what a user meets first: the movie chooser lists the files the
program opens and Escape closes it, and every recent file opens its own project. Each step is
self-contained: it starts from the main window shown and leaves it so, and reports through
`check`."""

import os
import subprocess

from xsession import wait_until


def program_windows(session):
    """Every window the program shows, popups included (they have no title)."""
    out = session.xdotool("search", "--onlyvisible", "--pid", session.program.pid, check=False)
    return [int(w) for w in out.split()] if out else []


def make_clip(path):
    """A one-second movie of our own: a test picture with a tone."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "1", "-pix_fmt", "yuv420p",
                    "-c:v", "mpeg4", "-c:a", "aac", path], check=True, capture_output=True)


def choose_movie_lists_an_mp4_and_escape_closes_it(session, main_window, check):
    """Choose Movie's dialog offers an .mp4 as the name is typed (its list holds it); Escape
    closes the completion and then the dialog, choosing nothing."""
    folder = os.path.join(session.home, "Films")
    make_clip(os.path.join(folder, "Clip.mp4"))
    session.activate(main_window)
    before = set(session.windows())
    session.key("ctrl+y")
    chooser = session.wait_new_window(before)
    if not check(chooser is not None, "Choose Movie opens its file dialog"):
        return False
    # The name field completes from the dialog's list: the clip is offered only when listed.
    shown = set(program_windows(session))
    session.type(os.path.join(folder, "Cl"), delay=0.1)
    offered = wait_until(lambda: bool(set(program_windows(session)) - shown), 10)
    check(offered, "Choose Movie lists the .mp4 movie")
    if offered:
        session.key("Escape")  # the completion goes, the dialog stays
    session.key("Escape")
    return check(session.wait_gone(chooser), "Escape closes the Choose Movie dialog")


def second_recent_entry_opens_its_project(session, main_window, check, first, second):
    """With the open project `first` saved again as `second`, the File menu's entry 2 (its key 2)
    opens `first` and then `second`: each entry opens its own file."""
    session.activate(main_window)
    before = set(session.windows())
    session.key("alt+f", delay=0.5)
    session.key("a")  # Save Project As...
    saver = session.wait_new_window(before)
    if not check(saver is not None, "Save Project As opens its dialog"):
        return False
    session.type(second)
    session.key("Return")
    check(session.wait_gone(saver) and os.path.exists(second), "Save As writes the second project")
    ok = True
    for path in (first, second):
        session.activate(main_window)
        session.key("alt+f", delay=0.5)
        session.key("2")
        title = "Tunara Pro - Timeline: " + os.path.basename(path)
        ok = check(wait_until(lambda: session.window_name(main_window) == title, 10),
                   "the second recent entry opens " + os.path.basename(path)) and ok
    return ok
