"""Speed of the web build (not a test): the page in headless Chromium on SwiftShader at a
fixed canvas size, against the native program's own figure at the same size (bench_frame).

    python3 bench/web_bench.py out/web [WIDTH HEIGHT SECONDS]

Prints the time from opening the page to its first frame (after the data has loaded and the
start has been clicked at once) and the page's frames per second over SECONDS of play.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import cdp  # noqa: E402


def main():
    site_dir = sys.argv[1]
    width, height, seconds = (int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])) if len(sys.argv) > 4 \
        else (640, 360, 20.0)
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
        elapsed = time.time() - first
        print('web %dx%d: data loaded after %.2f s, first frame %.2f s after opening (%.2f s after the click); '
              '%.2f frames/s over %.0f s' % (width, height, loaded - opened, first - opened, first - loaded,
                                             frames / elapsed, elapsed))
    finally:
        browser.close()
        site.close()


if __name__ == '__main__':
    main()
