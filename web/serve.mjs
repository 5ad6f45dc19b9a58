// A static file server for the web build, on 127.0.0.1 only: node serve.mjs DIR [PORT].
// PORT 0 takes a free port. Prints the page's address once it listens.
// It answers GET and HEAD with the regular files under DIR (a folder gives its index.html), never
// follows a symbolic link out of DIR, and lets the browser revalidate by ETag or date. Text,
// WebAssembly and data files go out compressed where the browser accepts it (brotli before
// gzip): from the build's pre-compressed copy beside the file (NAME.br, NAME.gz) when that is
// current, else compressed on the way.
import { constants, statSync } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// What compressing pays for; pictures are compressed already.
const Compressible = new Set(['.html', '.js', '.css', '.wasm', '.data', '.json', '.txt', '.svg']);

// The encodings this server can send, best first, with the suffix of their pre-compressed copy.
const Encodings = [
  ...(zlib.createBrotliCompress ? [{ name: 'br', suffix: '.br',
    stream: () => zlib.createBrotliCompress({ params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } }) }] : []),
  { name: 'gzip', suffix: '.gz', stream: () => zlib.createGzip({ level: 6 }) },
];

// The best encoding the request's Accept-Encoding allows (a q of 0 refuses one), or null.
export function chooseEncoding(accept) {
  if (!accept) return null;
  const weights = new Map();
  for (const part of accept.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const weight = q === undefined ? 1 : Number(q.slice(2));
    weights.set(name, Number.isNaN(weight) ? 0 : weight);
  }
  const weightOf = (name) => weights.get(name) ?? weights.get('*') ?? 0;
  let best = null;
  for (const encoding of Encodings)
    if (weightOf(encoding.name) > 0 && (!best || weightOf(encoding.name) > weightOf(best.name))) best = encoding;
  return best;
}

const Reasons = { 400: 'bad request', 403: 'forbidden', 404: 'not found', 405: 'method not allowed',
  500: 'internal error' };

// An error that ends a request with its status instead of a file.
class Refusal extends Error {
  constructor(status) {
    super(Reasons[status]);
    this.status = status;
  }
}

function statusOf(error) {
  if (error instanceof Refusal) return error.status;
  if (error.code === 'EACCES' || error.code === 'EPERM') return 403;
  if (['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG'].includes(error.code)) return 404;
  return 500;
}

// The decoded path of the request's target; a malformed escape, a target that is not a URL and
// a NUL byte (which the file calls would reject) are bad requests.
function requestPath(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    throw new Refusal(400);
  }
  if (path.includes('\0')) throw new Refusal(400);
  return path;
}

const inside = (root, file) => file === root || file.startsWith(root + sep);

// The real path of the regular file a request names, with its stat; a folder gives its index.html.
// Only stat touches the file here: opening a FIFO for reading would wait for a writer.
async function findFile(root, path) {
  let file = normalize(join(root, path));
  if (!inside(root, file)) throw new Refusal(403);
  if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
  const real = await realpath(file);
  if (!inside(await realpath(root), real)) throw new Refusal(403);
  const info = await stat(real, { bigint: true });
  if (!info.isFile()) throw new Refusal(403);
  return { real, info };
}

// A strong validator: the file changes its size or its time whenever the build rewrites it.
const entityTag = (info) => `"${info.size.toString(16)}-${info.mtimeNs.toString(16)}"`;

// True when the browser's copy is current (If-None-Match wins over If-Modified-Since).
function isFresh(headers, tag, info) {
  const match = headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').some((t) => {
      t = t.trim();
      return t === '*' || t.replace(/^W\//, '') === tag;
    });
  }
  const since = Date.parse(headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && Number(info.mtimeNs / 1_000_000_000n) * 1000 <= since;
}

function refuse(response, status) {
  const headers = { 'Content-Type': 'text/plain; charset=utf-8', 'X-Content-Type-Options': 'nosniff' };
  if (status === 405) headers.Allow = 'GET, HEAD';
  response.writeHead(status, headers).end(`${Reasons[status]}\n`);
}

async function answer(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') throw new Refusal(405);
  const { real, info } = await findFile(root, requestPath(request.url));
  // O_NONBLOCK: should a FIFO take the file's place after the stat, opening it returns at once,
  // and fstat refuses it.
  const handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
  let opened;
  try {
    opened = await handle.stat({ bigint: true });
    if (!opened.isFile() || opened.ino !== info.ino || opened.dev !== info.dev) throw new Refusal(403);
  } catch (error) {
    await handle.close();
    throw error;
  }
  const compressible = Compressible.has(extname(real));
  const encoding = compressible && opened.size > 0n ? chooseEncoding(request.headers['accept-encoding']) : null;
  // Each encoding is a representation of its own, with a tag of its own.
  const tag = encoding ? entityTag(opened).replace(/"$/, `-${encoding.name}"`) : entityTag(opened);
  const headers = {
    'Cache-Control': 'no-cache',
    ETag: tag,
    'Last-Modified': new Date(Number(opened.mtimeNs / 1_000_000n)).toUTCString(),
    'X-Content-Type-Options': 'nosniff',
    ...(compressible ? { Vary: 'Accept-Encoding' } : {}),
  };
  if (isFresh(request.headers, tag, opened)) {
    await handle.close();
    response.writeHead(304, headers).end();
    return;
  }
  const type = Types[extname(real)] ?? 'application/octet-stream';
  const copy = encoding ? await openCopy(real + encoding.suffix, opened) : null;
  const sent = copy ?? { handle, info: opened };
  if (copy) await handle.close();
  const size = Number(sent.info.size);
  response.writeHead(200, {
    ...headers,
    'Content-Type': type,
    ...(encoding ? { 'Content-Encoding': encoding.name } : {}),
    // Compressed on the way, the length is known only at the end.
    ...(encoding && !copy ? {} : { 'Content-Length': size }),
  });
  if (request.method === 'HEAD' || size === 0) {
    await sent.handle.close();
    response.end();
    return;
  }
  const body = sent.handle.createReadStream({ start: 0, end: size - 1 });
  const socket = response.socket;
  const done = (error) => {
    // A read error or a file cut short after the headers went out: the client must see the
    // connection end rather than wait for the missing bytes (the response has already left the
    // socket when the file merely ran short).
    if (error || body.bytesRead !== size) socket?.destroy();
  };
  if (encoding && !copy) pipeline(body, encoding.stream(), response, done);
  else pipeline(body, response, done);
}

// The pre-compressed copy of a file, opened, when it is a regular file (not a link) no older than
// the file itself; null otherwise, and the file is compressed on the way instead.
async function openCopy(path, original) {
  let handle;
  try {
    handle = await open(path, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
    const info = await handle.stat({ bigint: true });
    if (info.isFile() && info.mtimeNs / 1_000_000n >= original.mtimeNs / 1_000_000n) return { handle, info };
  } catch {
    // no usable copy
  }
  await handle?.close();
  return null;
}

// Resolves with the listening server; its address is http://127.0.0.1:<port>/.
export function serve(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer((request, response) => {
    answer(root, request, response).catch((error) => {
      if (response.headersSent) response.destroy();
      else refuse(response, statusOf(error));
    });
  });
  // A request node's parser refuses (a malformed line or header, headers too large, too slow).
  server.on('clientError', (error, socket) => {
    if (error.code === 'ECONNRESET' || !socket.writable) {
      socket.destroy();
      return;
    }
    const status = { HPE_HEADER_OVERFLOW: '431 Request Header Fields Too Large',
      ERR_HTTP_REQUEST_TIMEOUT: '408 Request Timeout' }[error.code] ?? '400 Bad Request';
    socket.end(`HTTP/1.1 ${status}\r\nX-Content-Type-Options: nosniff\r\nContent-Length: 0\r\n` +
      'Connection: close\r\n\r\n', () => socket.destroy());
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port = '8000'] = process.argv.slice(2);
  if (!dir || !/^\d+$/.test(port) || Number(port) > 65535) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  try {
    statSync(join(dir, 'index.html'));
  } catch {
    console.error(`serve.mjs: ${dir}/index.html not found (run scripts/build-web first)`);
    process.exit(1);
  }
  serve(dir, Number(port)).then(
    (server) => console.log(`MIRT is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    (error) => {
      console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    });
}
