// Reads 8-bit RGB and RGBA PNG files (not interlaced) into pixels, for comparing pictures.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const Signature = '89504e470d0a1a0a';

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Returns { width, height, rgb } with rgb holding 3 bytes a pixel, row by row; alpha is dropped.
export function decodePng(bytes, name = 'picture') {
  if (bytes.subarray(0, 8).toString('hex') !== Signature) throw new Error(`${name}: not a PNG file`);
  let width = 0, height = 0, channels = 0;
  const chunks = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0)
        throw new Error(`${name}: only 8-bit RGB or RGBA PNG files without interlacing are read`);
    } else if (type === 'IDAT') {
      chunks.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error(`${name}: pixel data too short`);
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`${name}: bad row filter ${filter}`);
      pixels[y * stride + i] = (line[i] + predictor) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let p = 0; p < width * height; ++p)
    pixels.copy(rgb, p * 3, p * channels, p * channels + 3);
  return { width, height, rgb };
}

export function readPng(path) {
  return decodePng(readFileSync(path), path);
}

// The number of pixels that differ between two pictures of the same size. With inRgb565 the
// pixels are compared in the frame's own 5-6-5 bits: widened to 8 bits by bit replication (the
// PNG writer) or by scaling (the browser's canvas), the top 5, 6 and 5 bits stay the same.
export function differingPixels(a, b, inRgb565 = false) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width} x ${a.height} and ${b.width} x ${b.height}`);
  const shifts = inRgb565 ? [3, 2, 3] : [0, 0, 0];
  let count = 0;
  for (let p = 0; p < a.width * a.height * 3; p += 3)
    count += [0, 1, 2].some((c) => a.rgb[p + c] >> shifts[c] !== b.rgb[p + c] >> shifts[c]);
  return count;
}
