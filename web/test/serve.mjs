// A static server for the site, for the tests: on 127.0.0.1 only, at a
// port the system picks (printed as the first line of standard output),
// serving files under the site folder and nothing outside it, and gone
// after a bounded lifetime even if nobody stops it. A file with a
// precompressed form beside it (FILE.br, FILE.gz: web/compress.mjs) is
// served in that form to a browser that accepts it.
// Usage: node serve.mjs SITE SECONDS
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';

const [site, seconds] = process.argv.slice(2);
const root = resolve(site);
const kTypes = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
  '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8', '.c': 'text/plain; charset=utf-8', '.png': 'image/png',
};

const server = createServer(async (request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = resolve(join(root, path.endsWith('/') ? `${path}index.html` : path));
  if (request.method !== 'GET' || (file !== root && !file.startsWith(root + sep))) {
    response.writeHead(404).end();
    return;
  }
  try {
    const headers = { 'content-type': kTypes[extname(file)] ?? 'application/octet-stream' };
    const accepted = String(request.headers['accept-encoding'] ?? '');
    let body = null;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (body || !accepted.includes(encoding))
        continue;
      body = await readFile(file + suffix).catch(() => null);
      if (body)
        Object.assign(headers, { 'content-encoding': encoding, vary: 'accept-encoding' });
    }
    body ??= await readFile(file);
    response.writeHead(200, headers);
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`${server.address().port}\n`);
});
setTimeout(() => process.exit(0), Number(seconds) * 1000).unref();
