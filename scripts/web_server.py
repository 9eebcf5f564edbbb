#!/usr/bin/python3
"""Serves the web site (build/web/site) as any static web server would, each
file's `.br` or `.gz` beside it sent as it is to a browser that takes it.

    web_server.py SITE [--lan] [--port N]

On the loopback address by default; --lan serves to the local network too,
so a phone on the same network can play (see docs/web.md for what a phone
allows a plain http:// address). The tests can slow it to a phone's link."""

import argparse
import functools
import http.server
import os
import socket
import threading
import time


class QuietServer(http.server.ThreadingHTTPServer):
    allow_reuse_address = True  # the same address again, for a new version of the site

    def __init__(self, *args):
        self.served = []  # (address, bytes sent) of each file, in order
        self.connections = set()
        self.lock = threading.Lock()
        super().__init__(*args)

    def process_request(self, request, client_address):
        with self.lock:
            self.connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.lock:
            self.connections.discard(request)
        super().shutdown_request(request)

    def close_connections(self):
        """Ends the connections a browser holds open (or opened ahead), as a network going away does."""
        with self.lock:
            for connection in self.connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def handle_error(self, request, client_address):
        pass  # a browser dropping a connection it no longer needs


class Link:
    """A slow network link shared by every connection: each request waits a round trip before
    its answer, and the bytes leave at most at the link's rate."""

    def __init__(self, bytes_per_second, round_trip_s):
        self.rate, self.round_trip = bytes_per_second, round_trip_s
        self.lock = threading.Lock()
        self.free_at = 0.0  # when the link has sent all it was given
        self.sent = 0

    def send(self, out, data):
        for at in range(0, len(data), 16384):
            chunk = data[at:at + 16384]
            with self.lock:
                start = max(time.monotonic(), self.free_at)
                self.free_at = start + len(chunk) / self.rate
                self.sent += len(chunk)
                wait = self.free_at - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            out.write(chunk)


ENCODINGS = ((".br", "br"), (".gz", "gzip"))


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}
    link = None  # a Link, when the site is served slowly

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.link:
            time.sleep(self.link.round_trip)
        super().do_GET()

    def send_head(self):
        """The file, or its compressed form where the browser takes that encoding."""
        self.encoding, self.asked = None, self.path.split("?")[0]
        # A folder's address is its index.html, compressed as any other file.
        file = self.asked + "index.html" if self.asked.endswith("/") else self.asked
        path = self.translate_path(file)
        accepted = [e.strip().split(";")[0] for e in self.headers.get("Accept-Encoding", "").split(",")]
        if os.path.isfile(path):
            for ext, encoding in ENCODINGS:
                if encoding in accepted and os.path.isfile(path + ext):
                    self.encoding, self.plain_type = encoding, self.guess_type(path)
                    self.path = file + ext
                    break
        return super().send_head()

    def guess_type(self, path):
        if getattr(self, "encoding", None) and path.endswith((".br", ".gz")):
            return self.plain_type
        return super().guess_type(path)

    def end_headers(self):
        if getattr(self, "encoding", None):
            self.send_header("Content-Encoding", self.encoding)
        self.send_header("Vary", "Accept-Encoding")
        # The service worker decides what is kept; the browser's own cache always asks.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def copyfile(self, source, out):
        data = source.read()
        self.server.served.append((self.asked, len(data)))
        if self.link:
            self.link.send(out, data)
        else:
            out.write(data)


class Site:
    """Serves a folder until stopped; stopping it is the network going away."""

    def __init__(self, folder, host="127.0.0.1", port=0, link=None):
        self.folder = folder
        self.link = link
        handler = functools.partial(type("Handler", (SiteHandler,), {"link": link}), directory=folder)
        self.server = QuietServer((host, port), handler)
        self.port = self.server.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.thread.is_alive():
            self.server.shutdown()
            self.server.server_close()
            self.server.close_connections()


def lan_address():
    """This machine's address on the local network (the one its default route leaves by)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))  # a documentation address: nothing is sent
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site")
    parser.add_argument("--lan", action="store_true", help="serve to the local network too")
    parser.add_argument("--port", type=int, default=8017)
    options = parser.parse_args()
    site = Site(options.site, "0.0.0.0" if options.lan else "127.0.0.1", options.port)
    print("Korvel Zamra is served at http://127.0.0.1:%d/" % site.port, flush=True)
    address = lan_address() if options.lan else None
    if address:
        print("On the local network: http://%s:%d/" % (address, site.port), flush=True)
    print("Ctrl+C stops it.", flush=True)
    try:
        site.thread.join()
    except KeyboardInterrupt:
        site.stop()


if __name__ == "__main__":
    main()
