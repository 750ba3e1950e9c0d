"""What a screen reader reads of velmarl, through the desktop's accessibility bus.

  accessibility_probe.py tree            the window's tree, one object a line
  accessibility_probe.py events SECONDS  the events of the calendars' cells,
                                         one a line, for SECONDS after "ready"

Each line: depth-indented role, "name", [states]. Only the states a reader
speaks of are listed."""
import sys

import pyatspi
from gi.repository import GLib

STATES = ('focused', 'selected', 'checkable', 'checked', 'editable', 'read only', 'multi line')


def find_app(name, seconds=60):
    deadline = GLib.get_monotonic_time() + seconds * 1000000
    while GLib.get_monotonic_time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        GLib.usleep(100000)
    sys.exit('no application %r on the accessibility bus' % name)


def line(obj, depth):
    states = [pyatspi.stateToString(s) for s in obj.getState().getStates()]
    kept = ','.join(s for s in states if s in STATES)
    return '%s%s "%s" [%s]' % ('  ' * depth, obj.getRoleName(), obj.name or '', kept)


def walk(obj, depth=0):
    print(line(obj, depth))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)


def events(seconds):
    def heard(event):
        source = event.source
        if source is None or source.getRoleName() != 'table cell':
            return
        print('%s %d "%s"' % (event.type, event.detail1, source.name), flush=True)

    pyatspi.Registry.registerEventListener(
        heard, 'object:state-changed:selected', 'object:state-changed:focused', 'focus:')
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print('ready', flush=True)
    pyatspi.Registry.start()


if __name__ == '__main__':
    find_app('velmarl')
    if sys.argv[1] == 'tree':
        walk(find_app('velmarl'))
    else:
        events(float(sys.argv[2]))
