// The web page's speed and size, measured (never asserted): the module's
// forge in node and in headless Chromium beside the native forge in one
// process (forge_bench), the time to the first pictures after a load from
// 127.0.0.1 (the site served precompressed, as web/test/serve.mjs serves
// it), a 4000 x 3000 JPEG from upload to pictures, and the bytes served, as
// they are and gzipped or in Brotli (web/compress.mjs, which writes them).
//   node bench/web.mjs [SITE [FORGE_BENCH [RUNS]]]
//     SITE: the built site, default build-web/site
//     FORGE_BENCH: the native benchmark, default build/bench/forge_bench
//     RUNS: runs of each timing, default 15 (the median is printed); the
//       forge alone is timed in rounds of RUNS forges (the browser's clock
//       is coarser than one) for half a second, as the native benchmark
//       runs: the steady time (the median of the last five rounds) and the
//       first round's, as a module just loaded forges
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, findChromium } from '../web/test/cdp.mjs';
import { loadModule, stockRequest } from '../web/test/load.mjs';
import { compressSite, sizeTable } from '../web/compress.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const [site = join(root, 'build-web/site'),
  forgeBench = join(root, 'build/bench/forge_bench'), runsText = '15'] = process.argv.slice(2);
const runs = Number(runsText);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(x < 10 ? 2 : 1)} ms`;

// The cases, as forge_bench names them, and their requests.
const cases = [
  { name: 'BM_Forge', what: 'tuned masks to pictures/targets.json',
    request: () => stockRequest(root, true, 'tuned/') },
  { name: 'BM_ForgeDrawings', what: 'the checked-in drawings, no targets',
    request: () => stockRequest(root, false) },
];

console.log('## Size (bytes served: as they are, gzip -9, Brotli 11)');
console.log(sizeTable(compressSite(site)));

console.log('\n## Forge in one process (median)');
const native = {};
try {
  const report = JSON.parse(execFileSync(forgeBench, ['--benchmark_filter=^BM_Forge',
    '--benchmark_format=json', '--benchmark_min_time=0.5'], { encoding: 'utf8' }));
  for (const b of report.benchmarks)
    native[b.name] = b.real_time;  // in ms, the benchmarks' unit
} catch (error) {
  console.log(`(no native figures: ${error.message.split('\n')[0]})`);
}
const portrait = await loadModule(site);
const inNode = {};
for (const c of cases)
  inNode[c.name] = portrait.benchForge(c.request(), runs);

// Chromium: the module in the page, the first pictures, a large JPEG.
const chromium = findChromium();
if (!chromium) {
  console.log('(no Chromium: the browser figures are left out)');
  process.exit(0);
}
const server = spawn(process.execPath, [join(root, 'web/test/serve.mjs'), site, '300'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((done) => server.stdout.once('data', (l) => done(Number(String(l)))));
const url = `http://127.0.0.1:${port}/`;
const browser = await Browser.launch(chromium);
const work = mkdtempSync(join(tmpdir(), 'portrait-bench-'));
try {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params = {}) => browser.send(method, params, sessionId);
  const evaluate = async (expression) => {
    const { result, exceptionDetails } = await send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails)
      throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    return result.value;
  };
  const untilReady = async () => {
    while (await evaluate('document.body?.dataset.state') !== 'ready')
      await new Promise((done) => setTimeout(done, 10));
  };
  await send('Page.enable');
  await send('Network.enable');

  // First pictures: from the start of the navigation to the first mark
  // the page sets as it shows pictures, the cache off and on.
  const firstPictures = {};
  for (const cache of [false, true]) {
    await send('Network.setCacheDisabled', { cacheDisabled: !cache });
    const times = [];
    for (let i = 0; i < runs; ++i) {
      await send('Page.navigate', { url });
      await untilReady();
      times.push(await evaluate("performance.getEntriesByName('portrait-ready')[0].startTime"));
    }
    firstPictures[cache ? 'cached' : 'uncached'] = times;
  }

  // The module on the page's own thread, on the same requests as above.
  const inBrowser = {};
  for (const c of cases) {
    const request = c.request();
    const given = JSON.stringify({ ...request,
      drawings: request.drawings.map(({ name, mask }) => ({ name, mask: [...mask] })) });
    inBrowser[c.name] = await evaluate(`(async () => {
      if (!self.PortraitModule) {
        const script = document.createElement('script');
        script.src = 'portrait.js';
        await new Promise((done) => { script.onload = done; document.head.append(script); });
      }
      self.benchModule ??= await PortraitModule();
      const request = ${given};
      request.drawings = request.drawings.map(({ name, mask }) => ({ name, mask: new Uint8Array(mask) }));
      const forge = benchModule.benchForge(request, ${runs});
      // The whole of a request as the worker makes it: the drawings read,
      // the forge, the check, the figures and the tints.
      const times = [];
      for (let i = 0; i < ${runs}; ++i) {
        const start = performance.now();
        benchModule.forge(request);
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return { forge, whole: times[Math.floor(times.length / 2)] };
    })()`);
  }

  console.log(`${'the forge alone, steady (first round)'.padEnd(40)} ${'native'.padStart(9)} ` +
    `${'node'.padStart(18)} ${'Chromium'.padStart(18)} ${'ratio'.padStart(6)}   whole request`);
  const both = (t) => `${ms(t.steady)} (${ms(t.first)})`;
  for (const c of cases) {
    const n = native[c.name];
    const b = inBrowser[c.name];
    console.log(`${c.what.padEnd(40)} ${(n ? ms(n) : '-').padStart(9)} ` +
      `${both(inNode[c.name]).padStart(18)} ${both(b.forge).padStart(18)} ` +
      `${(n ? (b.forge.steady / n).toFixed(2) : '-').padStart(6)}   ${ms(b.whole)}`);
  }

  console.log('\n## First pictures after a load from 127.0.0.1 (median, slowest)');
  for (const [how, times] of Object.entries(firstPictures))
    console.log(`${how.padEnd(9)} ${ms(median(times))}, ${ms(Math.max(...times))}`);

  // A 4000 x 3000 JPEG, made in the page, from upload to pictures.
  await send('Network.setCacheDisabled', { cacheDisabled: false });
  await send('Page.navigate', { url });
  await untilReady();
  const photo = Buffer.from(await evaluate(`(async () => {
    const canvas = new OffscreenCanvas(4000, 3000);
    const g = canvas.getContext('2d');
    const sky = g.createLinearGradient(0, 0, 0, 3000);
    sky.addColorStop(0, '#dde'); sky.addColorStop(1, '#bbc');
    g.fillStyle = sky; g.fillRect(0, 0, 4000, 3000);
    g.fillStyle = '#333'; g.beginPath(); g.ellipse(2000, 1600, 1300, 1000, 0.3, 0, 7); g.fill();
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
    let s = '';
    for (const b of new Uint8Array(await blob.arrayBuffer())) s += String.fromCharCode(b);
    return btoa(s);
  })()`), 'base64');
  writeFileSync(join(work, 'photo.jpg'), photo);
  const { root: { nodeId } } = await send('DOM.getDocument');
  const input = await send('DOM.querySelector', { nodeId, selector: '#drawing-c' });
  await evaluate('document.body.dataset.state = "stale"');
  const start = Date.now();
  await send('DOM.setFileInputFiles', { files: [join(work, 'photo.jpg')], nodeId: input.nodeId });
  await untilReady();
  console.log(`\n## A 4000 x 3000 JPEG (${photo.length} bytes) from upload to pictures: ` +
    `${Date.now() - start} ms`);
} finally {
  await browser.close();
  server.kill();
  rmSync(work, { recursive: true, force: true });
}
