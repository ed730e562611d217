// Writes the page with the checked-in pictures already in it, so that its
// first paint needs no engine: each picture as the checked-in source
// prints it, its rows, widest row and drawing, and the check's verdict,
// shown by the page's module from the checked-in source and drawings.
// Usage: node prerender.mjs PAGE OUT SITE ROOT
import { readFileSync, writeFileSync } from 'node:fs';
import { loadModule, stockRequest } from './test/load.mjs';

const [pagePath, out, site, root] = process.argv.slice(2);
const portrait = await loadModule(site);
const request = stockRequest(root, true);
const shown = portrait.show(request);
if (!shown.ok) {
  console.error(`prerender.mjs: ${shown.message}`);
  process.exit(1);
}

const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
// Each marker is replaced exactly once, or the page is not written.
let html = readFileSync(pagePath, 'utf8');
const fill = (marker, text) => {
  const parts = html.split(marker);
  if (parts.length !== 2) {
    console.error(`prerender.mjs: ${pagePath} holds ${marker} ${parts.length - 1} times`);
    process.exit(1);
  }
  html = parts.join(escaped(text));
};
shown.pictures.forEach((picture, k) => {
  fill(`<!-- picture ${k} -->`, `${picture.text}\n`);
  fill(`<!-- label ${k} -->`, `${picture.rows} rows, widest ${picture.width}, from ` +
    `${request.drawings[k].name}; ${picture.overlap.toFixed(1)}% overlap with its drawing`);
  fill(`<!-- columns ${k} -->`, String(Math.max(picture.width, 1)));
});
fill('<!-- verdict -->', shown.verdict.replace(/^source\/portrait\.c/, 'portrait.c'));
writeFileSync(out, html);
