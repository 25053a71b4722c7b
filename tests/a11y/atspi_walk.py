"""Walks the running wallet through AT-SPI as a screen reader sees it: onboarding, the
backup (its words readable when shown, absent when hidden), home, send with its
confirmation sheet, success, receive, settings and the verify screen. At every stop no
interactive item is unnamed, the facts a user reads before acting are present as text,
and an open sheet is a named modal dialog with the screen behind it out of the tree.

    atspi_walk.py create        a new wallet: onboarding and backup
    atspi_walk.py use PHRASE PDF    the funded demo wallet: home, send, receive, settings, and
                                    the verify screen on PDF (a page signed on the same devnet)
"""
import re
import sys
import time

from atspi_tree import Failure, Wallet, description, dump, name, role, walk, MODAL, states

WORDS = re.compile(r"^Word (\d+) of (\d+): ([a-z]+)$")


def check_named(wallet, where):
    unnamed = wallet.unnamed_interactive()
    if unnamed:
        raise Failure(f"{where}: unnamed interactive items: "
                      + ", ".join(role(n) for n in unnamed) + "\n" + "\n".join(dump(wallet.app)))


def content(node):
    """A node's name, and for a read-only text field also the text it holds."""
    text = name(node)
    if role(node) == "text":
        try:
            text += "\n" + node.queryText().getText(0, -1)
        except Exception:
            pass
    return text


def has_text(wallet, pattern, where):
    rx = re.compile(pattern, re.M)
    return wallet.find(lambda n: rx.search(content(n)) is not None, what=f"{where}: text /{pattern}/")


def screen(wallet, title):
    return wallet.find(lambda n: role(n) == "panel" and name(n) == title, what=f"screen {title!r}")


def open_sheet(wallet, title):
    sheet = wallet.find(lambda n: role(n) == "dialog" and name(n) == title, what=f"sheet {title!r}")
    if MODAL not in states(sheet):
        raise Failure(f"sheet {title!r} is not modal")
    # Nothing but the sheet is left showing in the window.
    frame = sheet.parent
    others = [n for n in walk(frame) if n is not frame and n.parent is frame and n != sheet
              and role(n) not in ("notification",)]
    showing_behind = [n for o in others for n in walk(o) if role(n) in ("push button", "text", "label")]
    if showing_behind:
        raise Failure(f"sheet {title!r}: the screen behind is still in the tree: "
                      + ", ".join(repr(name(n)) for n in showing_behind[:5]))
    return sheet


def words_shown(wallet):
    grid = wallet.find(lambda n: role(n) == "list" and name(n).startswith("Recovery phrase"),
                       what="the recovery phrase")
    found = []
    for i in range(grid.childCount):
        m = WORDS.match(name(grid.getChildAtIndex(i)))
        if m:
            found.append(m.group(3))
    return grid, found


def create(wallet):
    screen(wallet, "Welcome to Qelt Wallet")
    has_text(wallet, r"^Qelt Wallet$", "onboarding")
    check_named(wallet, "onboarding")
    wallet.press("Create a new wallet")
    screen(wallet, "Back up your wallet")
    check_named(wallet, "backup")
    # A disabled control says why.
    box = wallet.find(lambda n: role(n) == "check box", what="the confirmation box")
    if "Reveal the words first" not in description(box):
        raise Failure(f"the disabled box reads {description(box)!r}")
    grid, hidden = words_shown(wallet)
    if hidden or grid.childCount:
        raise Failure(f"the words are readable before they are revealed ({grid.childCount} children)")
    wallet.press("Tap to reveal")
    end = time.monotonic() + 10
    while True:
        grid, words = words_shown(wallet)
        if len(words) in (12, 24) or time.monotonic() > end:
            break
        time.sleep(0.2)
    if len(words) not in (12, 24):
        raise Failure(f"the revealed phrase reads {len(words)} words:\n" + "\n".join(dump(wallet.app)))
    for i in range(grid.childCount):
        m = WORDS.match(name(grid.getChildAtIndex(i)))
        if int(m.group(1)) != i + 1 or int(m.group(2)) != len(words):
            raise Failure(f"word {i + 1} reads {name(grid.getChildAtIndex(i))!r}")
    check_named(wallet, "backup, revealed")
    print(f"backup: {len(words)} words readable, none before reveal")


def use(wallet, phrase, signed_pdf):
    screen(wallet, "Welcome to Qelt Wallet")
    wallet.press("I have a recovery phrase")
    screen(wallet, "Import wallet")
    check_named(wallet, "import")
    field = wallet.find(lambda n: role(n) == "text" and name(n) == "Recovery phrase", what="phrase field")
    wallet.type(field, phrase)
    wallet.press("Import wallet")

    screen(wallet, "Home")
    has_text(wallet, r"^Total balance: [\d,.]+ Qelt$", "home")
    check_named(wallet, "home")

    # The side menu: the Digital ID level and limit, as a modal dialog.
    wallet.press("Open menu")
    menu = open_sheet(wallet, "Menu")
    has_text(wallet, r"Digital ID", "menu")
    check_named(wallet, "menu")
    wallet.key("Escape")
    screen(wallet, "Home")

    wallet.press("Send")
    screen(wallet, "Send Qelt")
    check_named(wallet, "send")
    recipient = wallet.find(lambda n: role(n) == "text" and name(n) == "Recipient", what="recipient field")
    wallet.type(recipient, RECIPIENT)
    amount = wallet.find(lambda n: role(n) == "text" and name(n).startswith("Amount"), what="amount field")
    wallet.type(amount, "12.5")
    has_text(wallet, r"^Amount: 12\.5 Qelt$", "send summary")
    has_text(wallet, r"^Network fee: 0\.25 Qelt$", "send summary")
    has_text(wallet, r"^Total: 12\.75 Qelt$", "send summary")
    wallet.press("Review")

    open_sheet(wallet, "Confirm send")
    # The summary, where the focus opens, reads the whole transfer as one sentence.
    has_text(wallet, r"^Send 12\.5 Qelt to cosmos1\S+, network fee 0\.25 Qelt, total 12\.75 Qelt$", "confirmation")
    has_text(wallet, r"^To: cosmos1", "confirmation")
    has_text(wallet, r"^Network fee: 0\.25 Qelt$", "confirmation")
    has_text(wallet, r"^Total: 12\.75 Qelt$", "confirmation")
    check_named(wallet, "confirmation")
    wallet.press("Confirm and send")

    has_text(wallet, r"^Sent!$", "success")
    has_text(wallet, r"^12\.5 Qelt is on its way to$", "success")
    check_named(wallet, "success")
    wallet.press("Done")
    screen(wallet, "Home")

    wallet.press("Receive")
    screen(wallet, "Receive Qelt")
    has_text(wallet, r"cosmos1", "receive")
    check_named(wallet, "receive")
    wallet.press("Back")

    wallet.press("Settings")
    screen(wallet, "Settings")
    check_named(wallet, "settings")
    version = wallet.find(lambda n: name(n).startswith("App version"), what="the app version")
    if role(version) != "push button":
        raise Failure(f"the app version tile reads as {role(version)!r}, not as a button")
    static = wallet.find(lambda n: name(n) == "Chain", what="the chain tile")
    if role(static) == "push button":
        raise Failure("the static chain tile reads as a button")
    has_text(wallet, r"^Key path: ", "settings about")
    wallet.press("Back")
    screen(wallet, "Home")

    # The verify screen checks a signed page chosen in the file dialog.
    wallet.press("Open menu")
    open_sheet(wallet, "Menu")
    wallet.press("Verify document")
    screen(wallet, "Verify document")
    check_named(wallet, "verify")
    wallet.press("Choose a photo, scan or PDF")
    wallet.type_in_window("Choose a signed page", signed_pdf)
    verdict = wallet.find(lambda n: role(n) == "alert" and name(n).startswith("Valid"), timeout=60,
                          what="the verdict")
    has_text(wallet, r"^Issuer: ", "verify result")
    has_text(wallet, r"^Signed: ", "verify result")
    has_text(wallet, r"^The page matches", "verify result")
    check_named(wallet, "verify result")
    print("verify result:", name(verdict))
    print("home, send, confirmation, success, receive, settings and verify read as expected")


RECIPIENT = "cosmos1a5l8ymvjt6u5862hau6up94l0km02a97l8lfyz"

if __name__ == "__main__":
    try:
        w = Wallet()
        if sys.argv[1] == "create":
            create(w)
        else:
            use(w, sys.argv[2], sys.argv[3])
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
