"""A small Debug Adapter Protocol client over TCP, standard library only, for the tests
and the debugger's benchmark. Every wait has a limit; a broken promise raises."""

import json
import socket
import time


class DapError(Exception):
    pass


class DapClient:
    def __init__(self, port, timeout=120.0):
        self.timeout = timeout
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.sock.settimeout(timeout)
        self.buffer = b""
        self.seq = 1
        self.events = []  # received, not yet taken

    def send_raw(self, data):
        self.sock.sendall(data)

    def send(self, command, arguments=None):
        message = {"seq": self.seq, "type": "request", "command": command}
        if arguments is not None:
            message["arguments"] = arguments
        self.seq += 1
        body = json.dumps(message).encode()
        self.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        return message["seq"]

    def read_message(self):
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        header, rest = self.buffer.split(b"\r\n\r\n", 1)
        length = None
        for line in header.split(b"\r\n"):
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        if length is None:
            raise DapError("no Content-Length in %r" % header)
        while len(rest) < length:
            self.buffer = header + b"\r\n\r\n" + rest
            self._fill()
            header, rest = self.buffer.split(b"\r\n\r\n", 1)
        self.buffer = rest[length:]
        return json.loads(rest[:length])

    def _fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise DapError("the game closed the connection")
        self.buffer += chunk

    def request(self, command, arguments=None, expect_success=True):
        seq = self.send(command, arguments)
        while True:
            message = self.read_message()
            if message.get("type") == "event":
                self.events.append(message)
                continue
            if message.get("type") == "response" and message.get("request_seq") == seq:
                if expect_success and not message.get("success"):
                    raise DapError("%s failed: %s" % (command, message.get("message")))
                return message

    def wait_event(self, name):
        for i, event in enumerate(self.events):
            if event.get("event") == name:
                return self.events.pop(i)
        while True:
            message = self.read_message()
            if message.get("type") == "event" and message.get("event") == name:
                return message
            if message.get("type") == "event":
                self.events.append(message)

    def closed(self):
        """True once the game has closed the connection (waits for it)."""
        try:
            while True:
                self.read_message()
        except (DapError, OSError):
            return True

    def close(self):
        self.sock.close()


def port_from_log(path, timeout=120.0):
    """The port the game logged: "Debugger: listening on 127.0.0.1:PORT"."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            with open(path, encoding="utf-8", errors="replace") as log:
                for line in log:
                    if line.startswith("Debugger: listening on 127.0.0.1:"):
                        return int(line.rsplit(":", 1)[1])
        except OSError:
            pass
        time.sleep(0.05)
    raise DapError("no debugger port in " + path)
