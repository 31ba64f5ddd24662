// Printing the figures: each with its target, the ratio to the target and whether it is met.

export interface Figure {
  name: string;
  value: number;
  unit: string;
  // The largest value that meets the target, and how the target reads.
  limit?: number;
  target?: string;
}

const format = (value: number) => (Math.abs(value) >= 100 ? value.toFixed(0) : value.toFixed(value >= 10 ? 1 : 3));

export function printFigures(title: string, figures: Figure[]): number {
  console.log(`\n${title}`);
  let misses = 0;
  for (const figure of figures) {
    const value = `${format(figure.value)} ${figure.unit}`.padEnd(14);
    let line = `  ${figure.name.padEnd(52)} ${value}`;
    if (figure.limit !== undefined && Number.isNaN(figure.limit)) {
      line += ` target ${figure.target}: not judged (reference tools left out)`;
    } else if (figure.limit !== undefined) {
      const met = figure.value <= figure.limit;
      if (!met) misses += 1;
      const ratio = figure.value / figure.limit;
      line += ` target ${figure.target} (<= ${format(figure.limit)} ${figure.unit}): ${ratio.toFixed(2)} x target, ${met ? 'met' : 'MISSED'}`;
    }
    console.log(line);
  }
  return misses;
}

export const mean = (values: number[]) => values.reduce((sum, value) => sum + value, 0) / values.length;
export const max = (values: number[]) => Math.max(...values);
