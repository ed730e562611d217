// How the page test's browser starts, with stand-ins for Chromium written
// here: one whose sandbox cannot start runs with --no-sandbox; one that
// cannot start at all fails at once, with its own words; none is left
// running; and the arguments another program needs to start it.
// Usage: node cdp_test.mjs
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser, startArguments } from './cdp.mjs';

const work = mkdtempSync(join(tmpdir(), 'portrait-cdp-'));
after(() => rmSync(work, { recursive: true, force: true }));

// A stand-in: node running `body`, with `args` the arguments it was given;
// `answer()` answers every command on the DevTools pipe.
function standIn(name, body) {
  const path = join(work, name);
  writeFileSync(path, `#!${process.execPath}
const fs = require('node:fs');
const args = process.argv.slice(2);
function answer() {
  const input = fs.createReadStream(null, { fd: 3 });
  let buffer = '';
  input.on('data', (chunk) => {
    buffer += chunk;
    let end;
    while ((end = buffer.indexOf('\\0')) >= 0) {
      const { id, method } = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      fs.writeSync(4, JSON.stringify({ id, result: { product: 'stand-in' } }) + '\\0');
      if (method === 'Browser.close')
        process.exit(0);
    }
  });
}
${body}
`);
  chmodSync(path, 0o755);
  return path;
}

// Each test's bound: a start that hangs fails its test rather than the run.
const kTestMs = 10000;
const kSandboxMessage = 'No usable sandbox! (the stand-in)';

test('a browser whose sandbox cannot start runs without it',
  { timeout: kTestMs }, async () => {
  const path = standIn('no_sandbox', `
if (!args.includes('--no-sandbox')) {
  console.error(${JSON.stringify(kSandboxMessage)});
  process.exit(1);
}
answer();`);
  const browser = await Browser.launch(path);
  assert.equal((await browser.send('Browser.getVersion')).product, 'stand-in');
  await browser.close();
  assert.notEqual(browser.child.exitCode, null);
});

test('a browser that starts in its sandbox is not asked to leave it',
  { timeout: kTestMs }, async () => {
  const path = standIn('sandboxed', `
if (args.includes('--no-sandbox'))
  process.exit(9);
answer();`);
  const browser = await Browser.launch(path);
  assert.ok(!browser.child.spawnargs.includes('--no-sandbox'));
  await browser.close();
});

test('a browser that cannot start fails at once, in its own words',
  { timeout: kTestMs }, async () => {
  const path = standIn('broken', `
console.error('cannot open the display, said the stand-in');
process.exit(3);`);
  const started = Date.now();
  await assert.rejects(Browser.launch(path), (error) => {
    assert.match(error.message, /In its sandbox:\n.*status 3.*\n.*said the stand-in/);
    assert.match(error.message, /With --no-sandbox:\n.*status 3.*\n.*said the stand-in/);
    return true;
  });
  assert.ok(Date.now() - started < 5000);
});

test('a browser that is not there is named',
  { timeout: kTestMs }, async () => {
  await assert.rejects(Browser.launch(join(work, 'missing')),
    /missing cannot start[^]*ENOENT/);
});

test('a browser that never answers is stopped and said so',
  { timeout: kTestMs }, async () => {
  const pidFile = join(work, 'silent.pid');
  const path = standIn('silent', `
fs.writeFileSync(${JSON.stringify(pidFile)}, String(process.pid));
console.error('the stand-in says nothing on its pipe');
setInterval(() => {}, 1000);`);
  await assert.rejects(Browser.launch(path, 1000),
    /no answer on its pipe within 1 s; it said:\nthe stand-in says nothing/);
  const pid = Number(readFileSync(pidFile, 'utf8'));
  assert.throws(() => process.kill(pid, 0), { code: 'ESRCH' });
});

test('a browser that ends later says why to what waits on it',
  { timeout: kTestMs }, async () => {
  const path = standIn('dies', `
const input = fs.createReadStream(null, { fd: 3 });
input.once('data', (chunk) => {
  const { id } = JSON.parse(String(chunk).split('\\0')[0]);
  fs.writeSync(4, JSON.stringify({ id, result: {} }) + '\\0');
  input.once('data', () => {
    console.error('the stand-in fell over');
    process.exit(5);
  });
});`);
  const browser = await Browser.launch(path);
  await assert.rejects(browser.send('Target.createTarget'),
    /status 5\); it said:\nthe stand-in fell over/);
  // And so is whatever is sent after it.
  await assert.rejects(browser.send('Browser.getVersion'), /status 5/);
  await browser.close();
});

test('the arguments another program needs to start the browser are found',
  { timeout: kTestMs }, async () => {
  const unsandboxed = standIn('no_sandbox_again', `
if (!args.includes('--no-sandbox'))
  process.exit(1);
answer();`);
  const sandboxed = standIn('sandboxed_again', 'answer();');
  assert.deepEqual(await startArguments(unsandboxed), ['--no-sandbox']);
  assert.deepEqual(await startArguments(sandboxed), []);
});
