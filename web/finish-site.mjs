// Finishes a built site: node finish-site.mjs SITE [ICON.png]. The icon (a PNG) becomes
// favicon.ico, and every file of the site that compresses (not the pictures) gets its
// pre-compressed copies beside it (NAME.gz and, where node's zlib has brotli, NAME.br), for
// servers that send those instead of compressing.
import { readdirSync, readFileSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

// An .ico file holding one PNG picture, which every current browser reads.
export function icoOfPng(png) {
  if (png.length < 24 || png.toString('latin1', 1, 4) !== 'PNG') throw new Error('not a PNG picture');
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  const head = Buffer.alloc(22);
  head.writeUInt16LE(0, 0); // reserved
  head.writeUInt16LE(1, 2); // an icon
  head.writeUInt16LE(1, 4); // one picture
  head.writeUInt8(width >= 256 ? 0 : width, 6);
  head.writeUInt8(height >= 256 ? 0 : height, 7);
  head.writeUInt16LE(1, 10); // planes
  head.writeUInt16LE(32, 12); // bits per pixel
  head.writeUInt32LE(png.length, 14);
  head.writeUInt32LE(head.length, 18);
  return Buffer.concat([head, png]);
}

// What compressing pays for (as the server judges it); pictures are compressed already.
const Compressible = new Set(['.html', '.js', '.css', '.wasm', '.data', '.json', '.txt', '.svg']);

// The pre-compressed copies of one file, dated as the file is, so that a server can tell
// whether they are current.
export function compressFile(file) {
  const data = readFileSync(file);
  const { atime, mtime } = statSync(file);
  writeFileSync(file + '.gz', zlib.gzipSync(data, { level: 9 }));
  utimesSync(file + '.gz', atime, mtime);
  if (zlib.brotliCompressSync) {
    writeFileSync(file + '.br', zlib.brotliCompressSync(data, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }));
    utimesSync(file + '.br', atime, mtime);
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site, icon] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node finish-site.mjs SITE [ICON.png]');
    process.exit(2);
  }
  try {
    if (icon) writeFileSync(join(site, 'favicon.ico'), icoOfPng(readFileSync(icon)));
    for (const name of readdirSync(site)) {
      const file = join(site, name);
      if (statSync(file).isFile() && Compressible.has(extname(name))) compressFile(file);
    }
  } catch (error) {
    console.error(`finish-site.mjs: ${error.message}`);
    process.exit(1);
  }
}
