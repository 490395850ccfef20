"""Speed of the web build (not a test): the page in headless Chromium on SwiftShader against
the native frame on llvmpipe at the same size.

    python3 bench/web_bench.py SITE_DIR BENCH_FRAME [WIDTH HEIGHT SECONDS]

Prints the time from opening the page to its first frame (after the data has loaded and the
start has been clicked at once), the page's frames per second over SECONDS of play from the
start, the native frame rate that BENCH_FRAME (bench_frame --size WIDTH HEIGHT) measures for
a whole frame with every pass drawn, and their ratio. Run from the repository root with a
display (Xvfb will do) for the native side.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import cdp  # noqa: E402


def web_figures(site_dir, width, height, seconds):
    """(seconds to the loaded data, seconds to the first frame, frames per second)."""
    site = cdp.Site(site_dir)
    browser = cdp.Browser(width + 40, height + 80)
    try:
        opened = time.time()
        browser.open(site.url + '?size=%dx%d' % (width, height))
        browser.wait_for("document.getElementById('screen') && document.getElementById('screen').className == 'ready'",
                         300)
        loaded = time.time()
        browser.click(10, 10)
        browser.wait_for('Module.evWeb && Module.evWeb.frames >= 1', 300)
        first = time.time()
        frames0 = browser.evaluate('Module.evWeb.frames')
        time.sleep(seconds)
        frames = browser.evaluate('Module.evWeb.frames') - frames0
        return loaded - opened, first - opened, frames / (time.time() - first)
    finally:
        browser.close()
        site.close()


def native_frames_per_second(bench_frame, width, height):
    """1000 / the whole frame's median milliseconds in bench_frame's table."""
    env = dict(os.environ, SDL_AUDIODRIVER='dummy')
    out = subprocess.run([bench_frame, '--size', str(width), str(height)], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, universal_newlines=True, check=True).stdout
    found = re.search(r'^@pass frame ([\d.]+)', out, re.MULTILINE)
    if not found:
        raise RuntimeError('no frame figure in the output of %s:\n%s' % (bench_frame, out))
    return 1000.0 / float(found.group(1))


def main():
    if len(sys.argv) not in (3, 6):
        sys.exit(__doc__)
    site_dir, bench_frame = sys.argv[1], sys.argv[2]
    width, height, seconds = (int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])) if len(sys.argv) == 6 \
        else (640, 360, 20.0)
    loaded, first, web = web_figures(site_dir, width, height, seconds)
    native = native_frames_per_second(bench_frame, width, height)
    print('web %dx%d: data loaded %.2f s after opening, first frame %.2f s after opening (%.2f s after the click)' %
          (width, height, loaded, first, first - loaded))
    print('web %dx%d: %.2f frames/s over %.0f s of play (headless Chromium, SwiftShader)' % (width, height, web, seconds))
    print('native %dx%d: %.2f frames/s (bench_frame, every pass drawn, llvmpipe)' % (width, height, native))
    print('web / native: %.2f' % (web / native))


if __name__ == '__main__':
    main()
