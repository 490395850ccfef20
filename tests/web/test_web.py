"""The web build in a real Chromium (headless, SwiftShader), driven over the DevTools protocol:
the page starts, its sound runs and the picture follows the sound's clock, Escape ends it, the timeline plays
without a WebGL error, seeks show the capture's frames, and a broken asset is named as on
the desktop.

    python3 tests/web/test_web.py SITE_DIR CAPTURE_PROGRAM [unittest arguments]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SITE = CAPTURE = None
WIDTH, HEIGHT = 320, 180
STARTUP_LINES = ['[Ember Vale][INFO]: Initializing Audio Engine...', '[Ember Vale][INFO]: Creating Window...',
                 '[Ember Vale][INFO]: Settings User Callbacks...', '[Ember Vale][INFO]: Running Application!']
# What Chromium says about a WebGL call it refused or a feedback loop it found.
GL_TROUBLE = re.compile(r'WebGL|GL_INVALID|GL ERROR|feedback loop|INVALID_', re.IGNORECASE)
# Frames at the same moment, WebGL 2 on SwiftShader against GL 4.5 on llvmpipe: the mean
# difference per channel (0-255) and the share of pixels off by more than 48 in some channel.
# Measured at 320x180: means 1.28, 0.89 and 0.70 at 20, 45 and 92 s, at most 0.06 % of the
# pixels off (edges the two rasterisers place a pixel apart, half-float rounding). A frame whose
# lights carried over a seek back measured 8.6, one without the neon sign 41.7.
MEAN_TOLERANCE = 3.0
OFF_SHARE_TOLERANCE = 0.005


def start_page(browser, url, timeout=180, frames=2):
    """Opens the page, waits for its data, clicks "click to start" and waits for two frames."""
    browser.open(url)
    browser.wait_for("document.getElementById('screen') && document.getElementById('screen').className == 'ready'",
                     timeout)
    browser.click(10, 10)
    if frames:
        browser.wait_for('Module.evWeb && Module.evWeb.frames >= %d' % frames, timeout)


def rgb_of_png(data, width, height):
    """The PNG's pixels as bytes of RGB, decoded by ffmpeg."""
    result = subprocess.run(['ffmpeg', '-nostdin', '-loglevel', 'error', '-i', '-', '-f', 'rawvideo',
                             '-pix_fmt', 'rgb24', '-s', '%dx%d' % (width, height), '-'],
                            input=data, stdout=subprocess.PIPE, check=True)
    return result.stdout


def difference(a, b):
    """Mean absolute difference per channel, and the share of pixels off by more than 48."""
    assert len(a) == len(b)
    total = 0
    off = 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
        off += d > 48
    return total / len(a), off / (len(a) // 3)


class WebPage(unittest.TestCase):
    def setUp(self):
        self.site = cdp.Site(SITE)
        self.browser = cdp.Browser(WIDTH + 40, HEIGHT + 80)

    def tearDown(self):
        self.browser.close()
        self.site.close()

    def trouble(self):
        return [text for level, text in self.browser.console if level in ('warning', 'error', 'exception') and
                GL_TROUBLE.search(text or '')]

    def test_starts_plays_sound_and_follows_its_clock(self):
        start_page(self.browser, self.site.url + '?size=%dx%d' % (WIDTH, HEIGHT))
        lines = [text for _, text in self.browser.console]
        positions = [lines.index(line) for line in STARTUP_LINES if line in lines]
        self.assertEqual(len(positions), len(STARTUP_LINES), 'start-up lines missing: %s' % lines)
        self.assertEqual(positions, sorted(positions))
        renderer = self.browser.evaluate("document.getElementById('renderer').textContent")
        self.assertRegex(renderer, 'SwiftShader|WebGL')

        self.browser.wait_for('Module.evWeb.followsSound', 60)
        self.assertEqual(self.browser.evaluate('Module.evWeb.ctx.state'), 'running')
        # Every frame: the scene time it showed, and where the soundtrack stood at that moment
        # (its source's start on the context's clock), and the wall clock.
        self.browser.evaluate('''(function () {
            var web = Module.evWeb, samples = window.evSamples = [];
            Module.onFrame = function () {
                var s = web.sounds[web.clockSound];
                samples.push([web.sceneTime, s.offset + web.ctx.currentTime - s.startedAt, performance.now() / 1000]);
            };
        })()''')
        start = self.browser.evaluate('Module.evWeb.ctx.currentTime')
        time.sleep(24)
        self.assertGreater(self.browser.evaluate('Module.evWeb.ctx.currentTime') - start, 20.0, 'audio clock stands')
        samples = self.browser.evaluate('window.evSamples')
        self.assertGreaterEqual(len(samples), 3)
        played = samples[-1][0] - samples[0][0]
        self.assertGreaterEqual(played, 20.0)
        # The sound is read after the frame has been drawn: the offset is the time the frame took
        # to draw on the CPU, and SwiftShader stalls now and then (a queue full).
        offsets = sorted(abs(scene - sound) for scene, sound, _ in samples)
        median = offsets[len(offsets) // 2]
        frame = played / (len(samples) - 1)
        wall_drift = (samples[-1][2] - samples[0][2]) - played
        print('\nsync: %d frames over %.1f s of sound, scene-sound offset median %.4f s, at most %.4f s '
              '(a frame: %.3f s); wall clock against the sound: %+.4f s' %
              (len(samples), played, median, offsets[-1], frame, wall_drift))
        self.assertLessEqual(median, frame)
        # Each frame is read after it was drawn; it stays within one frame of its music when the
        # sound has not passed the next frame's time by then.
        late = [(scene, sound - nxt[0]) for (scene, sound, _), nxt in zip(samples, samples[1:])
                if sound > nxt[0] + 0.002]
        self.assertEqual(late, [], 'frames (scene time, how far past the next frame) a frame behind their music')
        self.assertEqual(self.trouble(), [])

        # Escape ends at once, as on the desktop: no more frames, the sound's context closed.
        self.browser.evaluate('window.evContext = Module.evWeb.ctx')
        self.browser.key('Escape', 'Escape', 27)
        self.browser.wait_for("window.evContext.state == 'closed'", 10)
        frames = self.browser.evaluate('Module.evWeb.frames')
        self.browser.pump(1.5)
        self.assertEqual(self.browser.evaluate('Module.evWeb.frames'), frames, 'frames go on after Escape')
        self.assertIn('The end', self.browser.evaluate("document.getElementById('status').textContent"))

    def test_timeline_without_webgl_trouble_and_frames_as_captured(self):
        start_page(self.browser, self.site.url + '?t=0&paused&size=%dx%d' % (WIDTH, HEIGHT))
        end = 100
        for t in range(0, end + 1, 4):
            self.browser.evaluate("Module.ccall('ev_web_seek', null, ['number', 'number'], [%d, 1])" % t)
        self.browser.pump(1)
        self.assertEqual(self.trouble(), [])

        out = tempfile.mkdtemp(prefix='ev-web-capture-')
        try:
            moments = [20, 45, 92]
            subprocess.run([CAPTURE, '--at', ','.join(map(str, moments)), '--size', '%dx%d' % (WIDTH, HEIGHT),
                            '--out', out], check=True, stdout=subprocess.DEVNULL)
            for t in moments:
                self.browser.evaluate("Module.ccall('ev_web_seek', null, ['number', 'number'], [%d, 1])" % t)
                self.browser.pump(0.5)
                shot = rgb_of_png(self.browser.screenshot(0, 0, WIDTH, HEIGHT), WIDTH, HEIGHT)
                names = [n for n in os.listdir(out) if n.endswith('.png') and n.startswith(str(t))]
                self.assertTrue(names, os.listdir(out))
                with open(os.path.join(out, names[0]), 'rb') as f:
                    captured = rgb_of_png(f.read(), WIDTH, HEIGHT)
                mean, off = difference(shot, captured)
                print('\nframe at %d s: mean difference %.2f, pixels off by more than 48: %.2f%%' %
                      (t, mean, 100 * off))
                self.assertLessEqual(mean, MEAN_TOLERANCE, 'frame at %d s' % t)
                self.assertLessEqual(off, OFF_SHARE_TOLERANCE, 'frame at %d s' % t)
        finally:
            shutil.rmtree(out, ignore_errors=True)

    def test_broken_model_is_named_as_on_the_desktop(self):
        # The same site with one model's bytes in the package overwritten.
        broken = tempfile.mkdtemp(prefix='ev-web-broken-')
        try:
            for name in os.listdir(SITE):
                shutil.copy(os.path.join(SITE, name), broken)
            with open(os.path.join(broken, 'ember_vale.js')) as f:
                script = f.read()
            entry = re.search(r'"filename":\s*"/assets/models/test3\.fbx",\s*"start":\s*(\d+),\s*"end":\s*(\d+)', script)
            self.assertIsNotNone(entry, 'no package entry for test3.fbx')
            start, stop = int(entry.group(1)), int(entry.group(2))
            with open(os.path.join(broken, 'ember_vale.data'), 'r+b') as f:
                f.seek(start)
                f.write(b'\x00not an fbx file\x00' * ((stop - start) // 17))
            self.site.close()
            self.site = cdp.Site(broken)
            start_page(self.browser, self.site.url + '?size=%dx%d' % (WIDTH, HEIGHT), frames=0)
            line = '[Ember Vale][ERROR]: Could not load Model from path: assets/models/test3.fbx'
            end = time.time() + 120
            while time.time() < end and line not in [text for _, text in self.browser.console]:
                self.browser.pump(1)
            lines = [text for _, text in self.browser.console]
            self.assertIn(line, lines, '\n'.join(t for t in lines if not GL_TROUBLE.search(t or ''))[-3000:])
        finally:
            shutil.rmtree(broken, ignore_errors=True)


if __name__ == '__main__':
    SITE, CAPTURE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
