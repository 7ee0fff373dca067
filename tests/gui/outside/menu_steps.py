"""Steps of the outside session for the context menus and the Blocks window's two panes: a right
click opens each window's menu with its corner where the user clicked, and F6 and Shift+F6 move the
focus between the Blocks window's panes. The focus shows through the Blocks menu's last entry, Close
File, which is offered only while the file view has it: opened from the keyboard (the menu key) and
chosen with Up and Return, it closes the file, or, when it is not offered, Import Audio opens its
dialog instead.

Clicks land at places measured in the program's default window layout on the session's screen,
relative to the main window."""

import os
import wave

from shell_steps import program_windows
from xsession import wait_until

# Measured in the default layout: the first file of the Blocks window's file table, a point of the
# Movie window's picture, and one of the soundtrack's strip in the Timeline window.
BLOCKS_FILE = (440, 373)
MOVIE_PICTURE = (150, 450)
TIMELINE_STRIP = (300, 160)


def wait_popup(session, before, timeout=5.0):
    """The program's first new window not among `before` (a menu has no title); None when none came."""
    found = []

    def shown():
        found[:] = [w for w in program_windows(session) if w not in before]
        return bool(found)
    return found[0] if wait_until(shown, timeout) else None


def right_click_opens_menu_at_the_click(session, main_window, check, point, what):
    """A right click at the point (inside the main window) opens a menu with a corner at it (a menu
    that would leave the screen opens to the left of or above the click); Escape closes it."""
    wx, wy, _, _ = session.geometry(main_window)
    click = (wx + point[0], wy + point[1])
    before = set(program_windows(session))
    session.click(main_window, point[0], point[1], button=3)
    menu = wait_popup(session, before)
    if not check(menu is not None, what + ": a right click opens its menu"):
        return False
    x, y, w, h = session.geometry(menu)
    near = lambda a, b: abs(a - b) <= 2  # noqa: E731
    at = (near(x, click[0]) or near(x + w, click[0])) and (near(y, click[1]) or near(y + h, click[1]))
    check(at, f"{what}: the menu opens at the click (menu {x},{y} {w}x{h}, click {click[0]},{click[1]})")
    session.key("Escape")
    return check(session.wait_gone(menu), what + ": Escape closes the menu")


def last_blocks_entry_from_the_keyboard(session):
    """The Blocks menu opened with the menu key and its last offered entry chosen with Up and
    Return: whether the menu opened, and the window the entry opened (Import Audio's dialog) or
    None."""
    before = set(program_windows(session))
    session.key("Menu")
    menu = wait_popup(session, before)
    if menu is None:
        return False, None
    session.key("Up", "Return", delay=0.3)
    session.wait_gone(menu)
    return True, wait_popup(session, before, timeout=3.0)


def write_tone(path, seconds):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(int(6000 * ((i // 60) % 2 * 2 - 1)).to_bytes(2, "little", signed=True)
                               for i in range(seconds * 44100)))


def context_menus_and_blocks_panes(session, program, env, check, import_into_blocks, blocks_area):
    """In a run of its own: the Movie, Timeline and Blocks windows' menus open at the click; in the
    Blocks window F6 takes the focus to the blocks (Close File is not offered: Import Audio's dialog
    opens) and Shift+F6 back to the files (Close File closes the file)."""
    tone = os.path.join(session.home, "Menu Tone.wav")
    write_tone(tone, 4)
    session.run_program(program, env)
    main_window = session.wait_window("^Tunara Pro - ", 30)
    session.activate(main_window)
    if not import_into_blocks(session, main_window, tone):
        session.quit_program(force=True)
        return
    right_click_opens_menu_at_the_click(session, main_window, check, MOVIE_PICTURE, "the Movie window")
    right_click_opens_menu_at_the_click(session, main_window, check, TIMELINE_STRIP, "the Timeline window")
    # The click on the file makes the Blocks window active with its file view the active view.
    right_click_opens_menu_at_the_click(session, main_window, check, BLOCKS_FILE, "the Blocks window")

    session.key("F6")
    shown, opened = last_blocks_entry_from_the_keyboard(session)
    check(shown, "the menu key opens the Blocks menu")
    if check(opened is not None, "F6: with the blocks in focus Close File is not offered (the menu's last "
                                 "entry is Import Audio, whose dialog opens)"):
        session.key("Escape")
        session.wait_gone(opened)
    session.activate(main_window)
    listed = blocks_area(session, main_window)
    session.key("shift+F6")
    shown, opened = last_blocks_entry_from_the_keyboard(session)
    check(shown and opened is None and wait_until(lambda: blocks_area(session, main_window) != listed, 5),
          "Shift+F6: with the files in focus Close File closes the file")
    if opened is not None:
        session.key("Escape")
    session.quit_program(force=True)  # the file listed left the project changed: no save wanted
