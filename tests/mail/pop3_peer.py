#!/usr/bin/python3
"""A minimal POP3 peer for the mail tests (Debian ships no POP3 server that runs
unprivileged on a port without a system setup): serves the *.eml files of a folder, in name
order, to one user on 127.0.0.1, and removes the files deleted in a session at QUIT.

usage: pop3_peer.py PORT FOLDER USER PASSWORD
"""
import os
import socket
import sys


def serve(conn, folder, user, password):
    f = conn.makefile("rwb", buffering=0)

    def send(line):
        f.write(line.encode("latin-1") + b"\r\n")

    def send_multi(data):
        for line in data.split(b"\r\n"):
            if line.startswith(b"."):
                line = b"." + line
            f.write(line + b"\r\n")
        f.write(b".\r\n")

    names = sorted(n for n in os.listdir(folder) if n.endswith(".eml"))
    messages = []
    for n in names:
        with open(os.path.join(folder, n), "rb") as fh:
            data = fh.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        if data.endswith(b"\r\n"):
            data = data[:-2]
        messages.append((n, data))
    deleted = set()
    given_user = None
    authed = False
    send("+OK peer ready")
    while True:
        raw = f.readline()
        if not raw:
            return
        parts = raw.decode("latin-1").strip().split(" ")
        cmd = parts[0].upper()
        args = parts[1:]
        if cmd == "CAPA":
            send("+OK")
            send("USER")
            send("TOP")
            send(".")
        elif cmd == "USER":
            given_user = args[0] if args else ""
            send("+OK")
        elif cmd == "PASS":
            if given_user == user and " ".join(args) == password:
                authed = True
                send("+OK logged in")
            else:
                send("-ERR invalid login")
        elif cmd == "QUIT":
            if authed:
                for i in deleted:
                    os.remove(os.path.join(folder, messages[i][0]))
            send("+OK bye")
            return
        elif not authed:
            send("-ERR log in first")
        elif cmd == "NOOP":
            send("+OK")
        elif cmd == "STAT":
            live = [m for i, m in enumerate(messages) if i not in deleted]
            send("+OK %d %d" % (len(live), sum(len(m[1]) for m in live)))
        elif cmd == "LIST" and not args:
            send("+OK")
            for i, (_, data) in enumerate(messages):
                if i not in deleted:
                    send("%d %d" % (i + 1, len(data)))
            send(".")
        elif cmd in ("LIST", "RETR", "TOP", "DELE"):
            try:
                i = int(args[0]) - 1
                assert 0 <= i < len(messages) and i not in deleted
            except Exception:
                send("-ERR no such message")
                continue
            data = messages[i][1]
            if cmd == "LIST":
                send("+OK %d %d" % (i + 1, len(data)))
            elif cmd == "RETR":
                send("+OK %d octets" % len(data))
                send_multi(data)
            elif cmd == "TOP":
                lines = int(args[1]) if len(args) > 1 else 0
                head, _, body = data.partition(b"\r\n\r\n")
                out = head + b"\r\n"
                if lines > 0:
                    out += b"\r\n" + b"\r\n".join(body.split(b"\r\n")[:lines])
                send("+OK")
                send_multi(out.rstrip(b"\r\n"))
            else:
                deleted.add(i)
                send("+OK deleted")
        else:
            send("-ERR unknown command")


def main():
    port, folder, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", port))
    srv.listen(1)
    while True:
        conn, _ = srv.accept()
        try:
            serve(conn, folder, user, password)
        except (ConnectionError, OSError):
            pass
        finally:
            conn.close()


if __name__ == "__main__":
    main()
