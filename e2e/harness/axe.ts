// axe-core's accessibility rules, run inside the real web view on the page as it stands.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { WebDriver } from 'selenium-webdriver';

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

export interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  targets: string[];
}

// The violations that axe finds in the whole document (axe is put into the page once per load).
export async function axeViolations(driver: WebDriver): Promise<AxeViolation[]> {
  if (!(await driver.executeScript('return typeof window.axe === "object"'))) await driver.executeScript(AXE_SOURCE);
  const result = await driver.executeAsyncScript<AxeViolation[] | { error: string }>(`
    const done = arguments[arguments.length - 1];
    axe.run(document, { resultTypes: ['violations'] }).then(
      (results) => done(results.violations.map((violation) => ({
        id: violation.id,
        impact: violation.impact,
        help: violation.help,
        targets: violation.nodes.map((node) => node.target.join(' ')),
      }))),
      (error) => done({ error: String(error) }));`);
  if (!Array.isArray(result)) throw new Error(`axe failed: ${result.error}`);
  return result;
}

// Those of impact "serious" or "critical".
export async function seriousViolations(driver: WebDriver): Promise<AxeViolation[]> {
  return (await axeViolations(driver)).filter((violation) => violation.impact === 'serious' || violation.impact === 'critical');
}
