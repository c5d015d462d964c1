"""Prints one stored message as JSON, decoded by Python's own e-mail parser, so the
tests check the rendering against an independent reader."""

import json
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as f:
    message = BytesParser(policy=policy.default).parse(f)

body = message.get_body(preferencelist=("plain",))
out = {
    "subject": str(message["subject"]),
    "from": str(message["from"]),
    "to": [a.addr_spec for a in message["to"].addresses],
    "cc": [a.addr_spec for a in message["cc"].addresses] if message["cc"] else [],
    "date": str(message["date"]),
    "message_id": str(message["message-id"]),
    "body": body.get_content() if body else None,
    "attachments": [
        {"name": part.get_filename(), "bytes": len(part.get_content())}
        for part in message.iter_attachments()
    ],
    "defects": [type(d).__name__ for d in message.defects],
    "headers": list(message.keys()),
}
json.dump(out, sys.stdout)
