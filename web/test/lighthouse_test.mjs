// The page under Lighthouse, as a phone and as a desktop: accessibility
// 100 and best practices at least 95. Fails without Chromium or
// Lighthouse.
// Usage: node lighthouse_test.mjs SITE LIGHTHOUSE_CLI
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { findChromium, startArguments } from './cdp.mjs';

const [site, cli] = process.argv.slice(2);
const chromium = findChromium();
const work = mkdtempSync(join(tmpdir(), 'portrait-lighthouse-'));

test('Lighthouse scores the page', { timeout: 280000 }, async (t) => {
  assert.ok(chromium, 'no Chromium on PATH: the page cannot be tested');
  // Started here as the page's other tests start it, or failed as they fail.
  const flags = ['--headless=new', '--disable-gpu',
    ...await startArguments(chromium)].join(' ');
  const server = spawn(process.execPath,
    [new URL('serve.mjs', import.meta.url).pathname, site, '270'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => resolve(Number(String(line).trim())));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  try {
    for (const form of ['mobile', 'desktop']) {
      await t.test(form, () => {
        const out = join(work, `${form}.json`);
        const run = spawnSync(process.execPath, [cli, `http://127.0.0.1:${port}/`,
          ...(form === 'desktop' ? ['--preset=desktop'] : []),
          `--chrome-flags=${flags}`,
          '--only-categories=accessibility,best-practices',
          '--output=json', `--output-path=${out}`, '--quiet'],
        { env: { ...process.env, CHROME_PATH: chromium }, encoding: 'utf8', timeout: 120000 });
        assert.equal(run.status, 0, run.stderr);
        const report = JSON.parse(readFileSync(out, 'utf8'));
        const failing = Object.values(report.audits)
          .filter((a) => a.score !== null && a.score < 1 && ['binary', 'numeric'].includes(a.scoreDisplayMode))
          .map((a) => a.id).join(', ');
        assert.equal(report.categories.accessibility.score, 1, `accessibility: ${failing}`);
        assert.ok(report.categories['best-practices'].score >= 0.95, `best practices: ${failing}`);
      });
    }
  } finally {
    server.kill();
    rmSync(work, { recursive: true, force: true });
  }
});
