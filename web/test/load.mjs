// Loads the page's module into node, and the inputs the page starts from.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

// The module built into the site folder `site`. Its bytes are handed over
// whole: emscripten's loader cannot fetch a file: URL under node 18 and on.
export async function loadModule(site) {
  const require = createRequire(import.meta.url);
  const factory = require(join(site, 'portrait.js'));
  return factory({ wasmBinary: readFileSync(join(site, 'portrait.wasm')) });
}

// The shape options the command takes by default.
export const defaultShape = {
  threshold: 'otsu', invert: false, fontRatio: 0.5, coverage: 0.5,
  outline: 0, dither: false,
};

// The names of the checked-in drawings, pictures 1 to 3.
export const drawingNames = ['kestrel.txt', 'heron.txt', 'glass.txt'];

// A forge request for the checked-in source and drawings under `root`
// (those of pictures/`folder`), as the command names them from there, with
// the targets file when `targets`.
export function stockRequest(root, targets, folder = '') {
  const read = (path) => new Uint8Array(readFileSync(join(root, path)));
  return {
    file: 'source/portrait.c',
    source: readFileSync(join(root, 'source/portrait.c'), 'latin1'),
    drawings: drawingNames.map((n) => ({
      name: `pictures/${folder}${n}`, mask: read(`pictures/${folder}${n}`),
    })),
    shape: { ...defaultShape },
    targets: targets ? readFileSync(join(root, 'pictures/targets.json'), 'utf8') : '',
    targetsName: 'pictures/targets.json',
  };
}
