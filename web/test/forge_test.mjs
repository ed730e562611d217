// The page's module under node: the checked-in drawings and targets forge
// the checked-in source, it passes the check, photographs forge the
// command's bytes and report, and errors read as the README quotes the
// command.
// Usage: node forge_test.mjs SITE ROOT FORGE
//   FORGE: the native portrait_forge the photographs are compared with
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';
import { rgbaOf } from './fixtures.mjs';
import { loadModule, stockRequest } from './load.mjs';

const [site, root, forge] = process.argv.slice(2);
const portrait = await loadModule(site);
// The README and the pages of docs/ it leads to.
const readme = [join(root, 'README.md'),
  ...readdirSync(join(root, 'docs')).filter((f) => f.endsWith('.md'))
    .map((f) => join(root, 'docs', f))]
  .map((path) => readFileSync(path, 'utf8')).join('\n');

test('the checked-in drawings and targets forge the checked-in source', () => {
  // The masks the search found forge it directly; the drawings through the
  // search, as the page's first pictures claim.
  const tuned = portrait.forge(stockRequest(root, true, 'tuned/'));
  assert.equal(tuned.message, '');
  assert.ok(tuned.source === stockRequest(root, false).source,
    'the tuned masks forge another source');
  const request = stockRequest(root, true);
  const forged = portrait.forge(request);
  assert.equal(forged.message, '');
  assert.ok(forged.source === request.source, 'the forged source differs');
  assert.ok(forged.holds);
  assert.equal(forged.verdict,
    'portrait.c: all rules hold for the three pictures\n');
  assert.match(forged.figures, /rows/);
  // Shown from the source alone, the same pictures and figures.
  const shown = portrait.show(request);
  assert.deepEqual(shown.pictures.map((p) => [p.text, p.rows, p.width, p.overlap]),
    forged.pictures.map((p) => [p.text, p.rows, p.width, p.overlap]));
  for (const p of shown.pictures) {
    assert.equal(p.tint.length, p.rows * p.width);
    assert.ok(p.tint.some((c) => c === 1));
  }
  // Each tint where the forge laid the drawing: at the targets' rows and
  // widest row, the continuing backslash's column included, so that the
  // overlaps are the command's report's.
  const report = JSON.parse(spawnStderr(forge, ['forge', '--source', 'source/portrait.c',
    '--targets', 'pictures/targets.json', '--stdout', '--json']));
  assert.deepEqual(forged.pictures.map((p) => p.overlap),
    report.pictures.map((p) => p.overlap));
  assert.deepEqual(forged.pictures.map((p) => [p.tintRows, p.tintColumns]),
    forged.pictures.map((p) => [p.rows, p.width]));
});

test('a source with a fault is shown with the check\'s verdict', () => {
  const request = stockRequest(root, false);
  request.source = request.source.replace('char *y,*o', 'char *y,~o');
  request.file = 'broken.c';
  const shown = portrait.show(request);
  assert.equal(shown.ok, true);
  assert.equal(shown.holds, false);
  assert.match(shown.verdict, /^broken\.c:3:1: preamble: the declaration reads/);
});

// The line of the docs that starts with `start`, or `start` when none does.
function lineStarting(start) {
  return readme.split('\n').find((line) => line.startsWith(start)) ?? start;
}

// Messages the README quotes, as the module words them.
const quoted = [
  {
    what: 'a file that is neither image nor mask',
    made: () => portrait.sniff(new Uint8Array([0, 1, 2, 3]), 'x.bin').message,
    quote: 'x.bin: not a PNG, JPEG, GIF, WebP, BMP, TIFF or PNM image',
    tail: ', nor a text mask',
  },
  {
    what: 'a TIFF, which the browser cannot decode',
    made: () => portrait.sniff(new TextEncoder().encode('MM\0*\0\0\0\x08'), 'x.tif').message,
    quote: 'x.tif: a TIFF image; the page reads PNG, JPEG, GIF, WebP and BMP, ' +
      'which the browser decodes (portrait_forge reads TIFF and PNM too)',
    tail: '',
  },
  {
    what: 'a target out of the search\'s reach',
    made: () => portrait.forge({
      ...stockRequest(root, false),
      targets: '{"pictures":[{"dialect":"c++11","longest_space_run":3}]}',
      targetsName: 't.json',
    }).message,
    // The docs give the closest value the search came to, which the
    // module must give too: the quote is their whole line.
    quote: lineStarting('portrait_forge: pictures/glass.txt: picture 3 (c++11): ' +
      'the search could not meet longest_space_run 3 (the closest it came: '),
    strip: 'portrait_forge: ',
  },
];

test('messages read word for word as the README quotes them', () => {
  for (const { what, made, quote, tail = '', strip = '' } of quoted) {
    assert.ok(readme.includes(quote), `the README no longer quotes ${what}`);
    assert.equal(made(), quote.slice(strip.length) + tail, what);
  }
});

test('the rows asked are the tallest picture\'s, or the nearest is named', () => {
  const tallest = (rows) => {
    const forged = portrait.forge({ ...stockRequest(root, false), rows });
    return forged.ok ? Math.max(...forged.pictures.map((p) => p.rows)) : forged.message;
  };
  const natural = tallest(0);
  assert.equal(typeof natural, 'number');
  assert.equal(tallest(natural + 5), natural + 5);
  assert.equal(tallest(String(natural + 6)), natural + 6);
  assert.match(tallest(natural - 1),
    new RegExp(`^--rows ${natural - 1}: .*the nearest size that can be reached is --rows ${natural}$`));
  assert.match(tallest(1000), /^--rows 1000: .*the nearest size that can be reached is --rows \d+$/);
  assert.equal(tallest('-3'), "--rows: takes a whole number from 1 to 4999 in decimal, not '-3'");
  // The command's bounds and words, from the same table.
  assert.equal(tallest(5000), "--rows: takes a whole number from 1 to 4999 in decimal, not '5000'");
  assert.equal(tallest(' 40'), "--rows: takes a whole number from 1 to 4999 in decimal, not ' 40'");
});

test('the width asked is the widest picture\'s, and not with rows', () => {
  const widest = (size) => {
    const forged = portrait.forge({ ...stockRequest(root, false), ...size });
    return forged.ok ? Math.max(...forged.pictures.map((p) => p.width)) : forged.message;
  };
  const natural = widest({});
  assert.equal(typeof natural, 'number');
  assert.equal(widest({ width: natural + 3 }), natural + 3);
  assert.match(widest({ width: natural - 1 }),
    new RegExp(`^--width ${natural - 1}: .*the nearest size that can be reached is --width ${natural}$`));
  assert.equal(widest({ width: '1.5' }), "--width: takes a whole number from 1 to 9998 in decimal, not '1.5'");
  assert.equal(widest({ rows: 0, width: 0 }), natural);
  assert.equal(widest({ rows: 90, width: natural + 3 }), '--rows excludes --width');
});

test('the bounds of the options are the command\'s', () => {
  const limits = portrait.optionLimits();
  const of = (verb, option) => limits.find((l) => l.verb === verb && l.option === option);
  assert.deepEqual(of('forge', '--rows'),
    { verb: 'forge', option: '--rows', whole: true, low: 1, high: 4999, unit: 'rows' });
  assert.deepEqual(of('', '--font-ratio'),
    { verb: '', option: '--font-ratio', whole: false, low: 0.1, high: 10, unit: '' });
  assert.equal(of('forge', '--width').high, 9998);
});

test('bad options and pixels are refused with a message and its kind', () => {
  // Each case's kind is the command's: input exits 2, a broken rule 1.
  const cases = [
    // The command's own words for the same values.
    [{ shape: { threshold: '256' } },
      /^--threshold: takes otsu, mean or a level from 0 to 255, not '256'$/],
    [{ shape: { fontRatio: 0.05 } },
      /^--font-ratio: takes a finite number from 0\.1 to 10, not '0\.05'$/],
    [{ shape: { fontRatio: '10.5' } }, /^--font-ratio: .* not '10\.5'$/],
    [{ shape: { coverage: NaN } },
      /^--coverage: takes a finite number from 0\.001 to 1, not 'NaN'$/],
    [{ shape: { coverage: '' } }, /^--coverage: .* not ''$/],
    [{ shape: { outline: 101 } }, /^--outline: takes a whole number from 1 to 100 in decimal, not '101'$/],
    [{ shape: { outline: '2.5' } }, /^--outline: takes a whole number from 1 to 100 in decimal, not '2\.5'$/],
    [{ caption: 'a\\b' }, /^--caption: a backslash cannot stand in the caption: /],
    [{ drawing: { name: 'a.png', width: 2, height: 2, pixels: new Uint8Array(15) } },
      /^a\.png: 15 bytes of pixels for 2 x 2 pixels/],
    [{ drawing: { name: 'big.png', width: 20000, height: 20000, pixels: new Uint8Array(0) } },
      /^big\.png: 20000 x 20000 pixels; the most read is 16384 a side/],
    [{ drawing: { name: 'm.txt', mask: new TextEncoder().encode('a\tb\n') } }, /^m\.txt:1:2: /],
    [{ drawing: { name: 'w.png', width: 2, height: 1, pixels: new Uint8Array(8).fill(255) } },
      /^w\.png: the shape fills no cell/, 'rule'],
    [{ drawing: { name: 'e.txt', mask: new TextEncoder().encode(' \n\n') } },
      /^e\.txt:1:1: the mask has no filled cell$/, 'rule'],
  ];
  for (const [change, message, kind = 'input'] of cases) {
    const request = stockRequest(root, false);
    Object.assign(request.shape, change.shape ?? {});
    if (change.caption !== undefined) request.caption = change.caption;
    if (change.drawing) request.drawings[1] = change.drawing;
    const forged = portrait.forge(request);
    assert.equal(forged.ok, false, String(message));
    assert.match(forged.message, message);
    assert.equal(forged.kind, kind, String(message));
  }
});

// Photographs and icons from pictures/photos/ forged by the module, their
// pixels decoded as the command decodes them, and by the command from the
// files: the same source, and the same report of each picture (how it was
// read, its tone figure or overlap, its cells, the price of a run, the
// background). Auto and forced readings, both backgrounds, a PNG with alpha
// read for its tones and by its brightness, a grey JPEG.
test('photographs forge the command\'s bytes and report', () => {
  const photo = (name) => `pictures/photos/${name}`;
  const cases = [
    { what: 'a photograph and an icon with alpha, as each looks',
      drawings: [photo('portrait-grace-hopper.jpg'), photo('icon-knight.png'), 'pictures/heron.txt'],
      options: [], shape: {}, readAs: ['tone', 'shape', 'mask'] },
    { what: 'the same on a light background',
      drawings: [photo('portrait-grace-hopper.jpg'), photo('icon-knight.png'), 'pictures/heron.txt'],
      options: ['--background', 'light'], shape: { background: 'light' },
      readAs: ['tone', 'shape', 'mask'] },
    { what: 'every image for its tones, a PNG with alpha and a grey JPEG among them',
      drawings: [photo('icon-horse-silhouette.png'), photo('lowcontrast-clock-blur.jpg'), 'pictures/glass.txt'],
      options: ['--tone', '--background', 'light'], shape: { readAs: 'tone', background: 'light' },
      readAs: ['tone', 'tone', 'mask'] },
    { what: 'every image as a shape, and alpha read by brightness',
      drawings: ['pictures/kestrel.txt', photo('icon-pacman.png'), photo('icon-music-note.png')],
      options: ['--shape', '--brightness'], shape: { readAs: 'shape', brightness: true },
      readAs: ['mask', 'shape', 'shape'] },
    { what: 'a photograph read as a shape, which no text can hold',
      drawings: ['pictures/kestrel.txt', photo('scene-mountains.jpg'), 'pictures/glass.txt'],
      options: ['--shape'], shape: { readAs: 'shape' } },
  ];
  for (const c of cases) {
    const request = stockRequest(root, false);
    Object.assign(request.shape, c.shape);
    request.drawings = c.drawings.map((name) => name.endsWith('.txt')
      ? { name, mask: new Uint8Array(readFileSync(join(root, name))) }
      : { name, format: name.endsWith('.png') ? 'png' : 'jpeg', ...rgbaOf(join(root, name)) });
    const forged = portrait.forge(request);
    if (!c.readAs) {
      // Refused in the command's words, without its name and last line.
      const said = spawnSync(forge, ['forge', '--source', 'source/portrait.c',
        '--c', c.drawings[0], '--cxx98', c.drawings[1], '--cxx11', c.drawings[2],
        ...c.options, '--stdout', '-q'], { cwd: root, encoding: 'latin1' });
      assert.equal(said.status, 1, c.what);
      assert.equal(`portrait_forge: ${forged.message}\nnothing was written\n`, said.stderr, c.what);
      continue;
    }
    assert.equal(forged.message, '', c.what);
    const run = (args) => {
      const stdout = execFileSync(forge, ['forge', '--source', 'source/portrait.c',
        '--c', c.drawings[0], '--cxx98', c.drawings[1], '--cxx11', c.drawings[2],
        ...c.options, '--stdout', ...args], { cwd: root, encoding: 'latin1', maxBuffer: 1 << 26,
        stdio: ['ignore', 'pipe', 'pipe'] });
      return stdout;
    };
    assert.ok(forged.source === run(['-q']), `${c.what}: another source than the command's`);
    // The command's report, as JSON and as its lines.
    const json = JSON.parse(spawnStderr(forge, ['forge', '--source', 'source/portrait.c',
      '--c', c.drawings[0], '--cxx98', c.drawings[1], '--cxx11', c.drawings[2],
      ...c.options, '--stdout', '--json']));
    const lines = spawnStderr(forge, ['forge', '--source', 'source/portrait.c',
      '--c', c.drawings[0], '--cxx98', c.drawings[1], '--cxx11', c.drawings[2],
      ...c.options, '--stdout']);
    assert.equal(forged.background, json.background, c.what);
    forged.pictures.forEach((p, k) => {
      const theirs = json.pictures[k];
      assert.equal(p.readAs, c.readAs[k], `${c.what}: picture ${k + 1} read as`);
      assert.equal(p.readAs === 'mask' ? 'shape' : p.readAs, theirs.read_as);
      assert.deepEqual(p.report.cells, theirs.cells);
      if (theirs.read !== undefined)
        assert.equal(p.read, theirs.read);
      assert.equal(p.note, `${c.drawings[k]}: ${p.read}`);
      assert.equal(p.tone, theirs.read_as === 'tone' ? theirs.tone : null);
      if (theirs.read_as === 'tone') {
        assert.equal(p.report.tone, theirs.tone);
        assert.equal(p.report.runPrice, theirs.run_price);
        assert.equal(p.report.lift, theirs.lift);
        assert.equal(p.report.overlap, undefined);
      } else {
        assert.equal(p.report.overlap, theirs.overlap);
        assert.equal(p.overlap, theirs.overlap);
      }
      assert.ok(p.why.length > 0);
      for (const line of [...p.lines, ...p.hints])
        assert.ok(lines.includes(`${line}\n`), `${c.what}: the command does not say ${line}`);
    });
    assert.deepEqual(forged.hints, forged.pictures.flatMap((p) => p.hints));
    // The page's report is the command's after how each drawing was read;
    // that part is the page's notes and hints of each.
    const start = lines.indexOf('picture 1 (');
    assert.equal(forged.report, lines.slice(start), `${c.what}: the report differs`);
    assert.deepEqual(lines.slice(0, start).split('\n').filter((l) => l),
      forged.pictures.flatMap((p) => [p.note, ...p.hints.filter((h) => !p.lines.includes(h))]),
      `${c.what}: how the drawings were read`);
  }
});

// What `program` with `args`, run from the root, says on standard error.
function spawnStderr(program, args) {
  const result = spawnSync(program, args, { cwd: root, encoding: 'latin1', maxBuffer: 1 << 26 });
  assert.equal(result.status, 0, result.stderr);
  return result.stderr;
}

// Files that are no drawing, or not the drawing their name says, refused by
// the module's sniffer in the command's words, as the command refuses them.
test('files are refused as the command refuses them', () => {
  const work = mkdtempSync(join(tmpdir(), 'portrait-sniff-'));
  try {
    const cases = [
      ['x.bin', Buffer.from([0, 1, 2, 3])],
      ['x.txt', Buffer.from('##\n\x1b#\n', 'latin1')],
      ['a.png', Buffer.from('<html>404</html>\n')],
      ['a.jpeg', Buffer.from([1, 2])],
      ['b.pbm', Buffer.from('P1\n1 1\n0\n')],
      ['P4', Buffer.from('P4 1 1\n\x80', 'latin1')],
      ['e.txt', Buffer.alloc(0)],
    ];
    for (const [name, bytes] of cases) {
      writeFileSync(join(work, name), bytes);
      const request = stockRequest(root, false);
      request.drawings[1] = { name, mask: new Uint8Array(bytes) };
      const page = portrait.forge(request);
      const command = spawnSync(forge, ['forge', '--source', 'source/portrait.c',
        '--cxx98', join(work, name), '--stdout', '-q'], { cwd: root, encoding: 'latin1' });
      assert.notEqual(command.status, 0, name);
      assert.equal(page.ok, false, name);
      assert.equal(`portrait_forge: ${page.message}\n`,
        command.stderr.replaceAll(`${work}/`, ''), name);
    }
  } finally {
    rmSync(work, { recursive: true });
  }
});
