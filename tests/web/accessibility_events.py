"""What a screen reader is told of the page's live region, as it is told.

Listens on the desktop's accessibility bus (AT-SPI) for text inserted into
any live region, in any application, and prints each insertion as one line
of JSON, {"text": ..., "attributes": {...}}, with the object attributes of
where it went (container-live and container-atomic among them: how a
screen reader is to say it), in the order the bus delivers them: the order
in which a screen reader such as Orca receives them and speaks them. Prints
{"ready": true} once it listens. Runs until it is killed.

Needs Debian's python3-gi and gir1.2-atspi-2.0, and an accessibility bus in
the session (at-spi2-core starts one when asked).
"""

import json

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402  (needs the version set first)

# The character that stands for a child object inside its parent's text.
EMBEDDED_OBJECT = "\ufffc"


def on_text_inserted(event):
    try:
        attributes = event.source.get_attributes() or {}
    except GLib.Error:
        return  # gone before we asked
    if "container-live" not in attributes:
        return
    text = (event.any_data or "").replace(EMBEDDED_OBJECT, "")
    if text:
        print(json.dumps({"text": text, "attributes": attributes}), flush=True)


listener = Atspi.EventListener.new(on_text_inserted)
listener.register("object:text-changed:insert")
print(json.dumps({"ready": True}), flush=True)
Atspi.event_main()
