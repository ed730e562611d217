// The page in headless Chromium: the checked-in source at first; three
// images (an RGB PNG, a PNG with alpha and an eXIf chunk, a JPEG with an
// EXIF orientation)
// uploaded give the source the forge command gives for the same files and
// options, its pictures as the command shows them, a check that passes and
// a download of the same bytes; a bad file gives the command's message;
// the console holds no error. Fails without Chromium or the command.
// Usage: node page_test.mjs SITE ROOT PORTRAIT_FORGE [SCREENSHOT]
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openSession } from './session.mjs';
import { makePng, withOrientation } from './fixtures.mjs';

const [site, root, forge, screenshot] = process.argv.slice(2);
if (!existsSync(forge)) {
  console.error(`page_test.mjs: no ${forge}: the page cannot be compared with the command`);
  process.exit(1);
}

const kSeconds = 120;  // the server's lifetime, and the test's bound
const work = mkdtempSync(join(tmpdir(), 'portrait-page-'));
const checkedIn = readFileSync(join(root, 'source/portrait.c'), 'latin1');

// The page on a tab of its own, its console and its workers' watched.
const page = await openSession(site, kSeconds, 1500, 1100);
const { browser, troubles } = page;
const send = (method, params) => page.send(method, params);
const evaluate = (expression) => page.evaluate(expression);
const until = (expression, what, ms) => page.until(expression, what, ms);
const stale = () => page.stale();
const ready = (what) => page.settled('ready', what);
const text = (selector) => page.text(selector);

// Sets the form to the command's defaults but for `form` ({selector:
// value}), and tells the page.
function setOptions(form) {
  return evaluate(`(() => {
    const defaults = { '#read-as': 'auto', '#background': 'dark',
      '#threshold': 'otsu', '#level': 128, '#font-ratio': 0.5,
      '#coverage': 0.5, '#outline': 0, '#dither': false, '#invert': false, '#size-by': 'drawn', '#caption': '' };
    const wanted = { ...defaults, ...${JSON.stringify(form)} };
    for (const [selector, value] of Object.entries(wanted)) {
      const input = document.querySelector(selector);
      if (typeof value === 'boolean') input.checked = value; else input.value = value;
    }
    document.querySelector('#options').dispatchEvent(new Event('input'));
  })()`);
}

// Puts `path` into the file input `selector`.
const upload = (selector, path) => page.upload(selector, [path]);

// What the command does with `args` in the folder of the images.
function command(args) {
  return spawnSync(forge, args, { cwd: work, encoding: 'latin1' });
}

// The images, named as the page and the command will both name them.
const files = { c: 'rgb.png', cxx98: 'alpha.png', cxx11: 'turned.jpg' };
writeFileSync(join(work, files.c), makePng(96, 72, 3, (x, y) => {
  // A dark blob on a light ground, shaded so the threshold matters.
  const d = Math.hypot((x - 40) / 30, (y - 36) / 26);
  const v = d < 1 ? 40 + 60 * d : 230 - (x % 7);
  return [v, v + 5, Math.min(255, v + 20)];
}));
writeFileSync(join(work, files.cxx98), makePng(80, 100, 4, (x, y) => {
  // An opaque ring on a transparent ground, with colour under the ground.
  const d = Math.hypot(x - 40, y - 50);
  return [200, x * 3, y * 2, d > 18 && d < 38 && x > 30 ? 255 : d < 18 ? 0 : 30];
}, 6));  // an EXIF orientation, which a PNG is read without

test('the page', { timeout: kSeconds * 1000 }, async (t) => {
  await page.open();
  await ready('the first pictures');

  await t.test('starts from the checked-in source', async () => {
    assert.ok(await text('#source') === checkedIn, 'the source shown differs');
    assert.match(await text('#verdict'), /all rules hold for the three pictures/);
    if (screenshot) {
      const { data } = await send('Page.captureScreenshot', { format: 'png' });
      writeFileSync(screenshot, Buffer.from(data, 'base64'));
    }
  });

  // A JPEG as the browser encodes it, stored sideways: an L taller than
  // wide, whose EXIF orientation turns it upright.
  const jpeg = Buffer.from(await evaluate(`(async () => {
    const canvas = new OffscreenCanvas(120, 70);
    const g = canvas.getContext('2d');
    g.fillStyle = '#f4f4f4'; g.fillRect(0, 0, 120, 70);
    g.fillStyle = '#202020'; g.fillRect(10, 10, 100, 18); g.fillRect(10, 10, 22, 50);
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
    let s = '';
    for (const b of new Uint8Array(await blob.arrayBuffer())) s += String.fromCharCode(b);
    return btoa(s);
  })()`), 'base64');
  writeFileSync(join(work, files.cxx11), withOrientation(jpeg, 6));

  await t.test('three images forge the command\'s source', async () => {
    await stale();
    for (const [dialect, file] of Object.entries(files))
      await upload(`#drawing-${dialect}`, join(work, file));
    await until(`[...document.querySelectorAll('.zone .name')].map((p) => p.textContent)
      .join() === ${JSON.stringify(Object.values(files).join())}`, 'the names');
    await ready('the forged pictures');
  });

  // Options as the page's form takes them and as the command does.
  const optionSets = [
    { form: {}, args: [] },
    { form: { '#dither': true, '#coverage': 0.4 }, args: ['--dither', '--coverage', '0.4'] },
    { form: { '#threshold': 'level', '#level': 90, '#font-ratio': 0.6 },
      args: ['--threshold', '90', '--font-ratio', '0.6'] },
    { form: { '#threshold': 'mean', '#invert': true }, args: ['--threshold', 'mean', '--invert'] },
    { form: { '#caption': 'Three  birds ' }, args: ['--caption', 'Three  birds '] },
    { form: { '#background': 'light' }, args: ['--background', 'light'] },
    { form: { '#read-as': 'shape' }, args: ['--shape'] },
  ];
  for (const { form, args } of optionSets) {
    await t.test(`the command's bytes with ${args.join(' ') || 'the defaults'}`, async () => {
      if (Object.keys(form).length > 0) {
        await stale();
        await setOptions(form);
        await ready(args.join(' '));
      }
      const made = command(['forge', '--source', join(root, 'source/portrait.c'),
        '--c', files.c, '--cxx98', files.cxx98, '--cxx11', files.cxx11,
        ...args, '--stdout', '-q']);
      assert.equal(made.status, 0, made.stderr);
      const source = await text('#source');
      assert.ok(source === made.stdout, 'the page\'s source is not the command\'s');
      writeFileSync(join(work, 'forged.c'), source, 'latin1');
      for (const [k, dialect] of ['c', 'cxx98', 'cxx11'].entries()) {
        const shown = command(['show', 'forged.c', '--dialect', ['c', 'c++98', 'c++11'][k]]);
        assert.ok(await text(`#picture-${dialect}`) === shown.stdout,
          `#picture-${dialect} is not what the build prints`);
      }
      const checked = command(['check', 'forged.c']);
      assert.equal(checked.status, 0, checked.stderr);
      assert.equal(await text('#verdict'),
        'portrait.c: all rules hold for the three pictures\n');
    });
  }

  // The size slider against --rows, once the command has it: a few rows
  // past the tallest picture's, met or refused alike.
  const hasRows = command(['forge', '--help']).stdout.includes('--rows');
  await t.test('the rows slider gives the command\'s --rows', { skip: !hasRows && 'no forge --rows' }, async () => {
    const tallest = Math.max(...(await evaluate(`['c', 'cxx98', 'cxx11'].map((d) =>
      document.querySelector('#picture-' + d).textContent.split('\\n').length - 1)`)));
    const rows = tallest + 4;
    await stale();
    await setOptions({ '#size-by': 'rows', '#rows': rows });
    await until('["ready", "error"].includes(document.body.dataset.state)', `--rows ${rows}`);
    const made = command(['forge', '--source', join(root, 'source/portrait.c'),
      '--c', files.c, '--cxx98', files.cxx98, '--cxx11', files.cxx11,
      '--rows', String(rows), '--stdout', '-q']);
    if (made.status === 0)
      assert.ok(await text('#source') === made.stdout, 'the page\'s source is not the command\'s');
    else
      assert.equal(`portrait_forge: ${await text('#message')}\nnothing was written\n`, made.stderr);
    await stale();
    await setOptions({});
    await ready('the size as drawn');
  });

  // The width field against --width, and the two one or the other: the
  // size is asked by rows or by columns, as the command takes one of them.
  await t.test('the width field gives the command\'s --width', async () => {
    const widest = Math.max(...(await evaluate(`['c', 'cxx98', 'cxx11'].map((d) =>
      Math.max(...document.querySelector('#picture-' + d).textContent.split('\\n').map((r) => r.length)))`)));
    const width = widest + 3;
    await stale();
    await setOptions({ '#size-by': 'width', '#rows': 90, '#width': width });
    await ready(`--width ${width}`);
    const made = command(['forge', '--source', join(root, 'source/portrait.c'),
      '--c', files.c, '--cxx98', files.cxx98, '--cxx11', files.cxx11,
      '--width', String(width), '--stdout', '-q']);
    assert.equal(made.status, 0, made.stderr);
    assert.ok(await text('#source') === made.stdout, 'the page\'s source is not the command\'s');
    await stale();
    await setOptions({});
    await ready('the size as drawn');
  });

  // A newer request supersedes a slower one still running: a 4000 x 3000
  // JPEG put in for C++11, then the small one again before its forge ends.
  // The page shows the small one's pictures only, never the large one's,
  // not even once the large one's forge would have ended.
  await t.test('a newer request supersedes a slower one', async () => {
    const large = Buffer.from(await evaluate(`(async () => {
      const canvas = new OffscreenCanvas(4000, 3000);
      const g = canvas.getContext('2d');
      g.fillStyle = '#eeeeee'; g.fillRect(0, 0, 4000, 3000);
      g.fillStyle = '#222222'; g.beginPath(); g.ellipse(2000, 1500, 1500, 1000, 0, 0, 7); g.fill();
      const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
      let s = '';
      for (const b of new Uint8Array(await blob.arrayBuffer())) s += String.fromCharCode(b);
      return btoa(s);
    })()`), 'base64');
    writeFileSync(join(work, 'large.jpg'), large);
    const settled = '["ready", "error"].includes(document.body.dataset.state)';
    // How long the large one takes alone, to wait as long for a stray answer.
    await stale();
    const started = Date.now();
    await upload('#drawing-cxx11', join(work, 'large.jpg'));
    await until(`document.querySelector('.zone[data-picture="2"] .name').textContent === 'large.jpg' && ${settled}`, 'the large JPEG alone');
    const slow = Date.now() - started;
    await stale();
    await upload('#drawing-cxx11', join(work, files.cxx11));
    await ready('the small JPEG again');
    const small = await text('#source');

    // Each change of the input, with whether a forge was running then, and
    // each source shown, in order.
    await evaluate(`(() => {
      window.seen = [];
      document.querySelector('#drawing-cxx11').addEventListener('change', // before the page empties it
        () => seen.push({ change: document.querySelector('#drawing-cxx11').files[0].name, running: document.body.dataset.running === 'true' }), true);
      new MutationObserver(() => seen.push({ shown: document.querySelector('#source').textContent }))
        .observe(document.querySelector('#source'), { childList: true, characterData: true, subtree: true });
    })()`);
    await upload('#drawing-cxx11', join(work, 'large.jpg'));
    await until('document.body.dataset.running === "true"', 'the large JPEG\'s forge to start');
    await upload('#drawing-cxx11', join(work, files.cxx11));
    await ready('the newer pictures');
    await new Promise((done) => setTimeout(done, 2 * slow + 500));
    const seen = await evaluate('seen');
    assert.deepEqual(seen.map((e) => e.change ?? (e.shown === small ? 'the small one\'s' : 'another')),
      ['large.jpg', files.cxx11, 'the small one\'s'], 'shown: ' + JSON.stringify(seen.map((e) => e.change ?? e.shown.length)));
    assert.ok(seen[1].running, `the large JPEG's forge (${slow} ms alone) ended before the change`);
    assert.equal(await evaluate('document.body.dataset.state'), 'ready');
    const made = command(['forge', '--source', join(root, 'source/portrait.c'),
      '--c', files.c, '--cxx98', files.cxx98, '--cxx11', files.cxx11, '--stdout', '-q']);
    assert.equal(made.status, 0, made.stderr);
    assert.ok(await text('#source') === made.stdout, 'the page\'s source is not the command\'s');
  });

  await t.test('the download is the source', async () => {
    const downloads = join(work, 'downloads');
    await browser.send('Browser.setDownloadBehavior',
      { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = browser.waitFor(({ method, params }) =>
      method === 'Browser.downloadProgress' && params.state !== 'inProgress', 20000, 'the download');
    await evaluate('document.querySelector("#download").click()');
    assert.equal((await done).params.state, 'completed');
    assert.ok(readFileSync(join(downloads, 'portrait.c'), 'latin1') === await text('#source'));
  });

  // Inputs the command refuses, each as the page is given it, with the
  // command's line for the same: its message without the tool's name, and
  // without "nothing was written" or the pointer to --help, which the page
  // has no need to say.
  writeFileSync(join(work, 'bad.bin'), Buffer.from([0, 1, 2, 3, 0xff, 0xfe]));
  const refusals = [
    {
      what: 'an option out of its range',
      give: () => setOptions({ '#font-ratio': '20' }),
      args: ['--c', files.c, '--cxx98', files.cxx98, '--cxx11', files.cxx11, '--font-ratio', '20'],
      status: 2,
    },
    {
      what: 'a caption with a double quote',
      give: () => setOptions({ '#caption': 'say "hi"' }),
      args: ['--caption', 'say "hi"'],
      status: 2,
    },
    {
      what: 'a size no drawing reaches',
      give: () => setOptions({ '#outline': 2 }),
      args: ['--c', files.c, '--cxx98', files.cxx98, '--cxx11', files.cxx11, '--outline', '2'],
      status: 1,
    },
    {
      what: 'a file neither image nor mask',
      give: async () => {
        await setOptions({});
        await upload('#drawing-c', join(work, 'bad.bin'));
      },
      args: ['--c', 'bad.bin'],
      status: 2,
    },
  ];
  for (const { what, give, args, status } of refusals) {
    await t.test(`${what} shows the command's message`, async () => {
      const refused = command(['forge', '--source', join(root, 'source/portrait.c'),
        ...args, '--stdout', '-q']);
      assert.equal(refused.status, status, refused.stderr);
      await stale();
      await give();
      await until('document.body.dataset.state === "error"', what);
      assert.equal(await text('#message'), refused.stderr.replace(/^portrait_forge: /, '')
        .replace(/\n(nothing was written|run 'portrait_forge forge --help' for more)\n$/, '\n')
        .replace(/\n$/, ''));
    });
  }

  await t.test('a drawing by hand forges as its mask does', async () => {
    // A T: a bar over rows 1 to 4, a stem under its middle to row 22, each
    // row dragged across with the mouse.
    const rows = [];
    for (let r = 0; r < 24; ++r)
      rows.push(r >= 1 && r <= 4 ? [4, 43] : r >= 5 && r <= 22 ? [18, 29] : null);
    await evaluate(`document.querySelector("#hand").open = true;
      document.querySelector("#grid").scrollIntoView({ block: 'center' })`);
    const box = await evaluate(`(() => {
      const b = document.querySelector('#grid').getBoundingClientRect();
      return { x: b.left, y: b.top, w: b.width / 48, h: b.height / 24 };
    })()`);
    const at = (r, c) => ({ x: box.x + (c + 0.5) * box.w, y: box.y + (r + 0.5) * box.h });
    const mouse = (type, { x, y }) => send('Input.dispatchMouseEvent',
      { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
    for (const [r, span] of rows.entries()) {
      if (!span)
        continue;
      await mouse('mousePressed', at(r, span[0]));
      for (let c = span[0] + 1; c <= span[1]; ++c)
        await mouse('mouseMoved', at(r, c));
      await mouse('mouseReleased', at(r, span[1]));
    }
    const mask = rows.map((span) =>
      (span ? ' '.repeat(span[0]) + '#'.repeat(span[1] - span[0] + 1) : '')).join('\n') + '\n';
    writeFileSync(join(work, 'drawn.txt'), mask);
    await stale();
    await evaluate('document.querySelector("[data-use=\'0\']").click()');
    await ready('the drawing by hand');
    const made = command(['forge', '--source', join(root, 'source/portrait.c'),
      '--c', 'drawn.txt', '--cxx98', files.cxx98, '--cxx11', files.cxx11, '--stdout', '-q']);
    assert.equal(made.status, 0, made.stderr);
    assert.ok(await text('#source') === made.stdout, 'the page\'s source is not the command\'s');
  });

  await t.test('the console holds no error', () => {
    assert.deepEqual(troubles, []);
  });
});

after(async () => {
  await page.close();
  rmSync(work, { recursive: true, force: true });
});
