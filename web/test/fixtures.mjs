// Small images for the page's tests: PNGs written here, a JPEG's EXIF
// orientation set in its bytes, and the pixels of image files decoded as
// the command decodes them.
import { execFileSync } from 'node:child_process';
import { deflateSync } from 'node:zlib';

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes)
    c = kCrcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// A PNG of `width` x `height` pixels, 8 bits a channel, RGB (3 channels)
// or RGBA (4), pixel (x, y) given by `pixel(x, y)` as an array; with an
// eXIf chunk of EXIF orientation `orientation` when one is given.
export function makePng(width, height, channels, pixel, orientation = 0) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = channels === 4 ? 6 : 2;
  const rows = Buffer.alloc(height * (1 + width * channels));
  let at = 0;
  for (let y = 0; y < height; ++y) {
    rows[at++] = 0;  // no filter
    for (let x = 0; x < width; ++x)
      for (const v of pixel(x, y).slice(0, channels))
        rows[at++] = v;
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    ...(orientation ? [chunk('eXIf', exifTiff(orientation))] : []),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The JPEG `jpeg` with an EXIF segment right after its start that gives
// orientation `orientation` (6: the stored image is to be turned a
// quarter clockwise).
export function withOrientation(jpeg, orientation) {
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), exifTiff(orientation)]);
  const segment = Buffer.alloc(4);
  segment.writeUInt16BE(0xffe1, 0);
  segment.writeUInt16BE(body.length + 2, 2);
  return Buffer.concat([jpeg.subarray(0, 2), segment, body, jpeg.subarray(2)]);
}

// The TIFF file of an EXIF block that gives orientation `orientation`.
function exifTiff(orientation) {
  return Buffer.from([
    0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08,  // big-endian, IFD at 8
    0x00, 0x01,                                      // one entry
    0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,  // orientation, a short
    0x00, orientation, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00,                          // no next IFD
  ]);
}

// The pixels of the image file at `path` as RGBA, 8 bits a channel, as the
// page's worker hands them to the module: a JPEG decoded by djpeg and a PNG
// by pngtopam (libjpeg-turbo and libpng, as the command's readers), grey
// spread to three channels and no alpha read as opaque. Each tool writes a
// Netpbm file, whose header alone is read here.
export function rgbaOf(path) {
  const png = path.toLowerCase().endsWith('.png');
  const tool = png ? ['pngtopam', ['-alphapam', path]] : ['djpeg', ['-pnm', path]];
  const file = execFileSync(tool[0], tool[1], { maxBuffer: 1 << 28 });
  // The header: its lines up to ENDHDR (PAM) or the three numbers after
  // P5 and P6, then one white space.
  let at = 0;
  const fields = {};
  const word = () => {
    while (/\s/.test(String.fromCharCode(file[at]))) ++at;
    const start = at;
    while (!/\s/.test(String.fromCharCode(file[at]))) ++at;
    return file.subarray(start, at).toString('latin1');
  };
  const magic = word();
  if (magic === 'P7') {
    for (let key = word(); key !== 'ENDHDR'; key = word())
      fields[key] = word();
  } else if (magic === 'P5' || magic === 'P6') {
    fields.WIDTH = word();
    fields.HEIGHT = word();
    fields.MAXVAL = word();
    fields.DEPTH = magic === 'P5' ? '1' : '3';
  } else {
    throw new Error(`${path}: ${tool[0]} wrote ${magic}`);
  }
  ++at;
  const width = Number(fields.WIDTH), height = Number(fields.HEIGHT);
  const depth = Number(fields.DEPTH);
  if (Number(fields.MAXVAL) !== 255)
    throw new Error(`${path}: ${fields.MAXVAL} levels, not 255`);
  const samples = file.subarray(at, at + width * height * depth);
  const pixels = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = samples.subarray(i * depth, (i + 1) * depth);
    const [r, g, b] = depth >= 3 ? s : [s[0], s[0], s[0]];
    const a = depth === 2 || depth === 4 ? s[depth - 1] : 255;
    pixels.set([r, g, b, a], i * 4);
  }
  return { width, height, pixels };
}
