#!/usr/bin/python3
"""A GTK window that can be dragged from, offering what a file manager or an editor offers.

    drag-source.py TITLE uris URI...   offers the URIs as text/uri-list (a file manager's drag)
    drag-source.py TITLE text TEXT     offers the text as text/plain (an editor's drag)

The whole window is the drag handle. One line on standard output per event, for the test to
wait on: "ready" once the window is shown, "begin" when a drag starts, "data <target>" when the
drop target asks for the data, "action <copy|move|link|none>" whenever the target changes the
action it would take (GTK shows the matching cursor), and "end <action>" or "failed <reason>"
when the drag is over.
"""
import sys

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('Gtk', '3.0')
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

URIS, TEXT = 0, 1
OFFERS = {
    'uris': [Gtk.TargetEntry.new('text/uri-list', 0, URIS)],
    'text': [Gtk.TargetEntry.new('text/plain', 0, TEXT), Gtk.TargetEntry.new('UTF8_STRING', 0, TEXT)],
}
ACTIONS = Gdk.DragAction.COPY | Gdk.DragAction.MOVE | Gdk.DragAction.LINK


def say(*words):
    print(*words, flush=True)


def action_name(action):
    for flag, name in ((Gdk.DragAction.COPY, 'copy'), (Gdk.DragAction.MOVE, 'move'), (Gdk.DragAction.LINK, 'link')):
        if action & flag:
            return name
    return 'none'


def main(title, kind, payload):
    window = Gtk.Window(title=title)
    window.set_default_size(240, 160)
    handle = Gtk.EventBox()
    handle.add(Gtk.Label(label='drag from here'))
    window.add(handle)
    handle.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, OFFERS[kind], ACTIONS)

    def give_data(_widget, _context, selection, info, _time):
        if info == URIS:
            selection.set_uris(payload)
        else:
            selection.set_text(' '.join(payload), -1)
        say('data', selection.get_target().name())

    def began(_widget, context):
        say('begin')
        context.connect('action-changed', lambda _context, action: say('action', action_name(action)))

    handle.connect('drag-begin', began)
    handle.connect('drag-data-get', give_data)
    handle.connect('drag-end', lambda _widget, context: say('end', action_name(context.get_selected_action())))
    handle.connect('drag-failed', lambda _widget, _context, result: say('failed', result.value_nick) or False)
    window.connect('destroy', Gtk.main_quit)
    window.connect('map-event', lambda *_: GLib.idle_add(lambda: say('ready')) and False)
    window.show_all()
    Gtk.main()


if __name__ == '__main__':
    if len(sys.argv) < 4 or sys.argv[2] not in OFFERS:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
