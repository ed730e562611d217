// The page's worker: decodes the images among the drawings and forges in
// the toolkit's module, away from the page, so that a large photo never
// holds the page up. Each message {id, op, ...request} is answered with
// {id, result}; op is "forge", or "show" for a source already made. A
// forge or show that ends well is followed by {id, reach}: the sizes the
// drawings can be forged at; then {id, done} says the worker is free. A
// module that cannot run is answered {id, engineFault} with its own words,
// and the page starts a new worker.
import PortraitModule from './portrait.mjs';

const engineSaid = [];
const modulePromise = PortraitModule({ printErr: (line) => engineSaid.push(line) });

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
async function decode(name, bytes, kind, limits) {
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
  // An image past the module's limits is not drawn out: the module words
  // its refusal from the size alone.
  const { width, height } = bitmap;
  const { mostSide, mostPixels } = limits;
  if (width > mostSide || height > mostSide || width * height > mostPixels) {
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
    drawing: { name, width, height, pixels: new Uint8Array(data.buffer), format: kind },
  };
}

// The drawings of `request` as the module takes them, or a failure.
async function drawingsOf(portrait, request) {
  const drawings = [];
  for (const { name, bytes } of request.drawings) {
    const sniffed = portrait.sniff(bytes, name);
    if (sniffed.kind === 'none')
      return { ok: false, message: sniffed.message };
    if (sniffed.kind === 'mask') {
      drawings.push({ name, mask: bytes });
      continue;
    }
    const decoded = await decode(name, bytes, sniffed.kind, portrait.imageLimits());
    if (!decoded.ok)
      return decoded;
    drawings.push(decoded.drawing);
  }
  return { ok: true, drawings };
}

// The most of `option` ("--rows" or "--width") the forge takes, from the
// command's table of option limits; the reach is found from the forge's
// refusals of 1 and of these.
function most(portrait, option) {
  return portrait.optionLimits().find((l) => l.verb === 'forge' && l.option === option).high;
}

// The nearest size the forge reaches for `size` ("rows" or "width") asked
// at `asked`: `asked` itself when the forge takes it, else the one its
// refusal names; 0 when it names none.
function reached(portrait, given, size, asked) {
  const result = portrait.forge({ ...given, targets: '', rows: 0, width: 0, [size]: asked });
  if (result.ok)
    return asked;
  const match = result.message.match(new RegExp(`reached is --${size} (\\d+)`));
  return match ? Number(match[1]) : 0;
}

// Runs one request in the module, posting its result and then, when it
// ends well, the reach of its sizes: {rows: [fewest, most], width: [...]}.
async function run(id, op, request) {
  let portrait;
  try {
    portrait = await modulePromise;
  } catch (error) {
    self.postMessage({ id, engineFault: [String(error?.message ?? error), ...engineSaid].join('\n') });
    return;
  }
  const read = await drawingsOf(portrait, request);
  if (!read.ok) {
    self.postMessage({ id, result: read });
    return;
  }
  const given = { ...request, drawings: read.drawings };
  const result = op === 'show' ? portrait.show(given) : portrait.forge(given);
  self.postMessage({ id, result });
  if (!result.ok || !request.reach)
    return;
  const reach = {};
  for (const size of ['rows', 'width'])
    reach[size] = [reached(portrait, given, size, 1),
      reached(portrait, given, size, most(portrait, `--${size}`))];
  self.postMessage({ id, reach });
}

self.onmessage = async (event) => {
  const { id, op, ...request } = event.data;
  try {
    await run(id, op, request);
  } catch (error) {
    self.postMessage({ id, result: { ok: false, internal: true, message: String(error?.message ?? error) } });
  }
  self.postMessage({ id, done: true });
};
