// The page's worker: decodes the images among the drawings and forges in
// the toolkit's module, away from the page, so that a large photo never
// holds the page up. Each message {id, op, ...request} is answered with
// {id, result}; op is "forge", or "show" for a source already made.
'use strict';
importScripts('portrait.js');

const modulePromise = PortraitModule();

// The most pixels the toolkit reads a side and in all; a larger image is
// not drawn out, and the module words its refusal from the size alone.
const kMostSide = 16384;
const kMostPixels = 64000000;

// The PNG `bytes` without its eXIf chunks: the command reads a PNG as
// stored, and the browser would turn it as its EXIF orientation says.
// Bytes that do not walk as chunks are left as they are, for the decoder to
// refuse.
function withoutExif(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const kept = [bytes.subarray(0, 8)];
  let at = 8;
  while (at + 12 <= bytes.length) {
    const end = at + 12 + view.getUint32(at);
    if (end > bytes.length)
      return bytes;
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (type !== 'eXIf')
      kept.push(bytes.subarray(at, end));
    at = end;
  }
  return at === bytes.length ? new Blob(kept) : bytes;
}

// The pixels of the image `bytes` (a PNG, JPEG, GIF, WebP or BMP, `kind`)
// named `name`, as
// the command reads them: 8 bits a channel, unconverted, not premultiplied,
// a JPEG turned upright as its EXIF orientation says and a PNG as stored.
async function decode(name, bytes, kind) {
  let bitmap;
  try {
    const file = kind === 'png' ? withoutExif(bytes) : bytes;
    bitmap = await createImageBitmap(new Blob([file]), {
      colorSpaceConversion: 'none',
      premultiplyAlpha: 'none',
      imageOrientation: 'from-image',
    });
  } catch {
    const format = { png: 'PNG', jpeg: 'JPEG', gif: 'GIF', webp: 'WebP', bmp: 'BMP' }[kind];
    return { ok: false, message: `${name}: not a whole ${format} image` };
  }
  const { width, height } = bitmap;
  if (width > kMostSide || height > kMostSide || width * height > kMostPixels) {
    bitmap.close();
    return { ok: true, drawing: { name, width, height, pixels: new Uint8Array(0) } };
  }
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const data = context.getImageData(0, 0, width, height).data;
  return {
    ok: true,
    drawing: { name, width, height, pixels: new Uint8Array(data.buffer) },
  };
}

// Runs one request in the module.
async function run(op, request) {
  const portrait = await modulePromise;
  const drawings = [];
  for (const { name, bytes } of request.drawings) {
    const sniffed = portrait.sniff(bytes, name);
    if (sniffed.kind === 'none')
      return { ok: false, message: sniffed.message };
    if (sniffed.kind === 'mask') {
      drawings.push({ name, mask: bytes });
      continue;
    }
    const decoded = await decode(name, bytes, sniffed.kind);
    if (!decoded.ok)
      return decoded;
    drawings.push(decoded.drawing);
  }
  const given = { ...request, drawings };
  return op === 'show' ? portrait.show(given) : portrait.forge(given);
}

self.onmessage = async (event) => {
  const { id, op, ...request } = event.data;
  let result;
  try {
    result = await run(op, request);
  } catch (error) {
    result = { ok: false, message: `internal error: ${error?.message ?? error}` };
  }
  self.postMessage({ id, result });
};
