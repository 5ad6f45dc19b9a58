// A static file server for the web build, on 127.0.0.1 only: node serve.mjs DIR [PORT].
// PORT 0 takes a free port. Prints the page's address once it listens.
// It answers GET and HEAD with the regular files under DIR (a folder gives its index.html), never
// follows a symbolic link out of DIR, and lets the browser revalidate by ETag or date.
import { constants, statSync } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream';
import { pathToFileURL } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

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
  const tag = entityTag(opened);
  const size = Number(opened.size);
  const headers = {
    'Cache-Control': 'no-cache',
    ETag: tag,
    'Last-Modified': new Date(Number(opened.mtimeNs / 1_000_000n)).toUTCString(),
    'X-Content-Type-Options': 'nosniff',
  };
  if (isFresh(request.headers, tag, opened)) {
    await handle.close();
    response.writeHead(304, headers).end();
    return;
  }
  response.writeHead(200, {
    ...headers,
    'Content-Type': Types[extname(real)] ?? 'application/octet-stream',
    'Content-Length': size,
  });
  if (request.method === 'HEAD' || size === 0) {
    await handle.close();
    response.end();
    return;
  }
  const body = handle.createReadStream({ start: 0, end: size - 1 });
  const socket = response.socket;
  pipeline(body, response, (error) => {
    // A read error or a file cut short after the headers went out: the client must see the
    // connection end rather than wait for the missing bytes (the response has already left the
    // socket when the file merely ran short).
    if (error || body.bytesRead !== size) socket?.destroy();
  });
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
