#!/usr/bin/python3
"""The web build in a real browser: headless Chromium emulating a phone (a
412 x 915 viewport at pixel ratio 2.625, touch on), driven through the
DevTools protocol's own touch, key and text events, as a player's fingers
would. The cases below run in order on one browser profile, each from where
the last one left off.

    browser_test.py SITE                 # the cases; exit status 1 on a failure
    browser_test.py SITE --measure       # the budgets: download size, start-up, memory, bench fps

Chromium comes from PATH, or from the environment variable KZ_CHROMIUM.
"""

import base64
import collections
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

import websocket

sys.dont_write_bytecode = True  # the source tree stays as it was
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import web_site  # noqa: E402  (what assembles the site)
from web_server import Link, Site  # noqa: E402  (the server ./play --web uses)

VIEWPORT = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True}
GRAVITY = 9.80665


# ---------------------------------------------------------------- Chromium through the DevTools protocol

def chromium_path():
    path = os.environ.get("KZ_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not path:
        sys.exit("no Chromium: install Debian's chromium (scripts/deps) or name it in KZ_CHROMIUM")
    return path


class Browser:
    """One headless Chromium with a fresh profile, and its one page."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="kz-chromium-")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + self.profile, "--remote-debugging-port=0", "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen([chromium_path()] + flags, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not (os.path.exists(port_file) and open(port_file).read().count("\n") >= 1):
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("Chromium did not start")
            time.sleep(0.05)
        port = int(open(port_file).read().split("\n")[0])
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
        page = next(p for p in pages if p["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.console = []  # (level, text) of everything the page said
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.send(domain + ".enable")
        self.send("Emulation.setDeviceMetricsOverride", **VIEWPORT)
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        # A motion sensor that reads what the test says (accelerationIncludingGravity).
        self.send("Emulation.setSensorOverrideEnabled", enabled=True, type="accelerometer")
        self.tilt(0)

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            self.process.wait(10)
            shutil.rmtree(self.profile, ignore_errors=True)

    def send(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.note(message)

    def note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            self.console.append((params["type"], console_text(params)))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.console.append(("error", details.get("exception", {}).get("description", details["text"])))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append((entry["level"], entry["text"] + " " + entry.get("url", "")))
        self.events.append(message)

    def eval(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def pump(self, seconds):
        """Lets the page run, noting what it says."""
        end = time.time() + seconds
        self.ws.settimeout(0.05)
        try:
            while time.time() < end:
                try:
                    self.note(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(60)

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def reload(self):
        """Reloads, and waits until the old page is gone (its state must not answer for the new one)."""
        self.eval("window.kzLeaving = true")
        self.send("Page.reload", ignoreCache=False)
        deadline = time.time() + 30
        while self.eval_or_none("window.kzLeaving === true") is not False:
            if time.time() > deadline:
                raise AssertionError("the page did not reload")
            self.pump(0.05)

    def eval_or_none(self, expression):
        try:
            return self.eval(expression)
        except RuntimeError:  # between two pages
            return None

    def dump(self):
        return self.eval_or_none("typeof kzDump === 'function' ? kzDump() : {}") or {}

    def wait_for(self, what, test, seconds=20):
        """Polls the game's dump until `test` holds; returns the dump."""
        deadline = time.time() + seconds
        while True:
            state = self.dump()
            if test(state):
                return state
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; stage %s" % (what, state.get("stage")))
            self.pump(0.1)

    # Input, as a finger and a keyboard give it.

    def page_point(self, x, y):
        """A content point (1080 x 1920, whole and centred in the canvas) in the page's CSS pixels."""
        box = self.eval("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                        " return [r.left, r.top, r.width, r.height]; })()")
        scale = min(box[2] / 1080, box[3] / 1920)
        return (box[0] + (box[2] - 1080 * scale) / 2 + x * scale,
                box[1] + (box[3] - 1920 * scale) / 2 + y * scale)

    def touch(self, kind, x, y, finger=1):
        px, py = self.page_point(x, y)
        points = [] if kind == "touchEnd" else [{"x": px, "y": py, "id": finger}]
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def fingers(self, kind, fingers):
        """Several fingers at once, {id: (x, y)} in content points. Chromium's own touch input
        presses the fingers a touchStart names that are not down yet, moves those a touchMove
        names, and lifts those a touchEnd names (all of them when it names none)."""
        points = [dict(zip(("x", "y"), self.page_point(x, y)), id=finger) for finger, (x, y) in fingers.items()]
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd", x, y)

    def tap_named(self, name, seconds=10):
        """Taps the front-most shown object of that name, once it is there."""
        state = self.wait_for(name, lambda s: named(s, name), seconds)
        target = named(state, name)
        self.tap(target["x"], target["y"])

    def key(self, key, code, keycode):
        for kind in ("rawKeyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=keycode, nativeVirtualKeyCode=keycode)

    def type_text(self, text):
        self.send("Input.insertText", text=text)

    def tilt(self, gx):
        """A sideways gravity of gx g (positive: the right edge down), as the sensor reads it."""
        reading = {"xyz": {"x": -gx * GRAVITY, "y": 0.0, "z": GRAVITY}}
        self.send("Emulation.setSensorOverrideReadings", type="accelerometer", reading=reading)

    def hide_page(self, hidden):
        """Another tab in front hides the page, as switching apps does on a phone."""
        if hidden:
            self.other = self.send("Target.createTarget", url="about:blank", background=False)["targetId"]
        else:
            self.send("Target.closeTarget", targetId=self.other)
            self.send("Page.bringToFront")

    def files_left(self):
        """How many of the game's files the page is still streaming."""
        return self.eval_or_none("Object.values(Module.kzFiles).filter(f => f.url.startsWith('assets/') && !f.arrived)"
                                 ".length")

    def screenshot(self):
        return base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])

    def traced(self, categories, act):
        """The names of the trace events Chromium records in these categories while `act` runs."""
        self.send("Tracing.start", categories=categories, transferMode="ReportEvents")
        act()
        self.ws.send(json.dumps({"id": 0, "method": "Tracing.end", "params": {}}))
        names = set()
        while True:
            message = json.loads(self.ws.recv())
            if message.get("method") == "Tracing.dataCollected":
                names.update(event["name"] for event in message["params"]["value"])
            elif message.get("method") == "Tracing.tracingComplete":
                return names
            else:
                self.note(message)


def console_text(params):
    """What a console call of the page said, its arguments joined."""
    return " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))


def named(state, name):
    """The front-most shown object of that name in a dump, or None."""
    found = [o for o in state.get("objects", []) if o.get("name") == name and "x" in o and o.get("alpha", 0) > 0]
    return found[-1] if found else None


def png_colours(png):
    """How many distinct colours an 8-bit RGB(A) PNG shows (a blank page shows one), and the
    colours of its first and last rows (every eighth pixel's)."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, chunks, header = 8, [], None
    while pos < len(png):
        size, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + size
    width, height, depth, colour_type = header[:4]
    assert depth == 8 and colour_type in (2, 6), "unexpected PNG format"
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    previous = bytearray(stride)
    colours, edges = set(), ([], [])
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if row % 8 == 0:
            for i in range(0, stride, channels * 8):
                colours.add(bytes(line[i:i + 3]))
        if row in (0, height - 1):
            edges[row > 0].extend(bytes(line[i:i + 3]) for i in range(0, stride, channels * 8))
    return len(colours), edges


# ---------------------------------------------------------------- The cases

def load_failure_is_told(b, site):
    b.send("Network.setBlockedURLs", urls=["*korvel-zamra.*", "*assets/*", "*icons/*"])
    b.navigate(site.url)
    deadline = time.time() + 30
    while "could not start" not in (b.eval_or_none("(document.getElementById('loading') || {}).textContent") or ""):
        assert time.time() < deadline, "no message on the page"
        b.pump(0.1)
    b.send("Network.setBlockedURLs", urls=[])
    b.console.clear()  # the failed download's own error is the point of this case


def title_is_drawn(b, site):
    b.navigate(site.url)
    state = b.wait_for("the title screen", lambda s: s.get("stage") == "mainmenu" and named(s, "playButton"), 60)
    b.pump(0.5)
    colours, (top, bottom) = png_colours(b.screenshot())
    assert colours > 50, "the screenshot shows %d colours: blank" % colours
    # The phone is taller than the picture: the title goes on above and below it, with no bars.
    clear = bytes((13, 10, 26))
    for name, row in (("top", top), ("bottom", bottom)):
        bare = sum(pixel == clear for pixel in row)
        assert bare == 0, "%d of the %s row's %d pixels looked at are bare" % (bare, name, len(row))
    assert state["data"]["playerName"] == "PLAYER"
    # Sharp: the canvas has a pixel for each of the phone's.
    pixels = b.eval("[document.getElementById('canvas').width, window.innerWidth * devicePixelRatio]")
    assert abs(pixels[0] - pixels[1]) <= 1, "the canvas is %d pixels wide on a screen of %d" % tuple(pixels)
    # The service worker this visit installed is active before the next page
    # loads: a page that began loading while it installed stays without it.
    assert b.eval("Promise.race([navigator.serviceWorker.ready.then(() => true),"
                  " new Promise(done => setTimeout(() => done(false), 30000))])"), "no service worker"


def manifest_installs_with_a_maskable_icon(b, site):
    manifest = b.send("Page.getAppManifest")
    assert not manifest["errors"], manifest["errors"]
    icons = json.loads(manifest["data"])["icons"]
    assert {"any", "maskable"} <= {icon["purpose"] for icon in icons}, icons
    # A phone cuts a maskable icon to its own shape: it must be opaque to its very corners.
    for icon in icons:
        corner = b.eval("(async () => { const i = new Image(); i.src = %s; await i.decode();"
                        " const c = new OffscreenCanvas(i.width, i.height).getContext('2d'); c.drawImage(i, 0, 0);"
                        " return [i.width + 'x' + i.height, c.getImageData(0, 0, 1, 1).data[3]]; })()"
                        % json.dumps(icon["src"]))
        assert corner[0] == icon["sizes"], (icon, corner)
        assert (corner[1] == 255) == (icon["purpose"] == "maskable"), (icon, corner)


def touch_on_play_opens_the_hub(b, site):
    b.tap_named("playButton")
    b.wait_for("the hub", lambda s: s.get("stage") == "panel" and named(s, "characterName"))


def typed_name_is_saved_and_survives_a_reload(b, site):
    # A new player's hub opens the name field; a tap on it raises the keyboard.
    b.tap_named("nameField")
    assert b.eval("document.activeElement && document.activeElement.id") == "kz-text", "no keyboard"
    for _ in range(6):
        b.key("Backspace", "Backspace", 8)
    b.type_text("Ayşe")
    b.key("Enter", "Enter", 13)
    b.wait_for("the name", lambda s: s["data"]["playerName"] == "Ayşe" and not named(s, "nameField"))
    b.reload()  # at once: what a save keeps, a reload keeps
    state = b.wait_for("the title after a reload", lambda s: s.get("stage") == "mainmenu", 60)
    assert state["data"]["playerName"] == "Ayşe", state["data"]["playerName"]


def start_a_fight(b):
    b.tap_named("playButton")
    b.tap_named("continueButton")
    b.tap_named("platform1")
    b.tap_named("wave1")
    b.wait_for("the fight", lambda s: s.get("stage") == "fight", 30)


def hidden_page_pauses_the_fight_and_saves(b, site):
    start_a_fight(b)
    saves = len([1 for level, text in b.console if "Database saved!" in text])
    b.hide_page(True)
    b.pump(0.5)
    assert b.eval("document.visibilityState") == "hidden", "the page is still shown"
    b.hide_page(False)
    b.wait_for("the paused fight's hub", lambda s: s.get("stage") == "panel" and not s.get("over")
               and named(s, "continueButton"))
    assert len([1 for level, text in b.console if "Database saved!" in text]) > saves, "no save when hidden"


def tilt_moves_the_player(b, site):
    b.tap_named("settingsButton")
    b.tap_named("tiltRadio")
    b.wait_for("the tilt controller", lambda s: s["data"]["controller"] == "tilt")
    b.tap_named("closeButton")
    b.tap_named("continueButton")
    state = b.wait_for("the fight again", lambda s: s.get("stage") == "fight")
    start = state["player"]["x"]
    b.tilt(0.5)
    moved = b.wait_for("the player moving right", lambda s: s["player"]["x"] > start + 100, 10)
    b.tilt(-0.5)
    b.wait_for("the player moving left", lambda s: s["player"]["x"] < moved["player"]["x"] - 100, 10)
    b.tilt(0)


def reload_keeps_what_was_played_since_the_last_save(b, site):
    b.tap_named("pauseButton")
    b.tap_named("settingsButton")
    b.tap_named("touchRadio")
    b.wait_for("the touch controller", lambda s: s["data"]["controller"] == "touch")
    b.reload()
    state = b.wait_for("the title after a reload", lambda s: s.get("stage") == "mainmenu", 60)
    assert state["data"]["controller"] == "touch", "the reload lost the change of controller"


def a_recorded_run_replays_natively_to_where_the_page_stood(b, site):
    """A page opened with ?record=1 records what the finger does; the native game plays the
    recording headless, from the save the page started with, to where the page stood."""
    b.navigate(site.url + "?record=1")
    b.wait_for("the title", lambda s: s.get("stage") == "mainmenu", 60)
    start_a_fight(b)
    b.fingers("touchStart", {1: (200, 1500)})
    b.pump(0.6)
    b.fingers("touchEnd", {})
    b.tap_named("pauseButton")
    b.wait_for("the paused fight", lambda s: s.get("stage") == "panel")
    recording, page = b.eval("[kzRecording(), kzDump()]")  # one turn of the page: no frame between them
    assert "0 save " in recording and " touch began " in recording, recording[:300]
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "page.replay"), "w") as f:
            f.write(recording)
        game = os.path.abspath(os.path.join(site.folder, "..", "..", "korvel-zamra"))
        subprocess.run([game, "--headless", "--replay", "page.replay", "--data-dir", "again", "--dump", "end.json"],
                       cwd=scratch, check=True, capture_output=True, timeout=120)
        with open(os.path.join(scratch, "end.json")) as f:
            native = json.load(f)
    for member in ("stage", "level", "wave", "data", "player", "boss", "enemies", "enemiesLeft"):
        assert native.get(member) == page.get(member), "%s: the page had %r, the replay %r" % (
            member, page.get(member), native.get(member))
    b.navigate(site.url)
    b.wait_for("the title", lambda s: s.get("stage") == "mainmenu", 60)


def lifting_one_of_two_fingers_leaves_the_other_steering(b, site):
    """Two fingers in the walking band, one on each half: the player stands. Whichever is
    lifted first, the one still down walks the player its way, as the page's events say."""
    start_a_fight(b)
    b.eval("window.kzLifts = []; document.getElementById('canvas').addEventListener('touchend', e => kzLifts.push("
           "[[...e.changedTouches].map(t => t.identifier), [...e.touches].map(t => t.identifier)]), true)")
    band = {1: (200, 1500), 2: (880, 1500)}
    for lifted, stays, way in ((1, 2, +1), (2, 1, -1)):
        b.fingers("touchStart", band)
        b.pump(0.3)
        standing = b.dump()["player"]["x"]
        b.pump(0.5)
        assert abs(b.dump()["player"]["x"] - standing) < 30, "the player walked with a finger on each half"
        b.fingers("touchEnd", {lifted: band[lifted]})
        b.wait_for("the finger still down steering", lambda s: way * (s["player"]["x"] - standing) > 100, 10)
        b.fingers("touchEnd", {})
        assert b.eval("kzLifts.splice(0)") == [[[lifted], [stays]], [[stays], []]], "the page saw other lifts"
    b.tap_named("pauseButton")
    b.wait_for("the paused fight", lambda s: s.get("stage") == "panel")


def a_fight_is_heard(b, site):
    """After the player's gestures the fight's effects play, and what SDL hands the browser's
    audio output is not silence: an analyser listens beside the speakers."""
    b.eval("(() => { const a = Module.SDL2.audio, c = Module.SDL2.audioContext;"
           " window.kzHeard = {peak: 0, state: c.state}; const ear = c.createAnalyser(); ear.fftSize = 2048;"
           " a.scriptProcessorNode.connect(ear); const wave = new Float32Array(ear.fftSize);"
           " window.kzListen = setInterval(() => { ear.getFloatTimeDomainData(wave);"
           " for (const v of wave) kzHeard.peak = Math.max(kzHeard.peak, Math.abs(v)); }, 20); })()")
    played = lambda s: sum(t["played"] for t in s["sounds"]["tallies"].values())
    before = played(b.dump())
    b.tap_named("continueButton")
    b.wait_for("the fight's effects", lambda s: s.get("stage") == "fight" and played(s) > before + 1, 20)
    b.pump(0.5)
    heard = b.eval("clearInterval(kzListen), kzHeard")
    assert heard["state"] == "running", heard
    assert heard["peak"] > 0.01, "the browser's audio output stayed silent: %r" % heard
    b.tap_named("pauseButton")
    b.wait_for("the paused fight", lambda s: s.get("stage") == "panel")


def a_phone_held_sideways_asks_to_be_turned_and_pauses(b, site):
    b.tap_named("continueButton")
    b.wait_for("the fight", lambda s: s.get("stage") == "fight")
    turn = "(() => { const t = document.getElementById('turn'); return [getComputedStyle(t).display, t.textContent]; })()"
    assert b.eval(turn)[0] == "none", "the notice shows on a phone held upright"
    b.send("Emulation.setDeviceMetricsOverride", width=VIEWPORT["height"], height=VIEWPORT["width"],
           deviceScaleFactor=VIEWPORT["deviceScaleFactor"], mobile=True,
           screenOrientation={"type": "landscapePrimary", "angle": 90})
    try:
        b.wait_for("the paused fight", lambda s: s.get("stage") == "panel")
        assert b.eval(turn) == ["flex", "Turn your phone upright to play"], b.eval(turn)
    finally:
        b.send("Emulation.setDeviceMetricsOverride", screenOrientation={"type": "portraitPrimary", "angle": 0},
               **VIEWPORT)
    b.pump(0.3)
    assert b.eval(turn)[0] == "none", "the notice stays on a phone turned upright"


def second_tab_plays_without_saving_and_says_why(b, site):
    """Another document of the site (a frame, as a second tab is) reads the
    save, says it does not save it, and leaves it to the first."""
    b.eval("(() => { const f = document.createElement('iframe'); f.id = 'second'; f.src = location.href;"
           " f.style.cssText = 'position:fixed;left:0;top:0;width:412px;height:915px;';"
           " document.body.appendChild(f); })()")
    second = "document.getElementById('second').contentWindow"
    deadline = time.time() + 60
    while True:
        state = b.eval_or_none("(() => { const w = %s; return typeof w.kzDump === 'function' ? w.kzDump() : {}; })()"
                               % second) or {}
        notice = named(state, "noticeText")
        if state.get("stage") == "mainmenu" and notice:
            break
        assert time.time() < deadline, "the second tab shows no notice"
        b.pump(0.2)
    assert "another game" in notice.get("text", ""), notice
    first = b.dump()["data"]
    assert state["data"]["controller"] == first["controller"], "the second tab did not read the save"
    b.eval("document.getElementById('second').remove()")
    assert any("another game is playing" in t for level, t in b.console), "not logged"


# The page's data directory: where its lasting storage is mounted.
SAVE_DIR = "FS.root.mount.mounts.find(m => m.type === IDBFS).mountpoint"


def too_big_a_save_is_moved_aside_and_the_game_starts(b, site):
    # The game's own saves fail from here on, so that none writes over the file before the reload.
    b.eval("(() => { const dir = " + SAVE_DIR + ";"
           " FS.rename = () => { throw new FS.ErrnoError(30); };"
           " FS.writeFile(dir + '/database.txt', '{\"data\": {\"pad\": \"' + ' '.repeat(17 << 20) + '\"}}');"
           " Object.keys(localStorage).filter(k => k.startsWith('kz-file:')).forEach(k => localStorage.removeItem(k)); })()")
    # Copied to the browser's storage the page's own way, one copy at a time.
    b.eval("Module.kzStorage.flush()")
    b.wait_for("the copy to the browser's storage", lambda s: b.eval("!Module.kzStorage.busy"))
    b.reload()
    state = b.wait_for("the title after a save too big", lambda s: s.get("stage") == "mainmenu", 60)
    assert state["data"]["playerName"] == "PLAYER", "the save too big was read"
    files = b.eval("FS.readdir(" + SAVE_DIR + ")")
    assert "database.txt.1.bad" in files, files
    assert any("bigger than any save" in t for level, t in b.console), "not logged"


def starts_offline_after_one_visit(b, site):
    b.wait_for("the service worker", lambda s: b.eval("!!navigator.serviceWorker.controller"), 30)
    b.wait_for("every file", lambda s: b.files_left() == 0, 60)
    site.stop()
    b.reload()
    b.wait_for("the title with the network off", lambda s: s.get("stage") == "mainmenu", 60)


def fetched_more_than_once(site):
    """The site's files the server sent more than once: the page's own address aside (a new
    service worker keeps its own copy of it), and the manifest and its icons, which the
    browser fetches for itself when it likes, outside the page and its worker."""
    sent = collections.Counter(path for path, size in site.server.served
                               if path != "/" and not path.startswith(("/icons/", "/manifest.")))
    return sorted(path for path, times in sent.items() if times > 1)


def each_file_is_fetched_once(b, site):
    b.wait_for("the service worker", lambda s: b.eval("!!navigator.serviceWorker.controller"), 60)
    b.pump(1)
    assert not fetched_more_than_once(site), "fetched again: %s" % fetched_more_than_once(site)


def new_version_fetches_only_what_changed(b, site):
    # The same address serves a new build with one file of the page changed.
    folder = tempfile.mkdtemp(prefix="kz-site-")
    page, new = os.path.join(folder, "page"), os.path.join(folder, "site")
    shutil.copytree(os.path.join(ROOT, "web"), page)
    with open(os.path.join(page, "page.js"), "a") as f:
        f.write("\nwindow.kzNewVersion = true;\n")
    game = os.path.join(site.folder, "..", "game")
    setting = dict(line.strip().split(":", 1)[0:1] + line.strip().split("=", 1)[1:]
                   for line in open(os.path.join(game, "CMakeCache.txt")) if line.startswith("KZ_WEB_"))
    version = web_site.assemble(page, os.path.join(game, "linked"), setting["KZ_WEB_ICONS"], new,
                                setting["KZ_WEB_ASSETS"], setting["KZ_WEB_ORDER"])
    newer = Site(new, port=site.port)
    try:
        b.reload()  # the page asks for a new version as it loads
        # (headless Chromium may leave a check the page makes early waiting: the test asks too)
        b.eval("navigator.serviceWorker.getRegistration().then(r => r.update())")
        deadline = time.time() + 60
        while not b.eval("caches.keys().then(k => k.includes('korvel-zamra-%s') && k.length === 2)" % version):
            assert time.time() < deadline, "the new version was not kept"
            b.pump(0.2)
        assert b.eval("window.kzNewVersion") is None, "the new version took over a visit that had begun"
        kept = set(path for path, size in site.server.served) - {"/", "/sw.js"}
        again = sorted(set(path for path, size in newer.server.served) & kept)
        assert not again, "fetched again what the kept version has: %s" % again
        b.reload()
        b.wait_for("the title of the new version", lambda s: s.get("stage") == "mainmenu", 60)
        assert b.eval("window.kzNewVersion === true"), "the old version still plays"
    finally:
        newer.stop()
        shutil.rmtree(folder, ignore_errors=True)


# A phone's link: 10 Mbit/s down, 40 ms round trips.
PHONE_LINK = (10e6 / 8, 0.040)


def slow_link_streams_while_playing(b, site):
    """On a slow link the title comes first; the hub, the map and a first fight open while the
    rest still streams; the network dropping mid-stream leaves the game playing, and the
    download finishes once it is back."""
    link = Link(*PHONE_LINK)
    slow, phone = Site(site.folder, link=link), Browser()
    try:
        phone.navigate(slow.url)
        phone.wait_for("the title", lambda s: s.get("stage") == "mainmenu" and named(s, "playButton"), 60)
        seconds = phone.eval("performance.now()") / 1000
        assert seconds >= link.sent / link.rate, "the link was not slowed: %d bytes in %.1f s" % (link.sent, seconds)
        phone.tap_named("playButton")
        phone.wait_for("the hub", lambda s: s.get("stage") == "panel" and named(s, "nameField"))
        phone.key("Enter", "Enter", 13)
        for name in ("continueButton", "platform1", "wave1"):
            phone.tap_named(name)
        phone.wait_for("the fight", lambda s: s.get("stage") == "fight", 30)
        assert phone.files_left() > 0, "everything had arrived: the link was too fast to show streaming"
        slow.stop()
        phone.pump(2)
        assert phone.dump().get("stage") == "fight", "the fight did not go on with the network gone"
        back = Site(site.folder, port=slow.port)
        try:
            phone.wait_for("the rest of the files", lambda s: phone.files_left() == 0, 120)
        finally:
            back.stop()
        said = [t for level, t in phone.console if level in ("error", "warning")
                and "net::ERR" not in t and not any(h in t for h in HARMLESS)]
        assert not said, said  # the dropped downloads' own errors are the point of this case
    finally:
        phone.close()
        slow.stop()


def refused_storage_still_plays(b, site):
    b.send("Page.addScriptToEvaluateOnNewDocument",
           source="Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException("
                  "'The user denied permission to access the database.', 'SecurityError'); }});")
    b.reload()
    state = b.wait_for("the title without storage", lambda s: s.get("stage") == "mainmenu", 60)
    assert state["data"]["playerName"] == "PLAYER", "a save was read that the browser refused to keep"
    notice = b.eval("document.getElementById('notice').textContent")
    assert "save" in notice, "the page did not say so: %r" % notice
    warned = [t for level, t in b.console if "refuses storage" in t]
    assert len(warned) == 1, warned
    b.console = [line for line in b.console if "refuses storage" not in line[1]]  # the warning is the point here


CASES = [
    ("a load failure shows a readable message", load_failure_is_told),
    ("the title screen is drawn", title_is_drawn),
    ("a first visit fetches each file once", each_file_is_fetched_once),
    ("the manifest installs the app, with an icon a phone may cut to its shape", manifest_installs_with_a_maskable_icon),
    ("a save too big is moved aside unread, and the game starts", too_big_a_save_is_moved_aside_and_the_game_starts),
    ("a touch on PLAY opens the hub", touch_on_play_opens_the_hub),
    ("a typed name is saved and still there after a reload", typed_name_is_saved_and_survives_a_reload),
    ("a hidden page pauses a fight and saves", hidden_page_pauses_the_fight_and_saves),
    ("a device-motion reading moves the player under the tilt controller", tilt_moves_the_player),
    ("a reload keeps what was played since the last save", reload_keeps_what_was_played_since_the_last_save),
    ("a run recorded on the page replays natively to where the page stood",
     a_recorded_run_replays_natively_to_where_the_page_stood),
    ("lifting one of two fingers leaves the other steering, either way round",
     lifting_one_of_two_fingers_leaves_the_other_steering),
    ("a fight's effects play, and the browser's audio output is not silent", a_fight_is_heard),
    ("a phone held sideways asks to be turned upright, and a fight pauses meanwhile",
     a_phone_held_sideways_asks_to_be_turned_and_pauses),
    ("a second tab plays the save without saving, and says why", second_tab_plays_without_saving_and_says_why),
    ("with the network off a reload still starts the game", starts_offline_after_one_visit),
    ("a new version fetches only what changed, and plays on the next visit", new_version_fetches_only_what_changed),
    ("a browser that refuses storage still plays, and says so once", refused_storage_still_plays),
    ("on a slow link the game plays while the rest streams, through a dropped network",
     slow_link_streams_while_playing),
]

# What the browser says that the page cannot help: the notes of the software
# WebGL this machine draws with, and the deprecation of the ScriptProcessorNode
# that SDL's web audio plays through (the only way it has).
HARMLESS = ("GPU stall due to ReadPixels", "Automatic fallback to software WebGL",
            "The ScriptProcessorNode is deprecated.")


def run_cases(folder):
    site = Site(folder)
    browser = Browser()
    failures = 0
    try:
        for title, case in CASES:
            started = time.time()
            try:
                case(browser, site)
                print("ok    %-70s %5.1f s" % (title, time.time() - started), flush=True)
            except Exception as e:  # one failed case is reported, and the rest are not worth running
                print("FAIL  %s: %s" % (title, e), flush=True)
                print("  the page's last words:\n    " + "\n    ".join(
                    "%s: %s" % line for line in browser.console[-30:]), flush=True)
                failures += 1
                break
        said = [t for level, t in browser.console
                if level in ("error", "warning") and not any(h in t for h in HARMLESS)]
        if said:
            failures += 1
            print("FAIL  no error or warning reaches the console:\n  " + "\n  ".join(said))
        else:
            print("ok    no error or warning reaches the console")
    finally:
        browser.close()
        site.stop()
    return 1 if failures else 0


# ---------------------------------------------------------------- The budgets

# The links the download is measured on: (name, bytes a second, round trip in s, CPU slowed by).
LINKS = (("10 Mbit/s, 40 ms", 10e6 / 8, 0.040, 1), ("1.6 Mbit/s, 150 ms, CPU 4x slower", 1.6e6 / 8, 0.150, 4))


def first_visits(folder, name, rate, round_trip, cpu):
    """A first visit in a fresh profile over a link the test's server slows (Chromium's own
    network emulation leaves the loopback address as fast as ever): the bytes before the title
    takes a tap, the time until it does, until the first fight's files are in, and until all
    are; then a second visit, with the network on and off."""
    link = Link(rate, round_trip)
    site, browser = Site(folder, link=link), Browser()
    try:
        browser.send("Emulation.setCPUThrottlingRate", rate=cpu)
        browser.navigate(site.url)
        browser.wait_for("the title", lambda s: s.get("stage") == "mainmenu" and named(s, "playButton"), 300)
        title_s, title_bytes = browser.eval("performance.now()") / 1000, link.sent
        assert title_s >= title_bytes / rate, "the link was not slowed"
        # What the title waited for: the page, the code and the title's files (the rest streams meanwhile).
        needed = set(browser.eval("['korvel-zamra.wasm', 'korvel-zamra.js'].concat(Module.kzStream.slice(0, Module.kzEnds.title))"
                                  ".map(n => '/' + Module.kzFiles[n].url)"))
        title_needs = sum(size for path, size in site.server.served
                          if path in needed or path == "/")
        fight_s = None
        deadline = time.time() + 600
        while browser.files_left() and time.time() < deadline:
            if fight_s is None and browser.eval("Module.kzStream.slice(0, Module.kzEnds.fight).every(n => Module.kzFiles[n].arrived)"):
                fight_s = browser.eval("performance.now()") / 1000
            browser.pump(0.2)
        all_s = browser.eval("performance.now()") / 1000
        fight_s = fight_s or all_s
        once = not fetched_more_than_once(site)
        served = sum(size for path, size in site.server.served)
        browser.send("Emulation.setCPUThrottlingRate", rate=1)
        again = []

        def visit_again():
            browser.reload()
            browser.wait_for("the title again", lambda s: s.get("stage") == "mainmenu" and named(s, "playButton"), 60)
            again.append(browser.eval("performance.now()") / 1000)

        # Whether the reload found the code compiled by the visit before, still in the browser's
        # memory: V8 says where it took the module from.
        kept_code = "wasm.GetNativeModuleFromCache" in browser.traced("v8.wasm", visit_again)
        site.stop()
        visit_again()
        print("%s: title takes a tap after %.2f s, needing %.2f MB (%.2f MB sent by then); the first fight's files in "
              "after %.1f s; all %.2f MB after %.1f s, each file once: %s; a second visit's title after %.2f s (%.2f s offline), "
              "the compiled code kept in memory: %s"
              % (name, title_s, title_needs / 1e6, title_bytes / 1e6, fight_s, served / 1e6, all_s, once, again[0], again[1],
                 kept_code), flush=True)
    finally:
        browser.close()
        site.stop()


def largest_file(folder):
    """The largest file as served: each file's smallest form (plain, .br or .gz)."""
    sizes = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            plain = path[:-3] if name.endswith((".br", ".gz")) else path
            sizes[plain] = min(sizes.get(plain, float("inf")), os.path.getsize(path))
    path = max(sizes, key=sizes.get)
    return os.path.relpath(path, folder), sizes[path]


MIB = 1024 * 1024


def chromium_processes(root):
    """The processes under the Chromium of that id, each with its command line (Chromium's own
    processes rewrite theirs, its arguments no longer apart)."""
    parents = {}
    for name in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = open("/proc/%s/stat" % name).read()
        except OSError:  # ended meanwhile
            continue
        parents[int(name)] = int(stat[stat.rindex(")") + 2:].split()[1])  # after the name: state, parent
    found, ids = {}, [root]
    while ids:
        above = ids.pop()
        for pid in [p for p, parent in parents.items() if parent == above]:
            try:
                found[pid] = open("/proc/%d/cmdline" % pid).read().replace("\0", " ")
            except OSError:
                continue
            ids.append(pid)
    return found


def resident_mib(pid):
    """A process's resident memory now and at its peak (VmRSS, VmHWM), in MiB; zeros once it has ended."""
    try:
        fields = dict(line.split(":", 1) for line in open("/proc/%d/status" % pid))
    except OSError:
        return 0.0, 0.0
    return tuple(int(fields[key].split()[0]) / 1024 for key in ("VmRSS", "VmHWM"))


def page_memory(browser):
    """The page's memory now, in MiB. The game's WebAssembly memory (the module's linear memory, all
    of it, used or not), the page's JavaScript heap in use, and the resident memory of two of
    Chromium's processes: the page's renderer (the largest renderer: the others are Chromium's spare
    and its own pages), which holds the linear memory and the JavaScript heap; and the GPU process,
    where WebGL (SwiftShader, on the CPU) keeps the textures and the canvas's buffers."""
    processes = chromium_processes(browser.process.pid)
    renderers = [resident_mib(pid) for pid, line in processes.items() if "--type=renderer " in line]
    gpu = [resident_mib(pid) for pid, line in processes.items() if "--type=gpu-process " in line]
    renderer, gpu = max(renderers), max(gpu, default=(0.0, 0.0))
    # The emscripten runtime keeps the module's memory in a global of the page.
    wasm = browser.eval_or_none("typeof wasmMemory === 'object' ? wasmMemory.buffer.byteLength : 0") or 0
    return {"wasm_linear_memory_mib": wasm / MIB,
            "js_heap_used_mib": browser.send("Runtime.getHeapUsage")["usedSize"] / MIB,
            "page_renderer_rss_mib": renderer[0], "page_renderer_peak_rss_mib": renderer[1],
            "gpu_process_rss_mib": gpu[0], "gpu_process_peak_rss_mib": gpu[1]}


def first_frame(browser):
    """The game's "First frame shown N ms after the start": when the page logged it, in ms from the
    navigation, and N, the game's own count from the module's start."""
    deadline = time.time() + 10
    while time.time() < deadline:
        said = [(m["params"]["timestamp"], console_text(m["params"])) for m in browser.events
                if m.get("method") == "Runtime.consoleAPICalled"]
        for at, text in said:
            if text.startswith("First frame shown "):
                return at - browser.eval("performance.timeOrigin"), float(text.split()[3])
        browser.pump(0.1)
    raise AssertionError("the game never said its first frame was shown")


def start_up(folder):
    """A first visit in a fresh profile (nothing kept), to the title screen: when it was drawn,
    when the game's first frame was, and the memory then."""
    site, browser = Site(folder), Browser()
    try:
        browser.navigate(site.url)
        browser.wait_for("the title", lambda s: s.get("stage") == "mainmenu", 60)
        title_s = browser.eval("performance.now()") / 1000
        navigation_ms, game_ms = first_frame(browser)
        return dict(page_memory(browser), navigation_to_title_s=title_s,
                    navigation_to_first_frame_s=navigation_ms / 1000, first_frame_after_module_start_ms=game_ms)
    finally:
        browser.close()
        site.stop()


def bench(folder, scene):
    """The bench's JSON line, with the page's memory at its peak (sampled each second, and
    the processes' own peaks)."""
    site, browser = Site(folder), Browser()
    try:
        browser.navigate(site.url + "?bench=" + scene)
        peak = {}
        deadline = time.time() + 300
        while time.time() < deadline:
            for key, value in page_memory(browser).items():
                peak[key] = max(value, peak.get(key, 0))
            lines = [t for level, t in browser.console if t.startswith("{\"scene\"")]
            if lines:
                return json.loads(lines[-1]), peak
            browser.pump(1)
        raise AssertionError("the %s bench printed nothing" % scene)
    finally:
        browser.close()
        site.stop()


def spread(values, form):
    values = sorted(values)
    return "min %s, median %s, max %s" % tuple(form % v for v in (values[0], statistics.median(values), values[-1]))


def rounded(figures):
    return {key: round(value, 1) if isinstance(value, float) else value for key, value in figures.items()}


def measure(folder):
    print("largest file as served: %s, %.2f MB" % ((lambda f: (f[0], f[1] / 1e6))(largest_file(folder))))
    for link in LINKS:
        first_visits(folder, *link)
    runs = [start_up(folder) for _ in range(5)]
    print("navigation to title: " + spread([r["navigation_to_title_s"] for r in runs], "%.2f s"))
    print("navigation to the game's first frame: " + spread([r["navigation_to_first_frame_s"] for r in runs], "%.2f s"))
    print("the game's start to its first frame (its own log): " +
          spread([r["first_frame_after_module_start_ms"] for r in runs], "%.0f ms"))
    title = {key: statistics.median(r[key] for r in runs) for key in runs[0] if key.endswith("_mib")}
    print(json.dumps(dict(memory="at the title, median of %d runs" % len(runs), **rounded(title))))
    for scene in ("wave", "spells"):
        figures, peak = bench(folder, scene)
        print(json.dumps(figures))
        print(json.dumps(dict(memory="the %s bench's peak" % scene, heap_mib=figures["heap_mib"], **rounded(peak))))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site_folder = sys.argv[1]
    if not os.path.isfile(os.path.join(site_folder, "index.html")):
        sys.exit("no site in %s: build it with scripts/web" % site_folder)
    sys.exit(measure(site_folder) if "--measure" in sys.argv else run_cases(site_folder))
