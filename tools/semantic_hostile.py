#!/usr/bin/env python3
"""Sends hostile requests to the text-semantic service and reports what each one cost it.

Every case starts a fresh pellova-kwendari-semantic under /usr/bin/time -v on a free port of
127.0.0.1 (its own config.ini in a temporary folder, with fixed digest pieces), sends one kind
of hostile input, stops the service and prints: the answer the sender got, the seconds until
it got it, and the service's peak resident memory. Not part of CI: the figures go to
docs/benchmarks.md.

usage: tools/semantic_hostile.py [BUILD_DIR] [--scale N] [--only CASE]...
  --scale divides every size (default 1: the sizes listed in CASES).
"""
import argparse
import datetime
import gzip
import hashlib
import os
import random
import re
import signal
import socket
import string
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATH = "/pages/seo-analize/text-semantic/_for_kwendari.php"
PREFIX = "k3Y_"
SUFFIX = "s3cr3t.Suffix"
MIB = 1024 * 1024


def md5(text):
    return hashlib.md5(text.encode("ascii")).hexdigest()


def api_crc(day):
    return md5(md5(PREFIX + day.strftime("%d.%m.%Y") + SUFFIX))


def valid_crc():
    return api_crc(datetime.datetime.now(datetime.timezone.utc).date())


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def head(length=None, extra=()):
    lines = [f"POST {PATH} HTTP/1.1", "Host: 127.0.0.1", "Content-Type: application/x-www-form-urlencoded"]
    if length is not None:
        lines.append(f"Content-Length: {length}")
    lines.extend(extra)
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def read_answer(sock, timeout=600):
    """The status of the answer, or a word for how the connection ended without one."""
    sock.settimeout(timeout)
    data = b""
    try:
        while b"\r\n" not in data:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except ConnectionResetError:
        return "reset" if not data else data.split(b"\r\n")[0].decode(errors="replace")
    except socket.timeout:
        return "no answer"
    if not data:
        return "closed"
    return data.split(b"\r\n")[0].decode(errors="replace")


def send_all(sock, pieces):
    """Sends the pieces until the peer stops reading; True when all went."""
    try:
        for piece in pieces:
            sock.sendall(piece)
        return True
    except (BrokenPipeError, ConnectionResetError):
        return False


def post(port, head_bytes, pieces, source="127.0.0.1"):
    sock = socket.create_connection(("127.0.0.1", port), source_address=(source, 0))
    sock.sendall(head_bytes)
    # The sender goes on sending while the answer may already be on its way.
    answer = {}
    reader = threading.Thread(target=lambda: answer.setdefault("line", read_answer(sock)))
    reader.start()
    send_all(sock, pieces)
    reader.join()
    sock.close()
    return answer["line"]


def case_chunked(scale):
    size = 256 * MIB // scale
    block = b"a" * (64 * 1024)
    first = b"group_fold=1&api_crc=wrong&query="

    def chunks():
        yield b"%x\r\n" % len(first) + first + b"\r\n"
        for _ in range(size // len(block)):
            yield b"%x\r\n" % len(block) + block + b"\r\n"
        yield b"0\r\n\r\n"

    return f"{size // MIB} MiB chunked, wrong digest", \
        lambda port: post(port, head(extra=["Transfer-Encoding: chunked"]), chunks())


def case_gzip(scale):
    size = 512 * MIB // scale
    raw = gzip.compress(b"group_fold=1&api_crc=wrong&query=" + b"a" * size, compresslevel=9)
    return f"{len(raw) // 1024} KB gzip inflating to {size // MIB} MiB, wrong digest", \
        lambda port: post(port, head(len(raw), ["Content-Encoding: gzip"]), [raw])


def case_fields(scale):
    count = 30_000_000 // scale
    body = b"&" * count
    return f"{count / 1e6:g} million empty fields ({len(body) / MIB:.1f} MiB)", \
        lambda port: post(port, head(len(body)), [body])


def case_declared(scale):
    declared = 1024 * MIB
    sent = 256 * MIB // scale
    block = b"a" * MIB
    return f"declares {declared // MIB} MiB, sends {sent // MIB} MiB", \
        lambda port: post(port, head(declared), (block for _ in range(sent // MIB)))


def case_words(scale):
    count = 400_000 // scale
    rnd = random.Random(14)
    words = set()
    while len(words) < count:
        words.add("".join(rnd.choice(string.ascii_lowercase) for _ in range(9)))
    text = " ".join(sorted(words))
    body = f"group_fold=1&api_crc={valid_crc()}&query={text.replace(' ', '+')}".encode()
    return f"{count} distinct words ({len(body) // 1024} KB)", lambda port: send_words(port, body)


def send_words(port, body):
    sock = socket.create_connection(("127.0.0.1", port))
    sock.sendall(head(len(body)) + body)
    sock.settimeout(600)
    data = b""
    # Up to the end of the head, then as many bytes as it announces (the connection may stay open).
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(1 << 20)
        if not chunk:
            break
        data += chunk
    head_end = data.find(b"\r\n\r\n") + 4
    length = re.search(rb"(?i)content-length: *(\d+)", data[:head_end])
    total = head_end + (int(length.group(1)) if length else 0)
    while len(data) < total:
        chunk = sock.recv(1 << 20)
        if not chunk:
            break
        data += chunk
    sock.close()
    status = data.split(b"\r\n")[0].decode(errors="replace")
    return f"{status}, reply {(len(data) - head_end) / MIB:.1f} MiB"


def case_slow(scale):
    slow = 8
    interval = 1.0
    return f"{slow} clients, a header line every {interval:g} s", lambda port: send_slow(port, slow, interval)


def send_slow(port, slow, interval):
    limit = 12.0
    stop = threading.Event()
    ended = []

    def drip():
        try:
            s = socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.2", 0))
            s.sendall(f"POST {PATH} HTTP/1.1\r\n".encode())
            start = time.monotonic()
            i = 0
            while not stop.is_set() and time.monotonic() - start < limit:
                s.sendall(f"X-Slow-{i}: {i}\r\n".encode())
                i += 1
                stop.wait(interval)
            s.close()
        except OSError:
            ended.append(1)

    threads = [threading.Thread(target=drip) for _ in range(slow)]
    for t in threads:
        t.start()
    time.sleep(1.5)
    started = time.monotonic()
    body = f"group_fold=1&api_crc={valid_crc()}&query=test".encode()
    answer = post(port, head(len(body)), [body])
    waited = time.monotonic() - started
    stop.set()
    for t in threads:
        t.join()
    return f"{answer} after {waited:.2f} s"


CASES = {
    "chunked": case_chunked,
    "gzip": case_gzip,
    "fields": case_fields,
    "declared": case_declared,
    "words": case_words,
    "slow": case_slow,
}


def wait_listening(port):
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port)).close()
            return
        except ConnectionRefusedError:
            time.sleep(0.05)


def run_case(binary, name, scale):
    port = free_port()
    with tempfile.TemporaryDirectory() as tmp:
        config = os.path.join(tmp, "config.ini")
        with open(config, "w") as f:
            f.write(f"[Semantic]\nCrcPrefix={PREFIX}\nCrcSuffix={SUFFIX}\n")
        report = os.path.join(tmp, "time.txt")
        proc = subprocess.Popen(["/usr/bin/time", "-v", "-o", report, binary, "--port", str(port),
                                 "--config", config], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        proc.stdout.readline()
        proc.stdout.readline()
        wait_listening(port)
        what, send = CASES[name](scale)
        started = time.monotonic()
        answer = send(port)
        seconds = time.monotonic() - started
        with open(f"/proc/{proc.pid}/task/{proc.pid}/children") as f:
            service = int(f.read().split()[0])
        os.kill(service, signal.SIGTERM)
        proc.wait()
        with open(report) as f:
            peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read()).group(1))
    print(f"{name:9} {what:50} {answer:45} {seconds:7.2f} s {peak / 1024:8.1f} MB", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--binary", help="the service program (default: BUILD/src/pellova-kwendari-semantic)")
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--only", action="append", choices=sorted(CASES))
    args = parser.parse_args()
    binary = args.binary or os.path.join(args.build, "src", "pellova-kwendari-semantic")
    if not os.access(binary, os.X_OK):
        sys.exit(f"no service program at {binary}")
    for name in args.only or CASES:
        run_case(binary, name, args.scale)


if __name__ == "__main__":
    main()
