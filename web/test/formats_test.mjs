// The page's worker in headless Chromium against the command, for the
// images whose decoding the browser and the command's libraries could part
// on: a CMYK JPEG (cmyk.jpg, a photograph stored as Adobe's writers store
// CMYK, inverted) forges the command's bytes, read for its tones, where a
// level's rounding changes the picture.
// Usage: node formats_test.mjs SITE ROOT PORTRAIT_FORGE
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, findChromium } from './cdp.mjs';
import { defaultShape, drawingNames } from './load.mjs';

const [site, root, forge] = process.argv.slice(2);
const chromium = findChromium();
assert.ok(chromium, 'no Chromium on PATH: the page\'s decoding cannot be tried');

const kSeconds = 120;  // the server's lifetime
const server = spawn(process.execPath,
  [new URL('serve.mjs', import.meta.url).pathname, site, String(kSeconds)],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve, reject) => {
  server.stdout.once('data', (line) => resolve(Number(String(line).trim())));
  server.once('exit', () => reject(new Error('the server did not start')));
});
// A browser that cannot start fails the test at once, the server stopped.
const browser = await Browser.launch(chromium).catch((error) => {
  server.kill();
  throw error;
});
after(async () => {
  await browser.close();
  server.kill();
});

// A page of the site's origin, where its worker can start.
const { targetId } = await browser.send('Target.createTarget',
  { url: `http://127.0.0.1:${port}/portrait.c` });
const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
await browser.send('Runtime.enable', {}, sessionId);
for (let loaded = ''; !loaded.startsWith('http');) {
  await new Promise((done) => setTimeout(done, 50));
  const { result } = await browser.send('Runtime.evaluate',
    { expression: 'document.readyState === "complete" ? location.origin : ""', returnByValue: true }, sessionId);
  loaded = result.value ?? '';
}

// What the page's worker answers to a forge of `drawings` ([{name, bytes}]
// x 3) with the shape options `shape`.
async function forgeInWorker(drawings, shape) {
  const request = {
    id: 1, op: 'forge', file: 'portrait.c',
    source: readFileSync(join(root, 'source/portrait.c'), 'latin1'),
    drawings: drawings.map(({ name, bytes }) => ({ name, bytes: [...bytes] })),
    shape: { ...defaultShape, ...shape }, targets: '', targetsName: '', rows: 0, width: 0,
  };
  const { result, exceptionDetails } = await browser.send('Runtime.evaluate', {
    expression: `new Promise((done, fail) => {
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
    })`,
    awaitPromise: true, returnByValue: true,
  }, sessionId);
  if (exceptionDetails)
    throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
  return result.value;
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
