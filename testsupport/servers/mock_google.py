#!/usr/bin/env python3
"""HTTPS stand-in for Google's OAuth 2.0 and Drive v3 services and for the vendor's
remote-storage form handler, for the tests of the Google Drive engine.

Usage: mock_google.py CERT KEY LOGFILE SCENARIOFILE
Listens on 127.0.0.1 at a free port and prints "PORT <n>" on its first line. It ends when its
standard input closes, so it never outlives the test that started it.

Every request is appended to LOGFILE as one JSON line before the reply is sent. SCENARIOFILE
(JSON, optional) is read at every request and steers the replies (see SCENARIO_DEFAULTS).
"""

import base64
import json
import os
import ssl
import sys
import threading
import urllib.parse
import zipfile
import io
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CLIENT_ID = "mock-client-id"
CLIENT_SECRET = "mock-client-secret"
GOOD_CODE = "good/code-1"
FOLDER_MIME = "application/vnd.google-apps.folder"

SCENARIO_DEFAULTS = {
    "expires_in": 3600,          # lifetime of issued access tokens
    "token_generation": 0,       # raising it makes every earlier access token invalid
    "page_size": 100,            # files per listing page
    "alternating_page_tokens": False,  # every listing page names the next as "A", "B", "A", ...
    "fail_next_pages": False,    # a listing page asked for by its token answers 500
    "partial_first_chunk": False,  # the first chunk of an upload is only confirmed to byte 100000
    "fail_refresh": False,       # the token endpoint refuses refresh tokens
    "echo_token_in_404": False,  # a 404 body repeats the bearer token it was sent
    "service": "normal",         # normal | empty | zip | zip_empty | fail_other
    "agreement_accepted": False, # initial state of the service's agreement
    "service_raw": None,         # when set, the service answers exactly this text
}

lock = threading.Lock()
state = {
    "agreement_accepted": None,
    "tokens": {},          # access token -> generation
    "refresh_tokens": {"rt-1"},
    "issued": 0,
    "uploads": {},         # upload id -> {"meta":..., "data": bytearray, "size": n}
    "files": {},
    "next_id": 100,
}


def seed_files():
    files = [
        {"id": "fold-1", "name": "Kopie", "mimeType": FOLDER_MIME, "parents": ["root"]},
        {"id": "file-1", "name": "TV_010905_DAT_20230511143005_48213_123", "mimeType": "application/octet-stream",
         "parents": ["root"], "size": "48213", "starred": True,
         "modifiedTime": "2023-05-11T14:30:05.000Z", "createdTime": "2023-05-11T14:30:05.000Z"},
        {"id": "file-2", "name": "Notatki", "mimeType": "application/vnd.google-apps.document", "parents": ["root"]},
        {"id": "file-3", "name": "TV_010905_INI_20230512100000_1000_001", "mimeType": "application/octet-stream",
         "parents": ["root"], "size": "1000", "trashed": True},
        {"id": "file-4", "name": "TV_010905_INI_20230512100000_1000_002", "mimeType": "application/octet-stream",
         "parents": ["root"], "size": "1000"},
        {"id": "file-5", "name": "inne.txt", "mimeType": "text/plain", "parents": ["root"], "size": "12"},
        {"id": "file-6", "name": "TV_010905_DAT_20230601080000_777_555", "mimeType": "application/octet-stream",
         "parents": ["fold-1"], "size": "777"},
        {"id": "file-7", "name": "pusty", "mimeType": "text/plain", "parents": ["elsewhere"], "size": "0"},
    ]
    for f in files:
        f.setdefault("trashed", False)
        f.setdefault("starred", False)
        f.setdefault("contentRestrictions", [{"readOnly": False}])
        state["files"][f["id"]] = f
    state["content"] = {"file-5": b"hello, world"}


def scenario(path):
    values = dict(SCENARIO_DEFAULTS)
    try:
        with open(path, "r", encoding="utf-8") as f:
            values.update(json.load(f))
    except (OSError, ValueError):
        pass
    return values


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    # -- plumbing -------------------------------------------------------------------------

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def record(self, body):
        parsed = urllib.parse.urlsplit(self.path)
        entry = {
            "method": self.command,
            "path": parsed.path,
            "query": parsed.query,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body_len": len(body),
        }
        ctype = (self.headers.get("Content-Type") or "").lower()
        if "octet-stream" not in ctype:
            entry["body"] = body.decode("utf-8", "replace")
        with open(self.server.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")
            f.flush()

    def reply(self, status, body=b"", ctype="application/json; charset=UTF-8", headers=None, reason=None):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode("utf-8")
        elif isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status, reason)
        if body or ctype:
            self.send_header("Content-Type", ctype)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if body:
            self.wfile.write(body)
        self.close_connection = True

    def handle_any(self):
        body = self.read_body()
        self.record(body)
        sc = scenario(self.server.scenario_path)
        with lock:
            if state["agreement_accepted"] is None:
                state["agreement_accepted"] = bool(sc["agreement_accepted"])
            parsed = urllib.parse.urlsplit(self.path)
            query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
            path = parsed.path
            if path == "/echo":
                return self.echo(query, body)
            if path == "/programs/remotestorage/server.php":
                return self.service(body, sc)
            if path in ("/o/oauth2/token", "/token"):
                return self.token(body, sc)
            if path == "/o/oauth2/revoke":
                return self.revoke(query, sc)
            if path.startswith("/drive/v3") or path.startswith("/upload/drive/v3"):
                if not self.authorized(sc):
                    return self.reply(401, {"error": "invalid_token", "error_description": "Invalid Credentials"},
                                      reason="Unauthorized")
                if path.startswith("/upload/drive/v3"):
                    return self.upload(path, query, body, sc)
                return self.drive(path[len("/drive/v3"):], query, body, sc)
            return self.reply(404, {"error": {"code": 404, "message": "Not Found"}}, reason="Not Found")

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any
    do_PATCH = handle_any
    do_DELETE = handle_any

    def echo(self, query, body):
        q = lambda name: (query.get(name) or [None])[0]
        status = int(q("status") or 200)
        if q("empty"):
            return self.reply(status, b"", None)
        if q("utf8"):
            return self.reply(status, "Zażółć gęślą jaźń\r\ndruga linia", "text/plain; charset=UTF-8")
        reply = {"method": self.command, "query": urllib.parse.urlsplit(self.path).query,
                 "headers": {k.lower(): v for k, v in self.headers.items()},
                 "body": body.decode("utf-8", "replace")}
        return self.reply(status, reply, reason="Not Found" if status == 404 else None)

    # -- the vendor's service --------------------------------------------------------------

    def service(self, body, sc):
        fields = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True)
        action = dict(fields).get("remotestorage_action", "")
        mode = sc["service"]
        if sc.get("service_raw") is not None:
            return self.reply(200, sc["service_raw"], "text/plain; charset=UTF-8")
        if mode == "empty":
            return self.reply(200, " \r\n\r\n  \r\n", "text/plain")
        if mode == "zip_empty":
            buf = io.BytesIO()
            with zipfile.ZipFile(buf, "w") as z:
                pass
            # An archive without entries still starts with a local header signature only
            # when it has one; fake the signature in front of the empty directory.
            return self.reply(200, b"PK\x03\x04" + buf.getvalue(), "application/zip")
        if mode == "fail_other":
            return self.reply(200, "FAIL\r\nx12\r\nUsługa chwilowo niedostępna\r\n", "text/plain; charset=UTF-8")
        if action == "4":
            if not state["agreement_accepted"]:
                return self.reply(200, "FAIL\r\n2\r\nAgreement not accepted\r\n", "text/plain")
            text = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<googledrive_credentials>'
                    "<client_id>%s</client_id><client_secret>%s</client_secret>"
                    "</googledrive_credentials>\r\n" % (CLIENT_ID, CLIENT_SECRET))
            if mode == "zip":
                buf = io.BytesIO()
                with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
                    z.writestr("reply.xml", text)
                return self.reply(200, buf.getvalue(), "application/zip")
            return self.reply(200, text, "text/xml; charset=UTF-8")
        if action == "2":
            text = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<googledrive_agreement>'
                    "<title>Umowa usługi Zażółć</title><notice>Przeczytaj umowę</notice>"
                    "<acceptance>Akceptuję</acceptance>"
                    "<content>&lt;html&gt;&lt;body&gt;&lt;p&gt;Treść umowy&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</content>"
                    "</googledrive_agreement>\r\n")
            return self.reply(200, text, "text/xml; charset=UTF-8")
        if action == "3":
            state["agreement_accepted"] = True
            return self.reply(200, "OK\r\n", "text/plain")
        if action == "1":
            text = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<googledrive_servicestatus>'
                    "<status>1</status><agreement>%d</agreement><agreementtime>2024-02-03</agreementtime>"
                    "</googledrive_servicestatus>\r\n" % (1 if state["agreement_accepted"] else 0))
            return self.reply(200, text, "text/xml; charset=UTF-8")
        return self.reply(200, "FAIL\r\n1\r\nUnknown action\r\n", "text/plain")

    # -- OAuth -----------------------------------------------------------------------------

    def issue_token(self, sc):
        state["issued"] += 1
        token = "ya29.mock-access-%d" % state["issued"]
        state["tokens"][token] = int(sc["token_generation"])
        return token

    def token(self, body, sc):
        form = dict(urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True))
        if form.get("client_id") != CLIENT_ID or form.get("client_secret") != CLIENT_SECRET:
            return self.reply(401, {"error": "invalid_client"}, reason="Unauthorized")
        grant = form.get("grant_type")
        if grant == "authorization_code":
            if form.get("code") != GOOD_CODE or not form.get("redirect_uri", "").startswith("http://127.0.0.1:"):
                return self.reply(400, {"error": "invalid_grant"}, reason="Bad Request")
            return self.reply(200, {"access_token": self.issue_token(sc), "refresh_token": "rt-1",
                                    "expires_in": sc["expires_in"], "token_type": "Bearer",
                                    "scope": "https://www.googleapis.com/auth/drive.file"})
        if grant == "refresh_token":
            if sc["fail_refresh"] or form.get("refresh_token") not in state["refresh_tokens"]:
                return self.reply(400, {"error": "invalid_grant", "error_description": "Token has been revoked."},
                                  reason="Bad Request")
            return self.reply(200, {"access_token": self.issue_token(sc), "expires_in": sc["expires_in"],
                                    "token_type": "Bearer"})
        return self.reply(400, {"error": "unsupported_grant_type"}, reason="Bad Request")

    def revoke(self, query, sc):
        token = (query.get("token") or [""])[0]
        if token not in state["tokens"]:
            return self.reply(400, {"error": "invalid_token", "error_description": "Token expired or revoked"},
                              reason="Bad Request")
        del state["tokens"][token]
        state["refresh_tokens"].discard("rt-1")
        return self.reply(200, {})

    def authorized(self, sc):
        auth = self.headers.get("Authorization") or ""
        if not auth.startswith("Bearer "):
            return False
        token = auth[len("Bearer "):]
        generation = state["tokens"].get(token)
        return generation is not None and generation >= int(sc["token_generation"])

    # -- Drive -----------------------------------------------------------------------------

    def not_found(self, sc, file_id):
        message = "File not found: %s." % file_id
        if sc["echo_token_in_404"]:
            message += " Request authorization: %s" % (self.headers.get("Authorization") or "")
        return self.reply(404, {"error": {"code": 404, "message": message}}, reason="Not Found")

    def drive(self, path, query, body, sc):
        q = lambda name: (query.get(name) or [None])[0]
        if path == "/about" and self.command == "GET":
            return self.reply(200, {"user": {"displayName": "Jan Kowalski", "emailAddress": "jan@example.com"}})
        if path == "/files/root" and self.command == "GET":
            return self.reply(200, {"id": "root-id", "name": "Mój dysk"})
        if path == "/files" and self.command == "GET":
            parent = None
            if q("q"):
                parent = q("q").split("'")[1]
                if parent == "root-id":  # the root's own id lists the same as its alias
                    parent = "root"
            items = [f for f in state["files"].values() if parent is None or parent in f.get("parents", [])]
            items.sort(key=lambda f: f["id"])
            if sc["alternating_page_tokens"]:
                return self.reply(200, {"kind": "drive#fileList", "files": [],
                                        "nextPageToken": "B" if q("pageToken") == "A" else "A"})
            if sc["fail_next_pages"] and q("pageToken"):
                return self.reply(500, {"error": {"code": 500, "message": "Backend Error"}},
                                  reason="Internal Server Error")
            start = int(q("pageToken") or 0)
            size = int(sc["page_size"])
            page = items[start:start + size]
            reply = {"kind": "drive#fileList", "files": page}
            if start + size < len(items):
                reply["nextPageToken"] = str(start + size)
            return self.reply(200, reply)
        if path == "/files" and self.command == "POST":
            meta = json.loads(body.decode("utf-8"))
            new_id = "new-%d" % state["next_id"]
            state["next_id"] += 1
            item = {"id": new_id, "name": meta["name"], "mimeType": meta.get("mimeType", ""),
                    "parents": meta.get("parents", []), "trashed": False, "starred": False,
                    "createdTime": "2024-01-02T03:04:05.000Z", "modifiedTime": "2024-01-02T03:04:05.000Z"}
            state["files"][new_id] = item
            return self.reply(200, item)
        if path.startswith("/files/"):
            file_id = path[len("/files/"):]
            item = state["files"].get(file_id)
            if item is None:
                return self.not_found(sc, file_id)
            if self.command == "GET" and q("alt") == "media":
                data = state["content"].get(file_id, b"")
                rng = self.headers.get("Range") or ""
                if rng.startswith("bytes="):
                    first, last = rng[len("bytes="):].split("-")
                    chunk = data[int(first):int(last) + 1]
                    return self.reply(206, chunk, "application/octet-stream",
                                      {"Content-Range": "bytes %s-%d/%d" % (first, int(first) + len(chunk) - 1,
                                                                           len(data))}, reason="Partial Content")
                return self.reply(200, data, "application/octet-stream")
            if self.command == "GET":
                fields = q("fields") or "*"
                if fields == "*":
                    return self.reply(200, item)
                return self.reply(200, {k: item[k] for k in fields.split(",") if k in item})
            if self.command == "PATCH":
                change = json.loads(body.decode("utf-8"))
                for key, value in change.items():
                    if key in ("starred",):
                        item[key] = value == "true" or value is True
                    elif key == "contentRestrictions":
                        item[key] = [{"readOnly": value[0].get("readOnly") in ("true", True)}]
                    else:
                        item[key] = value
                return self.reply(200, item)
            if self.command == "DELETE":
                del state["files"][file_id]
                return self.reply(204, b"", None, reason="No Content")
        return self.reply(404, {"error": {"code": 404, "message": "Not Found"}}, reason="Not Found")

    def upload(self, path, query, body, sc):
        q = lambda name: (query.get(name) or [None])[0]
        if self.command == "POST" and q("uploadType") == "resumable":
            meta = json.loads(body.decode("utf-8"))
            upload_id = "up-%d" % state["next_id"]
            state["next_id"] += 1
            state["uploads"][upload_id] = {"meta": meta, "data": bytearray(),
                                           "size": int(self.headers.get("X-Upload-Content-Length") or 0),
                                           "partial_pending": bool(sc["partial_first_chunk"])}
            location = "https://127.0.0.1:%d/upload/drive/v3/files?uploadType=resumable&upload_id=%s" % (
                self.server.server_address[1], upload_id)
            return self.reply(200, b"", None, {"Location": location})
        if self.command == "PUT" and q("upload_id") in state["uploads"]:
            up = state["uploads"][q("upload_id")]
            rng = self.headers.get("Content-Range") or ""
            span, total = rng[len("bytes "):].split("/")
            first, last = (int(x) for x in span.split("-"))
            if first != len(up["data"]) or last - first + 1 != len(body):
                return self.reply(400, {"error": {"code": 400, "message": "bad range"}}, reason="Bad Request")
            keep = body
            if up["partial_pending"] and first == 0 and len(body) > 100001:
                up["partial_pending"] = False
                keep = body[:100001]
            up["data"] += keep
            if len(up["data"]) < int(total):
                return self.reply(308, b"", None, {"Range": "bytes=0-%d" % (len(up["data"]) - 1)},
                                  reason="Resume Incomplete")
            new_id = "upl-%d" % state["next_id"]
            state["next_id"] += 1
            item = {"id": new_id, "name": up["meta"]["name"], "mimeType": "application/octet-stream",
                    "parents": up["meta"].get("parents", []), "size": str(len(up["data"])),
                    "trashed": False, "starred": False}
            state["files"][new_id] = item
            state["content"][new_id] = bytes(up["data"])
            return self.reply(200, item)
        return self.reply(404, {"error": {"code": 404, "message": "Not Found"}}, reason="Not Found")


def main():
    cert, key, log_path, scenario_path = sys.argv[1:5]
    seed_files()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.log_path = log_path
    server.scenario_path = scenario_path
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    # The test holds our standard input; when it goes, so do we.
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
