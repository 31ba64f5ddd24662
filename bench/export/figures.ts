// Printing the figures: each with its target, the ratio to the target and whether it is met.

export interface Figure {
  name: string;
  value: number;
  unit: string;
  // The largest value that meets the target, and how the target reads ("0.75 x sharp").
  limit?: number;
  target?: string;
  // What the target is relative to, shown as the value's ratio to it ("1.80 x sharp").
  versus?: { name: string; value: number };
  // Shown after the figure, e.g. the load average while it was measured.
  note?: string;
}

export interface Verdict {
  name: string;
  met: boolean;
}

const format = (value: number) =>
  !Number.isFinite(value) ? String(value) : Math.abs(value) >= 100 ? value.toFixed(0) : value.toFixed(Math.abs(value) >= 10 ? 1 : 2);

function describe(figure: Figure): { text: string; verdict?: Verdict } {
  const head = `  ${figure.name.padEnd(60)} ${`${format(figure.value)} ${figure.unit}`.padEnd(13)}`;
  const parts: string[] = [];
  if (figure.versus) parts.push(`${(figure.value / figure.versus.value).toFixed(2)} x ${figure.versus.name}`);
  let verdict: Verdict | undefined;
  if (figure.limit !== undefined && !Number.isFinite(figure.limit)) {
    parts.push(`target ${figure.target}: not judged (its reference was left out)`);
  } else if (figure.limit !== undefined) {
    const met = figure.value <= figure.limit;
    verdict = { name: figure.name.trim(), met };
    const ratio = (figure.value / figure.limit).toFixed(2);
    parts.push(`target ${figure.target} (<= ${format(figure.limit)} ${figure.unit}): ${ratio} x target, ${met ? 'met' : 'MISSED'}`);
  }
  const note = figure.note ? ` [${figure.note}]` : '';
  return { text: `${head} ${parts.join('; ')}${note}`.trimEnd(), verdict };
}

// Prints a titled group of figures; gives the verdicts of those that have a target.
export function printFigures(title: string, figures: Figure[]): Verdict[] {
  console.log(`\n${title}`);
  const verdicts: Verdict[] = [];
  for (const figure of figures) {
    const { text, verdict } = describe(figure);
    console.log(text);
    if (verdict) verdicts.push(verdict);
  }
  return verdicts;
}

export function printVerdicts(verdicts: Verdict[]): void {
  const missed = verdicts.filter((verdict) => !verdict.met);
  if (verdicts.length === 0) {
    console.log('\nno target judged');
  } else if (missed.length === 0) {
    console.log(`\nevery target met (${verdicts.length})`);
  } else {
    console.log(`\n${missed.length} of ${verdicts.length} targets MISSED:`);
    for (const verdict of missed) console.log(`  ${verdict.name}`);
  }
}

export const mean = (values: number[]) => values.reduce((sum, value) => sum + value, 0) / values.length;
export const max = (values: number[]) => Math.max(...values);
export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
export const sum = (values: number[]) => values.reduce((total, value) => total + value, 0);

// Figures gathered as the run goes, printed at its end in the order of the targets.
export class Summary {
  private readonly sections: Array<{ order: number; title: string; figures: Figure[] }> = [];

  add(order: number, title: string, figures: Figure[]): void {
    this.sections.push({ order, title, figures });
  }

  print(): Verdict[] {
    const sections = [...this.sections].sort((a, b) => a.order - b.order);
    return sections.flatMap(({ title, figures }) => printFigures(title, figures));
  }
}
