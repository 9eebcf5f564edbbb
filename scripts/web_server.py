#!/usr/bin/python3
"""Serves the web site (build/web/site) as any static web server would.

    web_server.py SITE [--lan] [--port N]

On the loopback address by default; --lan serves to the local network too,
so a phone on the same network can play (see docs/web.md for what a phone
allows a plain http:// address)."""

import argparse
import http.server
import socket
import threading


class QuietServer(http.server.ThreadingHTTPServer):
    allow_reuse_address = True  # the same address again, for a new version of the site

    def __init__(self, *args):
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


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache always asks.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class Site:
    """Serves a folder until stopped; stopping it is the network going away."""

    def __init__(self, folder, host="127.0.0.1", port=0):
        self.folder = folder
        handler = lambda *a, **k: SiteHandler(*a, directory=folder, **k)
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
