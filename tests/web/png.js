// PNG as far as the browser tests need it: screenshots read (8-bit RGB or
// RGBA, not interlaced) and a part of one written again as RGB.
'use strict';
const zlib = require('zlib');

function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`unexpected PNG kind: depth ${depth}, colour ${colour}, interlace ${interlace}`);
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  // Each line unfiltered in place (the tests read big screenshots often:
  // one pass per line and filter, no copies).
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  for (let y = 0; y < height; ++y) {
    const at = y * (stride + 1) + 1, up = at - stride - 1;
    const filter = raw[at - 1];
    if (filter === 0) continue;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? raw[at + i - channels] : 0;
      const b = y ? raw[up + i] : 0;
      if (filter === 1) raw[at + i] += a;
      else if (filter === 2) raw[at + i] += b;
      else if (filter === 3) raw[at + i] += (a + b) >> 1;
      else {
        const c = i >= channels && y ? raw[up + i - channels] : 0;
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        raw[at + i] += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const at = y * (stride + 1) + 1;
    if (channels === 3) {
      raw.copy(rgb, y * stride, at, at + stride);
      continue;
    }
    for (let x = 0, o = y * width * 3; x < width; ++x, o += 3) {
      rgb[o] = raw[at + 4 * x];
      rgb[o + 1] = raw[at + 4 * x + 1];
      rgb[o + 2] = raw[at + 4 * x + 2];
    }
  }
  return { width, height, rgb };
}

// The rectangle (whole pixels, kept inside the image) of a decoded image.
function cropImage({ width, height, rgb }, x, y, w, h) {
  const left = Math.max(0, Math.min(width, x)), top = Math.max(0, Math.min(height, y));
  const cw = Math.max(0, Math.min(width, x + w) - left), ch = Math.max(0, Math.min(height, y + h) - top);
  const out = Buffer.alloc(cw * ch * 3);
  for (let row = 0; row < ch; ++row)
    rgb.copy(out, row * cw * 3, ((top + row) * width + left) * 3, ((top + row) * width + left + cw) * 3);
  return { width: cw, height: ch, rgb: out };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(body.length);
  const typed = Buffer.concat([Buffer.from(type, 'latin1'), body]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

function encodePng({ width, height, rgb }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // depth
  header[9] = 2;  // RGB
  const raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; ++y) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

module.exports = { decodePng, encodePng, cropImage };
