// The layering of the page's sources: every folder of src is a wing whose README.md says, on a
// line "May import: ...", which other wings its files may import (folders relative to src, or
// "nothing"). The check reads every import and export-from of every file, maps both ends to
// their wings and reports each arrow that its wing's README does not allow, each file of a folder
// without such a line, each relative import that leads to no file, and each cycle of wings.
import { readdirSync, readFileSync } from 'node:fs';
import { posix } from 'node:path';

// Files by path relative to src ("lib/store/appState.ts"): the text of code and READMEs, an
// empty text for other files (which may be imported, but import nothing).
export type SourceTree = Map<string, string>;

const CODE = /\.(ts|mts|js)$/;
const ALLOWS = /^May import:\s*(.+?)\.?\s*$/m;

export function readSourceTree(root: string): SourceTree {
  const tree: SourceTree = new Map();
  for (const entry of readdirSync(root, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const path = posix.relative(root, posix.join(entry.parentPath, entry.name));
    const read = CODE.test(path) || posix.basename(path) === 'README.md';
    tree.set(path, read ? readFileSync(posix.join(root, path), 'utf8') : '');
  }
  return tree;
}

function wingOf(path: string): string {
  return posix.dirname(path);
}

// The wings that each wing may import, from the READMEs.
export function wingRules(tree: SourceTree): Map<string, Set<string>> {
  const rules = new Map<string, Set<string>>();
  for (const [path, text] of tree) {
    if (posix.basename(path) !== 'README.md') continue;
    const allows = ALLOWS.exec(text);
    if (!allows) continue;
    const wings = allows[1] === 'nothing' ? [] : allows[1].split(',').map((wing) => wing.trim());
    rules.set(wingOf(path), new Set(wings));
  }
  return rules;
}

function withoutComments(source: string): string {
  return source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:'"])\/\/.*$/gm, '$1');
}

// Every module specifier of `source`: static imports and export-froms, side-effect imports and
// dynamic imports (also `typeof import(...)`).
export function specifiers(source: string): string[] {
  const code = withoutComments(source);
  const found: string[] = [];
  for (const pattern of [/\bfrom\s*['"]([^'"]+)['"]/g, /\bimport\s*['"]([^'"]+)['"]/g, /\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g]) {
    for (const match of code.matchAll(pattern)) found.push(match[1]);
  }
  return found;
}

// The file that a relative specifier names, relative to src (outside src it starts with "..").
function resolveSpecifier(tree: SourceTree, from: string, specifier: string): string | null {
  const target = posix.normalize(posix.join(posix.dirname(from), specifier.split('?')[0]));
  if (target.startsWith('..')) return target;
  const candidates = [target, `${target}.ts`, target.replace(/\.js$/, '.ts'), `${target}/index.ts`];
  return candidates.find((candidate) => tree.has(candidate)) ?? null;
}

// Arrows between different wings: wing -> wing -> one file and specifier that draws it.
function wingArrows(tree: SourceTree, problems: string[]): Map<string, Map<string, string>> {
  const arrows = new Map<string, Map<string, string>>();
  for (const [path, source] of tree) {
    if (!CODE.test(path)) continue;
    for (const specifier of specifiers(source)) {
      if (!specifier.startsWith('.')) continue;
      const target = resolveSpecifier(tree, path, specifier);
      if (!target) {
        problems.push(`${path}: '${specifier}' names no file`);
        continue;
      }
      const from = wingOf(path);
      const to = wingOf(target);
      if (from === to) continue;
      if (!arrows.has(from)) arrows.set(from, new Map());
      arrows.get(from)!.set(to, `${path} imports '${specifier}'`);
    }
  }
  return arrows;
}

// The cycles of the wing graph, each once, as "a -> b -> a".
function cycles(arrows: Map<string, Map<string, string>>): string[] {
  const found = new Set<string>();
  const visit = (wing: string, path: string[]): void => {
    const at = path.indexOf(wing);
    if (at >= 0) {
      const cycle = path.slice(at);
      const start = cycle.indexOf([...cycle].sort()[0]);
      const rotated = [...cycle.slice(start), ...cycle.slice(0, start)];
      found.add([...rotated, rotated[0]].join(' -> '));
      return;
    }
    for (const next of arrows.get(wing)?.keys() ?? []) visit(next, [...path, wing]);
  };
  for (const wing of arrows.keys()) visit(wing, []);
  return [...found].sort();
}

// Every breach of the layering; empty when the tree keeps it.
export function layeringProblems(tree: SourceTree): string[] {
  const rules = wingRules(tree);
  const problems: string[] = [];
  const codeWings = new Set([...tree.keys()].filter((path) => CODE.test(path)).map(wingOf));
  for (const wing of [...codeWings].sort()) {
    if (!rules.has(wing)) problems.push(`${wing}: no README.md with a "May import:" line`);
  }
  const arrows = wingArrows(tree, problems);
  for (const [from, targets] of arrows) {
    for (const [to, where] of targets) {
      if (rules.has(from) && !rules.get(from)!.has(to)) problems.push(`${where}: ${from} may not import ${to}`);
    }
  }
  for (const cycle of cycles(arrows)) problems.push(`wings in a cycle: ${cycle}`);
  return problems;
}
