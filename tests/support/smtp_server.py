"""A throw-away SMTP server on 127.0.0.1 for the mail tests.

Usage: smtp_server.py MODE OUTDIR CERT KEY USER PASSWORD [REFUSE_EVERY [REFUSAL]]
MODE is "starttls" (STARTTLS required before anything else), "smtps" (TLS from the first byte) or
"plain" (no TLS offered at all). Logins need TLS. Every accepted message is written as
OUTDIR/messageN.eml (raw), with OUTDIR/messageN.json holding the envelope, the login and the decoded
parts. With REFUSE_EVERY n > 0, every n-th message (the n-th, the 2n-th, ...) is refused after DATA
with REFUSAL (by default a permanent "554 ...") and not written; "{to}" and "{local}" in REFUSAL
stand for the recipient's address and its part before the "@", as real servers quote them. A REFUSAL
that is a JSON object maps recipients to the reply that refuses each of them at RCPT TO, where servers
refuse unknown mailboxes. The chosen port is printed on the first line; the server runs until its
standard input closes.
"""
import email
import email.policy
import json
import os
import socket
import ssl
import sys

from email._header_value_parser import get_angle_addr
from email.errors import HeaderParseError

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

mode, outdir, cert, key, user, password = sys.argv[1:7]
refuse_every = int(sys.argv[7]) if len(sys.argv) > 7 else 0
refusal = sys.argv[8] if len(sys.argv) > 8 and sys.argv[8] else "554 Transaction failed: refused for the test"


def as_server_sees(address):
    """The address as the server hands it to the handler: a quoted local part that needs no quotes
    loses them."""
    try:
        return get_angle_addr("<" + address + ">")[0].addr_spec
    except HeaderParseError:
        return address


refusals_at_rcpt = {as_server_sees(recipient): reply for recipient, reply in json.loads(refusal).items()} \
    if refusal.startswith("{") else {}


class Handler:
    def __init__(self):
        self.count = 0
        self.received = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in refusals_at_rcpt:
            return refusals_at_rcpt[address]
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.received += 1
        if refuse_every > 0 and self.received % refuse_every == 0:
            to = envelope.rcpt_tos[0] if envelope.rcpt_tos else ""
            return refusal.replace("{to}", to).replace("{local}", to.split("@")[0])
        self.count += 1
        base = os.path.join(outdir, "message%d" % self.count)
        raw = envelope.original_content or envelope.content
        parsed = email.message_from_bytes(raw, policy=email.policy.default)
        attachments = [part for part in parsed.iter_attachments()]
        body = parsed.get_body(preferencelist=("plain",))
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None,
            "subject": str(parsed["subject"]),
            "date": parsed["date"] is not None,
            "message_id": parsed["message-id"] is not None,
            "mime_version": parsed["mime-version"],
            "body": body.get_content() if body is not None else None,
            "attachment_name": attachments[0].get_filename() if attachments else None,
            "attachment_type": attachments[0].get_content_type() if attachments else None,
            "header_names": list(parsed.keys()),
            "part_header_names": [list(part.keys()) for part in parsed.iter_parts()],
        }
        if attachments:
            with open(base + ".attachment", "wb") as out:
                out.write(attachments[0].get_payload(decode=True))
        with open(base + ".eml", "wb") as out:
            out.write(raw)
        with open(base + ".json.tmp", "w") as out:
            json.dump(summary, out)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted for delivery"


def authenticator(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
            and auth_data.password.decode() == password:
        return AuthResult(success=True, auth_data=auth_data)
    # handled=False lets the server answer the refusal itself; anything else leaves the client waiting.
    return AuthResult(success=False, handled=False)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
options = dict(hostname="127.0.0.1", port=free_port(), authenticator=authenticator, auth_require_tls=True,
               enable_SMTPUTF8=True)
if mode == "starttls":
    options.update(tls_context=context, require_starttls=True)
elif mode == "smtps":
    # The server cannot tell that a connection it wrapped itself is encrypted: it would not offer AUTH.
    options.update(ssl_context=context, auth_require_tls=False)
controller = Controller(Handler(), **options)
controller.start()
print(controller.port, flush=True)
sys.stdin.read()
controller.stop()
