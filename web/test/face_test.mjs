// The page's face in headless Chromium: no axe-core violation in each of
// its states, light and dark; no horizontal scroll at a phone's width,
// pictures first; an engine that fails to start said in plain words with
// the checked-in pictures still shown, and a new worker on the next
// request; the error state with download and copy off and the rejected
// file marked; the options carried by a link; three files dropped at once;
// an example forged in one click; the hand-drawing grid by the keyboard; a
// file that cannot be read; the sizes offered, those the command reaches.
// The sources are compared with the command's for the same files.
// Usage: node face_test.mjs SITE ROOT PORTRAIT_FORGE AXE_JS
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openSession } from './session.mjs';

const [site, root, forge, axePath] = process.argv.slice(2);
const kSeconds = 240;
const axe = readFileSync(axePath, 'utf8');
const work = mkdtempSync(join(tmpdir(), 'portrait-face-'));
let page;

before(async () => {
  page = await openSession(site, kSeconds);
});
after(async () => {
  await page?.close();
  rmSync(work, { recursive: true, force: true });
});

// What the command forges from `drawings` (paths from `cwd`) with `args`.
function forged(cwd, drawings, args = []) {
  const made = spawnSync(forge, ['forge', '--source', join(root, 'source/portrait.c'),
    '--c', drawings[0], '--cxx98', drawings[1], '--cxx11', drawings[2], ...args,
    '--stdout', '-q'], { cwd, encoding: 'latin1' });
  assert.equal(made.status, 0, made.stderr);
  return made.stdout;
}

// The violations axe-core finds in the page now, as "rule: node" lines.
async function violations() {
  const found = await page.evaluate(`(async () => {
    if (!window.axe) (0, eval)(${JSON.stringify(axe)});
    const { violations } = await axe.run(document, { resultTypes: ['violations'] });
    return violations.flatMap((v) => v.nodes.map((n) => v.id + ': ' + n.target.join(' ')));
  })()`);
  return found;
}

// Sets the form's fields `fields` ({id: value}) and tells the page.
function setFields(fields) {
  return page.evaluate(`(() => {
    for (const [id, value] of Object.entries(${JSON.stringify(fields)})) {
      const input = document.getElementById(id);
      if (input.type === 'checkbox') input.checked = value; else input.value = value;
    }
    document.querySelector('#options').dispatchEvent(new Event('input'));
  })()`);
}

test('no axe-core violation in any state, light or dark', { timeout: 200000 }, async (t) => {
  for (const scheme of ['light', 'dark']) {
    await page.scheme(scheme);
    await page.open();
    await page.settled('ready', 'the first pictures');
    const states = [
      ['first load', async () => {}],
      ['figures and source open', () => page.evaluate(
        'document.querySelectorAll("details").forEach((d) => { d.open = true; })')],
      ['forged', async () => {
        await page.stale();
        await setFields({ targets: false, caption: 'Three birds' });
        await page.settled('ready', 'a new caption');
      }],
      ['error', async () => {
        await page.stale();
        await setFields({ 'font-ratio': '20' });
        await page.settled('error', 'a font ratio out of range');
      }],
    ];
    for (const [state, reach] of states) {
      await t.test(`${state}, ${scheme}`, async () => {
        await reach();
        assert.deepEqual(await violations(), []);
      });
    }
  }
  await page.scheme('light');
});

test('a phone\'s width scrolls no page sideways and shows the pictures first', async () => {
  for (const [width, height] of [[320, 700], [375, 812], [768, 1024]]) {
    await page.size(width, height);
    await page.open();
    await page.settled('ready', 'the first pictures');
    const { scroll, pictures, inputs, print, pre } = await page.evaluate(`({
      scroll: document.documentElement.scrollWidth,
      pictures: document.querySelector('#pictures').getBoundingClientRect().top,
      inputs: document.querySelector('#inputs').getBoundingClientRect().top,
      print: document.querySelector('.print').clientWidth,
      pre: document.querySelector('#picture-c').getBoundingClientRect().width,
    })`);
    assert.ok(scroll <= width, `${width} px: the page is ${scroll} px wide`);
    assert.ok(pictures < inputs, `${width} px: the drawings come before the pictures`);
    assert.ok(pre <= print, `${width} px: the picture is ${pre} px in a column of ${print}`);
    // Zoomed in, a picture scrolls in its column and the page still not.
    const zoomed = await page.evaluate(`(() => {
      const zoom = document.querySelector('#zoom');
      zoom.value = 3;
      zoom.dispatchEvent(new Event('input'));
      const print = document.querySelector('.print');
      return { scroll: document.documentElement.scrollWidth, inside: print.scrollWidth > print.clientWidth };
    })()`);
    assert.deepEqual(zoomed, { scroll: zoomed.scroll, inside: true });
    assert.ok(zoomed.scroll <= width, `${width} px zoomed: the page is ${zoomed.scroll} px wide`);
  }
  await page.size(1400, 1000);
});

// Ways the engine fails to start: the worker's module or the WebAssembly
// not loaded, or bytes that are no WebAssembly; each with what the page
// keeps of the engine's own words.
const kEngineFailures = [
  { what: 'the module not loaded', url: '*portrait.mjs', said: /./ },
  { what: 'the WebAssembly not loaded', url: '*portrait.wasm', said: /fetch/i },
  { what: 'bytes that are no WebAssembly', url: '*portrait.wasm', body: 'not wasm at all',
    said: /CompileError/ },
];

test('an engine that cannot start is said, and the next request starts anew', async (t) => {
  const printed = spawnSync(forge, ['show', join(root, 'source/portrait.c'), '--dialect', 'c'],
    { encoding: 'latin1' });
  for (const { what, url, body, said } of kEngineFailures) {
    await t.test(what, async () => {
      await page.send('Fetch.enable', { patterns: [{ urlPattern: url }] });
      const failing = (event) => {
        if (event.method !== 'Fetch.requestPaused' || event.sessionId !== page.sessionId)
          return;
        const { requestId } = event.params;
        (body === undefined
          ? page.send('Fetch.failRequest', { requestId, errorReason: 'Failed' })
          : page.send('Fetch.fulfillRequest', { requestId, responseCode: 200,
            responseHeaders: [{ name: 'content-type', value: 'application/wasm' }],
            body: Buffer.from(body).toString('base64') })).catch(() => {});
      };
      page.browser.on(failing);
      await page.open();
      await page.settled('error', 'the engine to fail');
      assert.match(await page.text('#message'), /engine could not run in this browser.*Reload the page/);
      assert.match(await page.text('#engine-said'), said);
      assert.equal(await page.evaluate('document.querySelector("#reload-line").hidden'), false);
      // The checked-in pictures were in the page before any engine ran.
      assert.ok(await page.text('#picture-c') === printed.stdout,
        'the pictures first shown are not the checked-in ones');
      page.browser.listeners.splice(page.browser.listeners.indexOf(failing), 1);
      await page.send('Fetch.disable');
      await page.stale();
      await setFields({ targets: false, caption: 'Back again' });
      await page.settled('ready', 'a new worker');
      assert.ok(await page.text('#source') ===
        forged(root, ['pictures/kestrel.txt', 'pictures/heron.txt', 'pictures/glass.txt'],
          ['--caption', 'Back again']));
    });
  }
});

test('in error the results are the previous ones\', download and copy off', async () => {
  await page.open();
  await page.settled('ready', 'the first pictures');
  writeFileSync(join(work, 'bad.bin'), Buffer.from([0, 1, 2, 3, 0xff]));
  await page.stale();
  await page.upload('#drawing-cxx98', [join(work, 'bad.bin')]);
  await page.settled('error', 'a file neither image nor mask');
  const state = await page.evaluate(`({
    href: document.querySelector('#download').hasAttribute('href'),
    disabled: document.querySelector('#download').getAttribute('aria-disabled'),
    copy: document.querySelector('#copy').disabled,
    note: !document.querySelector('#stale-note').hidden,
    rejected: [...document.querySelectorAll('.zone')].map((z) => z.classList.contains('rejected')),
  })`);
  assert.deepEqual(state, { href: false, disabled: 'true', copy: true, note: true,
    rejected: [false, true, false] });
  assert.match(await page.text('#announce'), /^Not forged: bad\.bin: not a PNG/);
  // The pictures shown are still labelled with the drawings they came from.
  assert.match(await page.text('#label-cxx98'), /^\d+ rows, widest \d+, from pictures\/heron\.txt; /);
  // The same file chosen again is taken again.
  await page.stale();
  await page.upload('#drawing-cxx98', [join(work, 'bad.bin')]);
  await page.settled('error', 'the same file again');
  // Start over puts back the checked-in drawings and source.
  await page.stale();
  await page.evaluate('document.querySelector("#reset").click()');
  await page.settled('ready', 'the checked-in drawings again');
  assert.ok(await page.text('#source') === readFileSync(join(root, 'source/portrait.c'), 'latin1'));
  assert.equal(await page.evaluate('document.querySelector("#download").getAttribute("aria-disabled")'), 'false');
});

test('a link carries the options, and opens to the same source', async () => {
  await page.open();
  await page.settled('ready', 'the first pictures');
  await page.stale();
  await page.evaluate(`(() => {
    const set = { background: 'light', threshold: 'mean', caption: 'Shared  words', 'size-by': 'width' };
    for (const [id, value] of Object.entries(set)) document.getElementById(id).value = value;
    document.getElementById('dither').checked = true;
    document.getElementById('targets').checked = false;
    document.getElementById('width').value = 130;
    document.getElementById('options').dispatchEvent(new Event('input'));
  })()`);
  await page.settled('ready', 'the options set');
  const source = await page.text('#source');
  const link = await page.evaluate('location.search');
  await page.open(link);
  await page.settled('ready', 'the page from the link');
  assert.ok(await page.text('#source') === source, 'the link gives another source');
  assert.ok(source === forged(root, ['pictures/kestrel.txt', 'pictures/heron.txt', 'pictures/glass.txt'],
    ['--background', 'light', '--threshold', 'mean', '--caption', 'Shared  words', '--dither',
      '--width', '130']));
  await page.open();
});

test('three files dropped at once fill the three pictures', async () => {
  await page.open();
  await page.settled('ready', 'the first pictures');
  const masks = ['#####\n#####\n', '  #\n ###\n#####\n', '#\n##\n###\n####\n'];
  masks.forEach((mask, k) => writeFileSync(join(work, `drop${k}.txt`), mask));
  await page.stale();
  await page.evaluate(`(() => {
    const transfer = new DataTransfer();
    ${JSON.stringify(masks)}.forEach((mask, k) => transfer.items.add(new File([mask], 'drop' + k + '.txt')));
    document.querySelector('.zone[data-picture="1"]').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  })()`);
  await page.settled('ready', 'the three dropped masks');
  assert.deepEqual(await page.evaluate('[...document.querySelectorAll(".zone .name")].map((p) => p.textContent)'),
    ['drop0.txt', 'drop1.txt', 'drop2.txt']);
  assert.ok(await page.text('#source') === forged(work, ['drop0.txt', 'drop1.txt', 'drop2.txt']));
});

test('an example forges in one click, as the command forges its files', async () => {
  await page.open();
  await page.settled('ready', 'the first pictures');
  await page.stale();
  await page.evaluate('document.querySelector("[data-example=drawings]").click()');
  await page.settled('ready', 'the example');
  const files = ['pictures/shapes/star.png', 'pictures/shapes/person.png', 'pictures/shapes/goblet.png'];
  assert.deepEqual(await page.evaluate('[...document.querySelectorAll(".zone .name")].map((p) => p.textContent)'), files);
  assert.ok(await page.text('#source') === forged(root, files));
  const read = await page.evaluate('[...document.querySelectorAll(".zone .read")].map((p) => p.textContent)');
  assert.ok(read.every((line) => /shape|opaque/.test(line)), read.join('\n'));
  assert.equal(await page.evaluate('document.querySelectorAll(".thumb img").length'), 3);
});

test('the grid is drawn with the arrow keys and the space bar', async () => {
  await page.open();
  await page.settled('ready', 'the first pictures');
  await page.evaluate('document.querySelector("#hand").open = true; document.querySelector("#grid").focus()');
  const key = (key, code) => page.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code,
    windowsVirtualKeyCode: { ArrowLeft: 37, ArrowRight: 39, ArrowDown: 40, ' ': 32 }[key] })
    .then(() => page.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code }));
  // A block of 30 cells by 12 rows from row 2, each row filled from the left.
  const rows = [];
  for (let r = 0; r < 12; ++r) {
    await key('ArrowDown', 'ArrowDown');
    for (let c = 0; c < 30; ++c) {
      await key(' ', 'Space');
      await key('ArrowRight', 'ArrowRight');
    }
    for (let c = 0; c < 30; ++c)
      await key('ArrowLeft', 'ArrowLeft');
    rows.push('#'.repeat(30));
  }
  const mask = ['', ...rows, ...new Array(11).fill('')].join('\n') + '\n';
  writeFileSync(join(work, 'keyed.txt'), mask);
  await page.stale();
  await page.evaluate('document.querySelector("[data-use=\'0\']").click()');
  await page.settled('ready', 'the drawing by keys');
  assert.ok(await page.text('#source') ===
    forged(work, ['keyed.txt', join(root, 'pictures/heron.txt'), join(root, 'pictures/glass.txt')]));
});

test('a file that cannot be read is an error that names it', async () => {
  await page.open();
  await page.settled('ready', 'the first pictures');
  const gone = join(work, 'gone.txt');
  writeFileSync(gone, '#\n');
  await page.stale();
  // Chosen, but gone before the page reads it.
  rmSync(gone);
  await page.upload('#drawing-c', [gone]);
  await page.settled('error', 'a file gone before it was read');
  assert.match(await page.text('#message'), /^gone\.txt could not be read \(.*\)\. .*choose it again\.$/);
  assert.equal(await page.evaluate('document.querySelector(".zone[data-picture=\'0\']").classList.contains("rejected")'), true);
});

test('the size controls offer just the sizes the drawings reach', async () => {
  await page.open();
  await page.settled('ready', 'the first pictures');
  await page.until('document.querySelector("#rows-range").textContent !== ""', 'the reach');
  // The command names the nearest size it reaches for one asked out of reach.
  const nearest = (size, asked) => {
    const made = spawnSync(forge, ['forge', '--source', join(root, 'source/portrait.c'),
      '--c', 'pictures/kestrel.txt', '--cxx98', 'pictures/heron.txt', '--cxx11', 'pictures/glass.txt',
      `--${size}`, String(asked), '--stdout', '-q'], { cwd: root, encoding: 'latin1' });
    return Number(made.stderr.match(new RegExp(`reached is --${size} (\\d+)`))[1]);
  };
  const offered = await page.evaluate(`['rows', 'width'].map((id) => {
    const input = document.getElementById(id);
    return [Number(input.min), Number(input.max), document.getElementById(id + '-range').textContent];
  })`);
  const rows = [nearest('rows', 1), nearest('rows', 4999)];
  const width = [nearest('width', 1), nearest('width', 9998)];
  assert.deepEqual(offered, [
    [...rows, `${rows[0]} to ${rows[1]} rows can be reached with these drawings`],
    [...width, `${width[0]} to ${width[1]} columns can be reached with these drawings`],
  ]);
  // The most rows offered forges, as the command forges it.
  await page.stale();
  await setFields({ targets: false, 'size-by': 'rows', rows: String(rows[1]) });
  await page.settled('ready', 'the most rows');
  assert.ok(await page.text('#source') === forged(root,
    ['pictures/kestrel.txt', 'pictures/heron.txt', 'pictures/glass.txt'], ['--rows', String(rows[1])]));
});

test('the console holds no error', () => {
  // The engine's failures above are loads refused on purpose; nothing else.
  assert.deepEqual(page.troubles.filter((t) => !/portrait\.(mjs|wasm)|Failed to (fetch|load)/.test(t)), []);
});
