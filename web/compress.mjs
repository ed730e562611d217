// The site's files precompressed beside themselves, FILE.gz (gzip -9) and
// FILE.br (Brotli at quality 11), for a server that serves them as they are
// asked for (Accept-Encoding): nginx's gzip_static and brotli_static,
// Caddy's file_server precompressed, web/test/serve.mjs. Prints the bytes of
// each file as stored, gzipped and in Brotli, and the totals.
// Usage: node compress.mjs SITE
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// The files of the site a browser may fetch, by their paths under `site`.
function servedFiles(site, folder = site) {
  return readdirSync(folder).sort().flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory())
      return servedFiles(site, path);
    return /\.(gz|br)$/.test(name) ? [] : [relative(site, path)];
  });
}

// Writes FILE.gz and FILE.br beside each file of `site` that they make a
// tenth smaller at least (not an image already compressed, as a JPEG);
// returns [{file, bytes, gzip, brotli}] (a size of 0 for a form not
// written), the largest first.
export function compressSite(site) {
  const rows = [];
  for (const file of servedFiles(site)) {
    const bytes = readFileSync(join(site, file));
    const gzip = gzipSync(bytes, { level: 9 });
    const brotli = brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    });
    const row = { file, bytes: bytes.length, gzip: 0, brotli: 0 };
    if (gzip.length < 0.9 * bytes.length) {
      writeFileSync(join(site, `${file}.gz`), gzip);
      row.gzip = gzip.length;
    }
    if (brotli.length < 0.9 * bytes.length) {
      writeFileSync(join(site, `${file}.br`), brotli);
      row.brotli = brotli.length;
    }
    rows.push(row);
  }
  return rows.sort((a, b) => b.bytes - a.bytes);
}

// `rows` as a table: each file, then the totals as served (the smaller
// form where one is written, else the file), of all and of all but the
// examples (pictures/photos/, pictures/shapes/), which the page fetches
// only when one is clicked.
export function sizeTable(rows) {
  const cell = (n) => String(n).padStart(9);
  const lines = [`${'file'.padEnd(44)}${cell('bytes')}${cell('gzip')}${cell('brotli')}`];
  const total = { bytes: 0, gzip: 0, brotli: 0 };
  const examples = { bytes: 0, gzip: 0, brotli: 0 };
  for (const { file, bytes, gzip, brotli } of rows) {
    lines.push(`${file.padEnd(44)}${cell(bytes)}${cell(gzip || '-')}${cell(brotli || '-')}`);
    for (const sum of /^pictures\/(photos|shapes)\//.test(file) ? [total, examples] : [total]) {
      sum.bytes += bytes;
      sum.gzip += gzip || bytes;
      sum.brotli += brotli || bytes;
    }
  }
  const line = (what, n, less) =>
    `${what.padEnd(44)}${cell(n.bytes - less.bytes)}${cell(n.gzip - less.gzip)}${cell(n.brotli - less.brotli)}`;
  const none = { bytes: 0, gzip: 0, brotli: 0 };
  lines.push(line('all', total, none), line('all but the examples', total, examples));
  return lines.join('\n');
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site] = process.argv.slice(2);
  console.log(sizeTable(compressSite(site)));
}
