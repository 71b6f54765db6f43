#!/usr/bin/env python3
"""A local HTTPS server for the update check's and the chat's tests.

It makes its own certificate authority and a certificate for localhost signed by it (and a second
authority that signs nothing, for the refusal of an unknown one) in FOLDER, listens on a free port
of 127.0.0.1, prints "PID PORT" on one line once it accepts connections, logs every request's path
and query (one per line) to FOLDER/requests.log and answers by the first path component:

  /<name>/services/...   the body of ANSWERS[name], or 404 when there is none;
  /echo/services/...     a chat answer whose messages are ann's "hello" and then every message
                         sent to it so far ("m=" of the query), from its sender ("n=").

It runs until it is sent SIGTERM.
"""
import http.server
import os
import ssl
import subprocess
import sys
import urllib.parse

ANSWERS = {
    "crlf": b"1;741;2009/11/02\r\n",
    "trailing": b"1;741;2009/11/02;",
    "nodate": b"1;741",
    "odd": b"2x",
    "zero": b"0",
    "control": b"1;7\x014\x1b1;2009\x07/11/02;",
    "long": b"1;" + b"9" * 80 + b";" + b"d" * 80,
    "huge": b"1;741;" + b"x" * (70 * 1024),
    "chat": b"x;2;ann|staff;bob|;1;ann|12:00:01|hello",
}


def make_certificates(folder):
    def run(*args):
        subprocess.run(["openssl", *args], check=True, cwd=folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    for ca in ("ca", "other_ca"):
        run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca + ".key", "-out",
            ca + ".pem", "-days", "2", "-subj", "/CN=Gavro test " + ca)
    run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
        "-subj", "/CN=localhost")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(self.server.folder, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        name = self.path.lstrip("/").split("/", 1)[0]
        body = self.echo() if name == "echo" else ANSWERS.get(name)
        if body is None:
            self.send_response(404)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def echo(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        if "m" in query:
            self.server.sent.append(query.get("n", ["?"])[0] + "|12:00:02|" + query["m"][0])
        messages = ["ann|12:00:01|hello"] + self.server.sent
        return ("x;1;ann|staff;%d;%s" % (len(messages), ";".join(messages))).encode()

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1]
    make_certificates(folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.folder = folder
    server.sent = []
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(os.getpid(), server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
