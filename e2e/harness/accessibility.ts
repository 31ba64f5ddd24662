// The page as assistive technology sees it: the web view's accessibility tree read over AT-SPI,
// the interface that screen readers such as Orca use. The app must run on a session bus of its
// own with the accessibility bridge on (see `accessibilityEnv`).
import type { Sandbox } from './app.js';
import { run, runOk } from './processes.js';

export interface AccessibleNode {
  role: string;
  name: string;
  // Among focused, checked, expanded, modal, enabled, showing.
  states: string[];
  // The current value of a slider.
  value?: number;
  // The text of an entry.
  text?: string;
  children: AccessibleNode[];
}

// Starts a D-Bus session bus for the sandbox (its AT-SPI bus is started on demand through it)
// and gives the environment in which the app and the readers below use it.
export async function accessibilityEnv(sandbox: Sandbox): Promise<NodeJS.ProcessEnv> {
  const out = await runOk('dbus-daemon', ['--session', '--fork', '--print-address=1'], sandbox.env);
  const address = out.trim().split('\n')[0];
  const env: NodeJS.ProcessEnv = { ...sandbox.env, DBUS_SESSION_BUS_ADDRESS: address };
  delete env.NO_AT_BRIDGE;
  return env;
}

const READ_DOCUMENT = `
import gi, json, sys
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi

STATES = ['focused', 'checked', 'expanded', 'modal', 'enabled', 'showing']

def describe(node):
    states = node.get_state_set()
    found = {
        'role': node.get_role_name(),
        'name': node.get_name() or '',
        'states': [s for s in STATES if states.contains(getattr(Atspi.StateType, s.upper()))],
        'children': [],
    }
    value = node.get_value_iface()
    if value is not None:
        found['value'] = value.get_current_value()
    if found['role'] in ('entry', 'spin button', 'password text'):
        text = node.get_text_iface()
        if text is not None:
            found['text'] = text.get_text(0, text.get_character_count())
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            found['children'].append(describe(child))
    return found

def find_document(node, depth=0):
    if node is None or depth > 12:
        return None
    if node.get_role_name() == 'document web':
        return node
    for index in range(node.get_child_count()):
        found = find_document(node.get_child_at_index(index), depth + 1)
        if found is not None:
            return found
    return None

desktop = Atspi.get_desktop(0)
for index in range(desktop.get_child_count()):
    # An application that has quit can stay listed for a moment; it answers with an error.
    try:
        app = desktop.get_child_at_index(index)
        if app is None or app.get_name() != sys.argv[1]:
            continue
        document = find_document(app)
    except Exception:
        continue
    if document is not None:
        print(json.dumps(describe(document)))
        sys.exit(0)
print('null')
`;

// The page's document in the accessibility tree of the app `appName`, or null before it shows.
export async function accessibleDocument(env: NodeJS.ProcessEnv, appName: string): Promise<AccessibleNode | null> {
  const result = await run('/usr/bin/python3', ['-c', READ_DOCUMENT, appName], env, 30_000);
  if (result.code !== 0) throw new Error(`reading the accessibility tree failed: ${result.stderr}`);
  return JSON.parse(result.stdout) as AccessibleNode | null;
}

export function findNodes(root: AccessibleNode, accept: (node: AccessibleNode) => boolean): AccessibleNode[] {
  const found: AccessibleNode[] = [];
  const visit = (node: AccessibleNode) => {
    if (accept(node)) found.push(node);
    node.children.forEach(visit);
  };
  visit(root);
  return found;
}

// The element with the keyboard focus (the document, which holds it, reports the focused state
// too: the deepest node that does is the one).
export function focusedNode(root: AccessibleNode): AccessibleNode | undefined {
  return findNodes(root, (node) => node.states.includes('focused')).at(-1);
}
