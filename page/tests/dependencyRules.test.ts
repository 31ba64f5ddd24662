// @vitest-environment node
// The page keeps the layering that the wings' READMEs state, and the check finds every breach.
import { describe, expect, it } from 'vitest';
import { layeringProblems, readSourceTree, specifiers, type SourceTree } from './dependencyRules';

const rules = (allowed: string) => `# A wing\n\nMay import: ${allowed}.\n`;

// A small tree: ui over framing over codecs.
function fixture(extra: Record<string, string> = {}): SourceTree {
  return new Map(
    Object.entries({
      'ui/README.md': rules('lib/framing, lib/codecs'),
      'ui/view.ts': "import { frame } from '../lib/framing/frame';\n",
      'lib/framing/README.md': rules('lib/codecs'),
      'lib/framing/frame.ts': "import type { Pixels } from '../codecs/pixels';\nexport const frame = 1;\n",
      'lib/codecs/README.md': rules('nothing'),
      'lib/codecs/pixels.ts': 'export type Pixels = Uint8Array;\n',
      ...extra,
    }),
  );
}

describe('the layering check', () => {
  it('finds nothing to report in the page', () => {
    expect(layeringProblems(readSourceTree('src'))).toEqual([]);
  });

  it.each([
    ['a tree that keeps its rules', {}, []],
    [
      'an import against the arrows',
      { 'lib/codecs/back.ts': "export { frame } from '../framing/frame';\n" },
      [
        "lib/codecs/back.ts imports '../framing/frame': lib/codecs may not import lib/framing",
        'wings in a cycle: lib/codecs -> lib/framing -> lib/codecs',
      ],
    ],
    [
      'a dynamic import against the arrows, across lines',
      { 'lib/framing/late.ts': "const view = await import(\n  '../../ui/view'\n);\n" },
      ["lib/framing/late.ts imports '../../ui/view': lib/framing may not import ui", 'wings in a cycle: lib/framing -> ui -> lib/framing'],
    ],
    [
      'a folder without rules',
      { 'lib/loose/thing.ts': "import '../codecs/pixels';\n" },
      ['lib/loose: no README.md with a "May import:" line'],
    ],
    ['an import of no file', { 'ui/typo.ts': "import { x } from './nowhere';\n" }, ["ui/typo.ts: './nowhere' names no file"]],
    [
      'wings in a cycle that their rules allow',
      { 'lib/codecs/README.md': rules('lib/framing'), 'lib/codecs/back.ts': "import { frame } from '../framing/frame';\n" },
      ['wings in a cycle: lib/codecs -> lib/framing -> lib/codecs'],
    ],
  ])('reports %s', (_, extra, expected) => {
    expect(layeringProblems(fixture(extra))).toEqual(expected);
  });

  it('reads every kind of specifier and none in comments', () => {
    const source = [
      "import a from './a';",
      "import type { B } from './b';",
      "import './c.css';",
      "export * from './d';",
      "export { e } from './e';",
      "type F = typeof import('./f');",
      "const G = import('./g?worker&inline');",
      "// import h from './h';",
      "/* export * from './i'; */",
      "const url = 'ipc://localhost/x';",
    ].join('\n');
    expect(specifiers(source).sort()).toEqual(['./a', './b', './c.css', './d', './e', './f', './g?worker&inline']);
  });
});
