#!/usr/bin/env python3
"""The main job as a new user meets it, from outside the program: the built program runs as its own
process on a virtual X screen with a window manager and an empty home folder, and is driven only
with key presses and mouse clicks (xdotool). What it wrote is checked with python's wave and
ffprobe; what it shows, with the window titles and screen grabs.

    OutsideSessionTest.py <program> [--skip]      (--skip: exits 77, the sanitizer build)

Clicks land at places measured in the dialogs of the program's own layout (the finder's fields and
buttons), relative to each dialog's window."""

import math
import os
import stat
import sys
import time
import wave
import subprocess

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, SessionError, wait_until  # noqa: E402
import shell_steps  # noqa: E402
import menu_steps  # noqa: E402

SKIPPED = 77
failures = []
shown_session = None  # the session whose screen a failed step grabs


def shots_folder():
    """Where a failed step's screenshot goes: TUNARA_OUTSIDE_SHOTS, else beside the test's output
    (the folder the test runs in)."""
    return os.environ.get("TUNARA_OUTSIDE_SHOTS") or os.getcwd()


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
        if shown_session is not None:
            print("     the screen then: " + shown_session.screenshot_failure(shots_folder(), what), flush=True)
    return condition


def movie_area(session, main):
    """The Movie window's picture and time display, in its default place at the lower left."""
    x, y, _, _ = session.geometry(main)
    return session.grab(x + 11, y + 350, 280, 280)


def changes(session, main, wait=1.0):
    first = movie_area(session, main)
    time.sleep(wait)
    return movie_area(session, main) != first


def wait_screen(session, window, area, until, timeout=15.0):
    """Grabs the area (x, y, width, height inside the window) until `until(pixels)` holds; the
    pixels then, or None when the time ran out."""
    x, y, _, _ = session.geometry(window)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pixels = session.grab(x + area[0], y + area[1], area[2], area[3])
        if until(pixels):
            return pixels
        time.sleep(0.1)
    return None


def highlighted(pixels):
    """Whether the grabbed RGB pixels hold a selected row's band with the focus: a run of the
    highlight's steel blue (an unfocused selection is grey; a hot row's blue text is pure blue)."""
    band = sum(1 for i in range(0, len(pixels) - 2, 3)
               if pixels[i] < 110 and 100 < pixels[i + 1] < 190 and pixels[i + 2] > 160)
    return band > 500


# Where the window manager's frame puts the finder's inside: the session's window geometry is the
# frame's, one pixel left of and 20 above the dialog's own (0, 0).
FINDER_FRAME = (1, 20)


def in_finder(x, y):
    """A point of the finder's own layout (its controls' places in the dialog) as the session's
    clicks and grabs count it."""
    return x - FINDER_FRAME[0], y - FINDER_FRAME[1]


def finder_inserts_the_highlighted_cue(session, program, env):
    """Page Down in the finder moves the highlight, and Open puts in the highlighted cue, not the one
    clicked before: a start of its own with an empty project, saved as a project of its own, whose
    file names the sound file of the cue put in. The demo cues sorted by title run from "Bright
    Morning" (demo07) to "Village Waltz" (demo05)."""
    project = os.path.join(session.home, "Highlighted Cue.seq")
    cue_list = (*in_finder(11, 317), 520, 160)      # the finder's cue list, where its rows show
    details = (*in_finder(612, 66), 268, 150)       # the details of the selected cue: its name and values
    row_zero = (*in_finder(11, 322), 520, 10)       # the band of the list's first row
    session.run_program(program, env)
    main_window = session.wait_window("^Tunara Pro - ", 30)
    session.activate(main_window)
    session.key("ctrl+m")
    finder = session.wait_window("^Tonvale Corvio$")
    # The rows are shown when the list holds still with something drawn in it.
    last = [None]

    def settled(pixels):
        still = pixels == last[0] and len(set(pixels)) > 1
        last[0] = pixels
        return still
    check(wait_screen(session, finder, cue_list, settled) is not None, "the finder lists the demo cues")
    # Row 0 is selected (and the list has the focus) when its band shows the highlight's blue. A
    # click that came before the rows were there selects nothing: it is given again.
    end = time.monotonic() + 20
    selected = False
    while not selected and time.monotonic() < end:
        session.click(finder, *in_finder(74, 327))                  # row 0: Bright Morning
        selected = wait_screen(session, finder, row_zero, highlighted, timeout=3.0) is not None
    check(selected, "a click selects the first cue")
    clicked = wait_screen(session, finder, details, settled)
    check(clicked is not None, "a click on the first cue shows its details")
    session.key("Next", "Next", "Next")                 # Page Down to the last row: Village Waltz
    check(wait_screen(session, finder, row_zero, lambda pixels: not highlighted(pixels)) is not None,
          "Page Down moves the highlight off the first cue")
    check(wait_screen(session, finder, details, lambda pixels: pixels != clicked and settled(pixels)) is not None,
          "Page Down moves the details to the highlighted cue")
    session.click(finder, *in_finder(755, 598))                     # Open: into the soundtrack at the playhead
    session.click(finder, *in_finder(849, 598))                     # Done
    check(session.wait_gone(finder), "the finder closes")
    session.activate(main_window)
    session.key("ctrl+s")
    saver = session.wait_window("^Save Project$")
    session.type(project)
    session.key("Return")
    end = time.monotonic() + 15
    while not os.path.exists(project) and time.monotonic() < end:
        time.sleep(0.1)
    written = open(project, "rb").read() if os.path.exists(project) else b""
    check(session.wait_gone(saver) and written != b"", "the project with the highlighted cue is saved")
    check(b"demo05" in written and b"demo07" not in written,
          "Open put in the highlighted cue (Village Waltz), not the one clicked before")
    session.activate(main_window)
    session.key("alt+F4")
    if not check(session.program_exited(10), "the project with the highlighted cue closes without a question"):
        session.quit_program(force=True)


def blocks_area(session, main):
    """The Blocks window in its default place at the lower right: its file and block tables and
    the preview's bar."""
    x, y, w, h = session.geometry(main)
    left, top = int(w * 0.42), max(h // 2, 300) + 60
    return session.grab(x + left, y + top, w - left - 20, h - top - 20)


def write_mono(path, seconds, sample):
    """A mono 16-bit WAV at 44.1 kHz whose frame i is sample(i)."""
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(sample(i).to_bytes(2, "little", signed=True) for i in range(seconds * 44100)))


def import_into_blocks(session, main_window, path):
    """File > Import Audio (Ctrl+I) with the file's path typed: whether it then shows in the Blocks
    window."""
    empty = blocks_area(session, main_window)
    before = set(session.windows())
    session.key("ctrl+i")
    chooser = session.wait_new_window(before)
    if not check(chooser is not None, "Import Audio opens its file dialog"):
        return False
    session.type(path)
    session.key("Return")
    check(session.wait_gone(chooser), "the sound file is chosen")
    return check(wait_until(lambda: blocks_area(session, main_window) != empty),
                 "the imported file shows in the Blocks window")


def blocks_window_step(session, program, env):
    """The Blocks window's own keys, in a run of its own: a sound file imported shows in the Blocks
    window; Ctrl+A selects its blocks (the window's picture changes); Space plays the file's preview
    (the picture keeps changing) while the soundtrack stands (the Movie window's time does not
    run), and Space stops it again."""
    tone = os.path.join(session.home, "Blocks Tone.wav")
    write_mono(tone, 20, lambda i: int(8000 * ((i // 50) % 2 * 2 - 1)))
    session.run_program(program, env)
    main_window = session.wait_window("^Tunara Pro - ", 30)
    session.activate(main_window)
    if not import_into_blocks(session, main_window, tone):
        return
    # The import made the Blocks window the active window; its tables are drawn when two looks agree.
    check(wait_until(lambda: blocks_area(session, main_window) == blocks_area(session, main_window)),
          "the Blocks window comes to rest")
    listed = blocks_area(session, main_window)
    session.key("ctrl+a")
    check(wait_until(lambda: blocks_area(session, main_window) != listed), "Ctrl+A in the Blocks window selects its blocks")
    movie_before = movie_area(session, main_window)
    session.key("space")
    selected = blocks_area(session, main_window)
    playing = wait_until(lambda: blocks_area(session, main_window) != selected)
    check(playing and wait_until(lambda: blocks_area(session, main_window) != blocks_area(session, main_window), 5),
          "Space in the Blocks window plays the file's preview")
    check(movie_area(session, main_window) == movie_before, "the soundtrack stands while the preview plays")
    session.key("space")
    check(wait_until(lambda: blocks_area(session, main_window) == blocks_area(session, main_window), 5),
          "Space again stops the preview (the file plays for 20 s)")
    session.quit_program(force=True)  # the imported file left the project changed: no save wanted


def escape_then_a_new_sound_shows_its_waveform(session, program, env):
    """An Escape that closed a dialog earlier does not stop the next long work: in a run of its own,
    Escape closes Choose Movie's dialog, then a tone imported and dragged from the Blocks window into
    the soundtrack shows its waveform (the wave display's blue), not a flat line."""
    tone = os.path.join(session.home, "Loud Tone.wav")
    write_mono(tone, 10, lambda i: int(12000 * math.sin(2 * math.pi * 440 * i / 44100)))
    session.run_program(program, env)
    main_window = session.wait_window("^Tunara Pro - ", 30)
    session.activate(main_window)
    before = set(session.windows())
    session.key("ctrl+y")
    chooser = session.wait_new_window(before)
    if not check(chooser is not None, "Choose Movie opens its file dialog"):
        return
    session.key("Escape")
    check(session.wait_gone(chooser), "Escape closes Choose Movie's dialog")
    session.activate(main_window)
    if not import_into_blocks(session, main_window, tone):
        return
    # Dragged from its block in the Blocks window onto the soundtrack's strip.
    x, y, _, _ = session.geometry(main_window)
    start, end = (x + 442, y + 372), (x + 19, y + 159)
    session.xdotool("mousemove", "--sync", *start)
    session.xdotool("mousedown", 1)
    for step in range(1, 11):
        session.xdotool("mousemove", "--sync", start[0] + (end[0] - start[0]) * step // 10,
                        start[1] + (end[1] - start[1]) * step // 10)
    session.xdotool("mouseup", 1)
    session.activate(main_window)
    session.key("ctrl+1")                       # the Timeline window
    session.key("ctrl+equal")                   # Zoom Selection: the new block fills the strip
    session.click(main_window, 19, 300)         # the wave display's toggle

    def blue(pixels):
        return sum(1 for i in range(0, len(pixels) - 2, 3)
                   if pixels[i + 2] > 200 and pixels[i] < 60 and pixels[i + 1] < 60)
    shown = wait_screen(session, main_window, (10, 190, 660, 72), lambda pixels: blue(pixels) > 5000, timeout=30)
    check(shown is not None, "the new sound's waveform is drawn, not flat")
    session.quit_program(force=True)  # the dropped block left the project changed: no save wanted


def main():
    program = os.path.abspath(sys.argv[1])
    if "--skip" in sys.argv:
        print("skipped: the sanitizer build does not run the outside session")
        return SKIPPED
    demo_movie = os.path.join(os.path.dirname(program), "Demo Library", "Demo Movie.mov")
    started = time.monotonic()
    # The screenshots of an earlier run's failures go: those left after this run are its own.
    for name in os.listdir(shots_folder()) if os.path.isdir(shots_folder()) else []:
        if name.startswith("outside-failure-") and name.endswith(".png"):
            os.remove(os.path.join(shots_folder(), name))
    session = XSession()
    global shown_session
    shown_session = session
    wav = os.path.join(session.home, "Soundtrack.wav")
    movie = os.path.join(session.home, "With Music.mov")
    try:
        session.start()
        home = session.home
        # The desktop's launcher stands in: it records the page it was asked to open.
        launcher = os.path.join(home, "bin")
        os.makedirs(launcher)
        opener = os.path.join(launcher, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$1" >> "$0.log"\n')
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IEXEC)
        env = {"PATH": launcher + ":" + os.environ.get("PATH", "/usr/bin:/bin")}
        project = os.path.join(home, "First Soundtrack.seq")

        # First start with an empty home: an empty project names the main window.
        session.run_program(program, env)
        # The first start after installing asks once about older installations; No goes on.
        question = session.wait_window("^Tunara Pro$", 30)
        session.activate(question)
        session.key("Escape", delay=0.5)
        check(session.wait_gone(question), "the first start's question about older installations is answered")
        main_window = session.wait_window("^Tunara Pro - ", 30)
        time.sleep(1.0)
        check(session.window_name(main_window) == "Tunara Pro - Timeline", "the first start shows an empty project")
        session.activate(main_window)

        # The finder by its key; a word searched; the waltz put in for 30 seconds.
        session.key("ctrl+m")
        finder = session.wait_window("^Tonvale Corvio$")
        time.sleep(1.0)
        session.type("Festive")                   # the search box has the focus when the finder opens
        session.key("Return", delay=1.0)
        session.click(finder, *in_finder(74, 327))            # the one cue found
        session.click(finder, *in_finder(796, 553))           # the length field: the click selects the whole time
        session.type("003000")                    # digits fill minutes, seconds and frames
        session.click(finder, *in_finder(755, 598), delay=1.0)  # Open
        session.click(finder, *in_finder(849, 598))           # Done
        check(session.wait_gone(finder), "the finder closes")

        # Choose Movie lists an .mp4; Escape closes the dialog, choosing nothing (no movie yet, so
        # no question about replacing one).
        shell_steps.choose_movie_lists_an_mp4_and_escape_closes_it(session, main_window, check)

        # The demo movie through File > Choose Movie.
        session.activate(main_window)
        before = set(session.windows())
        session.key("ctrl+y")
        chooser = session.wait_new_window(before)
        if check(chooser is not None, "Choose Movie opens its file dialog"):
            session.type(demo_movie)
            session.key("Return", delay=2.0)
            check(session.wait_gone(chooser), "the movie is chosen")

        # Space plays and Space stops the soundtrack in every window but the Blocks window (there
        # it plays the file's preview; the new project made it the active one): with the Movie
        # window active, the Movie window's time display runs, then stands.
        session.activate(main_window)
        session.key("ctrl+3", delay=0.5)           # Window > Movie
        session.key("Return", delay=0.5)           # stop and back to the start
        session.key("space", delay=0.5)
        check(changes(session, main_window), "Space plays: the Movie window's time runs")
        session.key("space", delay=0.5)
        check(not changes(session, main_window, 1.5), "Space stops: the Movie window's time stands")

        # F1: the help page goes to the browser, no error box.
        before = set(session.windows())
        session.key("F1", delay=1.5)
        check(set(session.windows()) <= before, "F1 shows no error box")
        log = opener + ".log"
        pages = open(log).read().split() if os.path.exists(log) else []
        check(len(pages) == 1 and pages[0].endswith("/Documentation/TunaraPro.html") and os.path.isfile(pages[0]),
              "F1 opens the help page " + " ".join(pages))

        # Save: the save dialog names the new project.
        session.activate(main_window)
        session.key("ctrl+s")
        saver = session.wait_window("^Save Project$")
        session.type(project)
        session.key("Return", delay=1.0)
        check(session.wait_gone(saver) and os.path.exists(project), "Save writes the project")
        check(session.window_name(main_window) == "Tunara Pro - Timeline: First Soundtrack.seq",
              "the title names the saved project")

        # Exports after the save: the complete soundtrack as a WAV file, then the movie with it.
        for path, keys in ((wav, []), (movie, ["Down"])):
            session.activate(main_window)
            session.key("ctrl+e")
            export = session.wait_window("^Export Soundtrack$")
            time.sleep(0.5)
            session.key(*keys, "Return")   # the kind of export, then Export...
            asked = session.wait_new_window({main_window, export})
            if check(asked is not None, "the export asks for the file " + os.path.basename(path)):
                session.type(path)
                session.key("Return")
            end = time.monotonic() + 30
            while not os.path.exists(path) and time.monotonic() < end:
                time.sleep(0.2)
            session.wait_gone(export, 30)
            time.sleep(0.5)

        # Options and the search wizard, each cancelled: nothing changes.
        for key, title in (("ctrl+semicolon", "^Options$"), ("ctrl+h", "^Assistant$")):
            session.activate(main_window)
            session.key(key)
            dialog = session.wait_window(title)
            time.sleep(0.5)
            session.key("Escape")
            check(session.wait_gone(dialog), title.strip("^$") + " cancelled")

        # Quit: nothing changed since Save (exports and cancelled dialogs are no change), so no
        # question.
        session.activate(main_window)
        session.key("alt+F4")
        quit_cleanly = session.program_exited(10)
        if not quit_cleanly:
            print("shown at quit:", session.shown_names())
        check(quit_cleanly, "quitting asks nothing")
        if not quit_cleanly:
            session.quit_program(force=True)

        # Started again: the project comes back from the recent files.
        session.run_program(program, env)
        main_window = session.wait_window("^Tunara Pro - ", 30)
        time.sleep(1.0)
        check(session.windows("^Tunara Pro$") == [], "a later start asks nothing about older installations")
        session.activate(main_window)
        session.key("alt+f", delay=0.6)
        session.key("1", delay=1.5)
        check(session.window_name(main_window) == "Tunara Pro - Timeline: First Soundtrack.seq",
              "the recent file reopens the project")
        # Each recent entry opens its own file: the second entry, by its key.
        shell_steps.second_recent_entry_opens_its_project(session, main_window, check, project,
                                                          os.path.join(home, "Second Soundtrack.seq"))
        session.activate(main_window)
        session.key("alt+F4")
        check(session.program_exited(10), "the reopened project closes without a question")

        finder_inserts_the_highlighted_cue(session, program, env)
        blocks_window_step(session, program, env)
        menu_steps.context_menus_and_blocks_panes(session, program, env, check, import_into_blocks, blocks_area)
        escape_then_a_new_sound_shows_its_waveform(session, program, env)
    except SessionError as error:
        check(False, str(error))
    finally:
        # What the program wrote.
        if check(os.path.exists(wav), "the WAV file is written"):
            with wave.open(wav) as w:
                seconds = w.getnframes() / w.getframerate()
            check(abs(seconds - 30.0) < 0.05, f"the WAV lasts 30 s ({seconds:.3f} s)")
            probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", wav],
                                   capture_output=True, text=True)
            check(probe.stdout.split() == ["audio"], "ffprobe reads one sound stream")
        if check(os.path.exists(movie), "the movie is written"):
            probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type,duration",
                                    "-of", "csv=p=0", movie], capture_output=True, text=True)
            streams = dict(line.split(",")[:2] for line in probe.stdout.split())
            check(set(streams) == {"video", "audio"}, "ffprobe reads a picture and a sound stream: " + probe.stdout.strip())
            if set(streams) == {"video", "audio"}:
                check(abs(float(streams["audio"]) - float(streams["video"])) < 0.1, "the sound is as long as the picture")
        session.stop()

    print(f"{len(failures) == 0 and 'passed' or 'failed'} in {time.monotonic() - started:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
