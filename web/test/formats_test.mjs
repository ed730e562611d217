// The page's worker in headless Chromium against the command, for the
// images whose decoding the browser and the command's libraries could part
// on: a CMYK JPEG (cmyk.jpg, a photograph stored as Adobe's writers store
// CMYK, inverted) forges the command's bytes, read for its tones, where a
// level's rounding changes the picture.
// Usage: node formats_test.mjs SITE ROOT PORTRAIT_FORGE
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { defaultShape, drawingNames } from './load.mjs';
import { openSession } from './session.mjs';

const [site, root, forge] = process.argv.slice(2);

// The site served and a tab on a page of its origin, where its worker can
// start; a browser that cannot start fails the test at once.
const session = await openSession(site, 120);
after(() => session.close());
await session.open('portrait.c');

// What the page's worker answers to a forge of `drawings` ([{name, bytes}]
// x 3) with the shape options `shape`.
async function forgeInWorker(drawings, shape) {
  const request = {
    id: 1, op: 'forge', file: 'portrait.c',
    source: readFileSync(join(root, 'source/portrait.c'), 'latin1'),
    drawings: drawings.map(({ name, bytes }) => ({ name, bytes: [...bytes] })),
    shape: { ...defaultShape, ...shape }, targets: '', targetsName: '', rows: 0, width: 0,
  };
  return session.evaluate(`new Promise((done, fail) => {
      const request = ${JSON.stringify(request)};
      for (const d of request.drawings) d.bytes = new Uint8Array(d.bytes);
      const worker = new Worker('worker.js', { type: 'module' });
      worker.onerror = (e) => fail(new Error(e.message));
      worker.onmessage = (e) => {
        worker.terminate();
        if (e.data.engineFault)
          fail(new Error(e.data.engineFault));
        done(e.data.result);
      };
      worker.postMessage(request);
    })`);
}

test('a CMYK JPEG forges the command\'s bytes', async () => {
  const cmyk = new URL('cmyk.jpg', import.meta.url).pathname;
  for (const [background, options] of [['dark', []], ['light', ['--background', 'light']]]) {
    const drawings = [
      { name: 'cmyk.jpg', bytes: readFileSync(cmyk) },
      ...drawingNames.slice(1).map((n) => ({ name: `pictures/${n}`, bytes: readFileSync(join(root, 'pictures', n)) })),
    ];
    const forged = await forgeInWorker(drawings, { background });
    assert.equal(forged.message, '', background);
    assert.equal(forged.pictures[0].readAs, 'tone');
    const command = execFileSync(forge, ['forge', '--source', 'source/portrait.c',
      '--c', cmyk, ...options, '--stdout', '-q'], { cwd: root, encoding: 'latin1' });
    assert.ok(forged.source === command, `on ${background}: another source than the command's`);
  }
});
