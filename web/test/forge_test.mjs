// The page's module under node: the checked-in drawings and targets forge
// the checked-in source, it passes the check, and errors read as the
// README quotes the command.
// Usage: node forge_test.mjs SITE ROOT
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadModule, stockRequest } from './load.mjs';

const [site, root] = process.argv.slice(2);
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

test('bad options and pixels are refused with a message', () => {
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
      /^w\.png: /],
  ];
  for (const [change, message] of cases) {
    const request = stockRequest(root, false);
    Object.assign(request.shape, change.shape ?? {});
    if (change.caption !== undefined) request.caption = change.caption;
    if (change.drawing) request.drawings[1] = change.drawing;
    const forged = portrait.forge(request);
    assert.equal(forged.ok, false, String(message));
    assert.match(forged.message, message);
  }
});
