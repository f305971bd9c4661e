"""A headless Chromium driven through its remote debugging protocol, and a local file server:
what the browser build's test (scripts/web-test) needs of them, nothing more."""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'})

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load of the page fetches the build as it is now.
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()


def serve(folder):
    """Serves `folder` on 127.0.0.1 at a free port; returns (server, base URL)."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, 'http://127.0.0.1:%d' % server.server_address[1]


class Browser:
    """One headless Chromium with a fresh profile."""

    def __init__(self, width, height):
        self.profile = tempfile.mkdtemp(prefix='talvorn-chromium-')
        args = ['chromium', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                '--window-size=%d,%d' % (width, height), 'about:blank']
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        portfile = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 60
        while not os.path.exists(portfile) or os.path.getsize(portfile) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError('chromium did not start')
            time.sleep(0.1)
        with open(portfile) as f:
            self.port = int(f.readline())

    def page(self):
        """The browser's first tab."""
        with urllib.request.urlopen('http://127.0.0.1:%d/json/list' % self.port) as r:
            targets = json.load(r)
        target = next(t for t in targets if t['type'] == 'page')
        return Page(target['webSocketDebuggerUrl'])

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """A tab: commands, the console and the errors it reports, input, screenshots."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.console = []  # (level, text)
        self.errors = []   # console errors and exceptions, as text
        self.send('Runtime.enable')
        self.send('Log.enable')
        self.send('Page.enable')

    def _event(self, message):
        method, params = message.get('method'), message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params.get('args', []))
            self.console.append((params['type'], text))
            if params['type'] == 'error':
                self.errors.append(text)
        elif method == 'Runtime.exceptionThrown':
            d = params['exceptionDetails']
            self.errors.append(d.get('exception', {}).get('description', d.get('text', 'exception')))
        elif method == 'Log.entryAdded' and params['entry']['level'] == 'error':
            self.errors.append(params['entry'].get('text', '') + ' ' + params['entry'].get('url', ''))

    def send(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({'id': wanted, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == wanted:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self._event(message)

    def pump(self, seconds):
        """Takes the page's events for `seconds`."""
        end = time.time() + seconds
        while time.time() < end:
            self.socket.settimeout(max(0.01, end - time.time()))
            try:
                self._event(json.loads(self.socket.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.socket.settimeout(120)

    def eval(self, expression, awaited=False):
        r = self.send('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=awaited)
        if 'exceptionDetails' in r:
            raise RuntimeError('page: %s' % r['exceptionDetails'].get('exception', {}).get('description', expression))
        return r['result'].get('value')

    def wait_for(self, expression, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            if self.eval(expression):
                return
            self.pump(0.2)
        raise AssertionError('timed out waiting for ' + what)

    def open(self, url):
        self.send('Page.navigate', url=url)

    def key(self, key, code, keycode, down=True, up=True, text=None):
        """A key as the keyboard gives it (a trusted event: it counts as the player's gesture)."""
        base = {'key': key, 'code': code, 'windowsVirtualKeyCode': keycode, 'nativeVirtualKeyCode': keycode}
        if down:
            extra = {'text': text} if text else {}
            self.send('Input.dispatchKeyEvent', type='keyDown' if text else 'rawKeyDown', **base, **extra)
        if up:
            self.send('Input.dispatchKeyEvent', type='keyUp', **base)

    def screenshot(self, path):
        data = self.send('Page.captureScreenshot', format='png')['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))
