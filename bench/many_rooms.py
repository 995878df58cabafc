#!/usr/bin/env python3
"""Many rooms on one connection: signs the program in on loopback, joins it to ROOMS rooms of
MEMBERS members each (as a bouncer attaches a user to its rooms), then sends LINES room messages
at RATE a second spread round-robin over the rooms, and reports the program's CPU time for
those lines (utime + stime from /proc/PID/stat, from just before the first line to its answer
to a PING after the last) and its peak memory. One JSON line on stdout.

    bench/many_rooms.sh 20      # 20 rooms; bench/many_rooms.sh 1 for the one-room baseline

or by hand:
    python3 bench/many_rooms.py --rooms 20 --port-file P --pid-file Q &
    build/src/velmora --server 127.0.0.1:$(cat P) --nick bencher --room '#r0' & echo $! > Q
"""
import argparse
import json
import os
import random
import socket
import time

from startup import peak_kb

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


class Link:
    def __init__(self, sock):
        self.sock = sock
        self.pending = b""

    def send(self, data):
        self.sock.sendall(data)

    def read_until(self, needle, timeout=30):
        end = time.time() + timeout
        while needle not in self.pending:
            self.sock.settimeout(max(0.01, end - time.time()))
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                raise SystemExit(f"no {needle!r} from the program")
            if not data:
                raise SystemExit("the program closed the connection")
            self.pending += data
            self.answer_pings()
        self.pending = self.pending.split(needle, 1)[1]

    def answer_pings(self):
        for line in self.pending.split(b"\n"):
            if line.startswith(b"PING "):
                self.send(b"PONG " + line[5:].strip() + b"\r\n")

    def drain(self):
        self.sock.setblocking(False)
        try:
            while True:
                data = self.sock.recv(65536)
                if not data:
                    break
                self.pending += data
        except BlockingIOError:
            pass
        self.sock.setblocking(True)
        self.answer_pings()
        self.pending = self.pending[-512:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rooms", type=int, default=20)
    parser.add_argument("--members", type=int, default=1000)
    parser.add_argument("--lines", type=int, default=6000)
    parser.add_argument("--rate", type=float, default=200)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--pid-file", required=True)
    args = parser.parse_args()

    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    with open(args.port_file, "w") as out:
        out.write(str(server.getsockname()[1]))
    sock, _ = server.accept()
    link = Link(sock)
    link.read_until(b"USER")
    nick = b"bencher"
    link.send(b":srv 001 bencher :Welcome\r\n:srv 005 bencher PREFIX=(ov)@+ CHANTYPES=# :ok\r\n"
              b":srv 376 bencher :End\r\n")
    link.read_until(b"JOIN #r0")
    rng = random.Random(7)  # the same members and lines on every run
    people = [b"user%d" % i for i in range(args.members)]
    rooms = [b"#r%d" % i for i in range(args.rooms)]
    for room in rooms:
        link.send(b":bencher!b@h JOIN " + room + b"\r\n")
        for start in range(0, len(people), 40):
            chunk = b" ".join(rng.choice([b"", b"+", b"@"]) + p for p in people[start:start + 40])
            link.send(b":srv 353 bencher = " + room + b" :" + chunk + b"\r\n")
        link.send(b":srv 353 bencher = " + room + b" :" + nick + b"\r\n")
        link.send(b":srv 366 bencher " + room + b" :End\r\n")
    link.send(b"PING :setup\r\n")
    link.read_until(b"PONG :setup")

    while not os.path.exists(args.pid_file) or not open(args.pid_file).read().strip():
        time.sleep(0.05)
    pid = int(open(args.pid_file).read())
    time.sleep(2)  # whatever the setup left to do settles first
    link.drain()
    cpu_before = cpu_seconds(pid)
    started = time.time()
    words = b"the quick brown fox jumps over a lazy dog while the room talks on".split()
    for i in range(args.lines):
        due = started + i / args.rate
        pause = due - time.time()
        if pause > 0:
            time.sleep(pause)
        text = b" ".join(rng.choice(words) for _ in range(rng.randint(4, 14)))
        link.send(b":" + people[i % len(people)] + b"!u@h PRIVMSG " + rooms[i % len(rooms)] +
                  b" :" + text + b"\r\n")
        if i % 200 == 0:
            link.drain()
    link.send(b"PING :done\r\n")
    link.read_until(b"PONG :done")
    time.sleep(1)  # drawing that was put off to the next frames
    cpu = cpu_seconds(pid) - cpu_before
    print(json.dumps({"rooms": args.rooms, "members": args.members, "lines": args.lines,
                      "rate": args.rate, "cpu_s": round(cpu, 3),
                      "cpu_us_per_line": round(cpu / args.lines * 1e6, 1),
                      "hwm_kb": peak_kb(pid)}), flush=True)


if __name__ == "__main__":
    main()
