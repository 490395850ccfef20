"""Headless Chromium on SwiftShader driven over the DevTools protocol, with the page served
from a local HTTP server on 127.0.0.1 (as make serve-web does)."""
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm',
                      '.js': 'text/javascript'}

    def log_message(self, *args):
        pass


class Site:
    """out/web served on a free port of 127.0.0.1."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Browser:
    FLAGS = ['--headless', '--use-angle=swiftshader', '--use-gl=angle', '--enable-unsafe-swiftshader',
             '--ignore-gpu-blocklist', '--no-sandbox', '--disable-gpu-sandbox', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--autoplay-policy=no-user-gesture-required', '--hide-scrollbars', '--mute-audio']

    def __init__(self, width=800, height=600):
        self.profile = tempfile.mkdtemp(prefix='ev-chromium-')
        port = free_port()
        self.process = subprocess.Popen(
            [shutil.which('chromium') or 'chromium'] + self.FLAGS +
            ['--remote-debugging-port=%d' % port, '--user-data-dir=' + self.profile,
             '--window-size=%d,%d' % (width, height), 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.environment())
        deadline = time.time() + 30
        while True:
            try:
                targets = json.load(urllib.request.urlopen('http://127.0.0.1:%d/json' % port, timeout=2))
                page = next(t for t in targets if t['type'] == 'page')
                break
            except Exception:
                if time.time() > deadline:
                    raise RuntimeError('Chromium did not open its DevTools port')
                time.sleep(0.2)
        self.ws = websocket.create_connection(page['webSocketDebuggerUrl'], timeout=120)
        self.next_id = 0
        self.console = []  # (level, text) of every console message and browser log entry
        self.call('Runtime.enable')
        self.call('Log.enable')
        self.call('Page.enable')
        # Headless Chromium's --window-size is the outer window: its page is narrower or wider
        # and shorter, and a screenshot is cut at the page's edge. The page gets the size asked.
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                  mobile=False)

    @staticmethod
    def environment():
        # The Makefile gives every program glibc's huge-page tunable (for llvmpipe); with it,
        # Chromium's GPU process offers no WebGL 2 context at all.
        env = dict(os.environ)
        env.pop('GLIBC_TUNABLES', None)
        return env

    def _handle_event(self, message):
        method = message.get('method')
        params = message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params.get('args', []))
            self.console.append((params.get('type'), text))
        elif method == 'Log.entryAdded':
            entry = params['entry']
            self.console.append((entry.get('level'), entry.get('text', '')))
        elif method == 'Runtime.exceptionThrown':
            details = params['exceptionDetails']
            text = details.get('exception', {}).get('description') or details.get('text')
            self.console.append(('exception', text))

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == my_id:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self._handle_event(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            raise RuntimeError('%s: %s' % (expression, result['exceptionDetails']))
        return result['result'].get('value')

    def pump(self, seconds):
        """Reads events (console lines) for a while."""
        end = time.time() + seconds
        while time.time() < end:
            self.evaluate('0')
            time.sleep(0.05)

    def wait_for(self, expression, timeout=120.0):
        end = time.time() + timeout
        while time.time() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise TimeoutError('waited %.0f s for %s' % (timeout, expression))

    def open(self, url):
        self.call('Page.navigate', url=url)

    def click(self, x, y):
        for kind in ('mousePressed', 'mouseReleased'):
            self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)

    def key(self, key, code, keycode):
        for kind in ('keyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', type=kind, key=key, code=code, windowsVirtualKeyCode=keycode)

    def screenshot(self, x, y, width, height):
        import base64
        result = self.call('Page.captureScreenshot', format='png',
                           clip={'x': x, 'y': y, 'width': width, 'height': height, 'scale': 1})
        return base64.b64decode(result['data'])

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
