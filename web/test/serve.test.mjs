// The web server (serve.mjs, started as scripts/serve-web starts it) against a scratch site: it
// serves regular files inside the site, refuses bad requests, FIFOs, folders in a file's place and
// links out of the site with a status while it goes on answering, answers only GET and HEAD, and
// lets the browser revalidate by ETag or date, and compresses what the browser accepts. Every
// request has its own time limit.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, truncateSync, utimesSync, writeFileSync } from 'node:fs';
import { Agent, request } from 'node:http';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';

const ServeScript = fileURLToPath(new URL('../serve.mjs', import.meta.url));
const RequestTimeout = 5_000;
const TestTimeout = { timeout: 60_000 };

const Home = '<p>home</p>\n';
const App = 'console.log("app");\n';

let work, site, server, socketFile, port;

// The address line the server prints once it listens.
function waitForAddress(child) {
  return new Promise((done, fail) => {
    let out = '';
    const timer = setTimeout(() => fail(new Error(`serve.mjs did not listen: ${out}`)), 10_000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (found) {
        clearTimeout(timer);
        done(Number(found[1]));
      }
    });
    child.once('exit', (code) => fail(new Error(`serve.mjs exited (${code}) before listening`)));
  });
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'mirt-serve-'));
  site = join(work, 'site');
  mkdirSync(join(site, 'sub', 'index.html'), { recursive: true });
  writeFileSync(join(site, 'index.html'), Home);
  writeFileSync(join(site, 'app.js'), App);
  writeFileSync(join(site, 'favicon.ico'), 'ico');
  writeFileSync(join(site, 'empty.data'), '');
  mkdirSync(join(work, 'outside'));
  writeFileSync(join(work, 'outside', 'secret.txt'), 'secret\n');
  writeFileSync(join(work, 'secret.txt'), 'secret\n');
  symlinkSync('app.js', join(site, 'alias.js'));
  symlinkSync(join(work, 'outside', 'secret.txt'), join(site, 'out.txt'));
  symlinkSync(join(work, 'outside'), join(site, 'outdir'));
  execFileSync('mkfifo', [join(site, 'pipe')]);
  socketFile = createServer();
  await new Promise((done) => socketFile.listen(join(site, 'socket'), done));

  server = spawn(process.execPath, [ServeScript, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  port = await waitForAddress(server);
});

after(() => {
  server?.kill('SIGKILL');
  socketFile?.close();
  rmSync(work, { recursive: true, force: true });
});

// One request through node's client: { status, headers, body }.
function fetchPath(path, { method = 'GET', headers = {} } = {}) {
  return new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers, agent: false });
    req.setTimeout(RequestTimeout, () => req.destroy(new Error(`${method} ${path}: no answer`)));
    req.on('error', fail);
    req.on('response', (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('error', fail);
      response.on('end', () =>
        done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString() }));
    });
    req.end();
  });
}

// A request line sent as it is, for what node's client would refuse to send; the answer as raw
// text split into status, headers (lower-case names) and whatever came after them.
function sendRaw(line) {
  return new Promise((done, fail) => {
    const socket = connect({ host: '127.0.0.1', port });
    const chunks = [];
    socket.setTimeout(RequestTimeout, () => socket.destroy(new Error(`${line}: no answer`)));
    socket.on('error', fail);
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('close', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const end = text.indexOf('\r\n\r\n');
      const [statusLine = '', ...lines] = text.slice(0, end < 0 ? text.length : end).split('\r\n');
      const headers = Object.fromEntries(lines.map((l) => {
        const colon = l.indexOf(':');
        return [l.slice(0, colon).trim().toLowerCase(), l.slice(colon + 1).trim()];
      }));
      done({ status: Number(statusLine.split(' ')[1]), headers, body: end < 0 ? '' : text.slice(end + 4) });
    });
    // Written, not ended: node's server drops a request whose client has half-closed.
    socket.write(`${line}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
  });
}

async function assertStillServing(what) {
  const { status, body } = await fetchPath('/');
  assert.equal(status, 200, `after ${what}`);
  assert.equal(body, Home, `after ${what}`);
}

test('serves the regular files of the site, through links that stay inside it', TestTimeout, async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8', Home],
    ['/index.html?still', 'text/html; charset=utf-8', Home],
    ['/app.js', 'text/javascript; charset=utf-8', App],
    ['/alias.js', 'text/javascript; charset=utf-8', App],
    ['/%61pp.js', 'text/javascript; charset=utf-8', App],
    ['/favicon.ico', 'image/x-icon', 'ico'],
    ['/empty.data', 'application/octet-stream', ''],
  ];
  for (const [path, type, body] of cases) {
    const got = await fetchPath(path);
    assert.equal(got.status, 200, path);
    assert.equal(got.headers['content-type'], type, path);
    assert.equal(got.headers['content-length'], String(Buffer.byteLength(body)), path);
    assert.equal(got.headers['x-content-type-options'], 'nosniff', path);
    assert.equal(got.headers['cache-control'], 'no-cache', path);
    assert.equal(got.body, body, path);
  }
});

test('refuses what it cannot serve with a status and goes on answering', TestTimeout, async () => {
  const cases = [
    ['raw', 'GET % HTTP/1.1', 400],
    ['raw', 'GET http://[ HTTP/1.1', 400],
    ['raw', 'GET /a b HTTP/1.1', 400],
    ['http', '/%', 400],
    ['http', '/%e0%a4%a', 400],
    ['http', '/index.html%00', 400],
    ['http', '/sub/', 403], // a folder named index.html
    ['http', '/sub/index.html', 404],
    ['http', '/pipe', 403],
    ['http', '/socket', 403],
    ['http', '/out.txt', 403],
    ['http', '/outdir/secret.txt', 403],
    ['http', '/..%2fsecret.txt', 403],
    ['http', '/missing.js', 404],
  ];
  for (const [how, target, status] of cases) {
    const got = how === 'raw' ? await sendRaw(target) : await fetchPath(target);
    assert.equal(got.status, status, target);
    await assertStillServing(target);
    assert.equal(got.headers['x-content-type-options'], 'nosniff', target);
    assert.doesNotMatch(got.body, /secret/, target);
  }
});

test('many requests for a FIFO at once leave the file threads free', TestTimeout, async () => {
  const answers = await Promise.all(Array.from({ length: 8 }, () => fetchPath('/pipe')));
  assert.deepEqual(answers.map((a) => a.status), Array(8).fill(403));
  await assertStillServing('8 requests for a FIFO');
});

test('answers only GET and HEAD, and HEAD without a body', TestTimeout, async () => {
  for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
    const got = await fetchPath('/index.html', { method });
    assert.equal(got.status, 405, method);
    assert.equal(got.headers.allow, 'GET, HEAD', method);
    await assertStillServing(method);
    assert.equal(got.headers['x-content-type-options'], 'nosniff', method);
  }
  const head = await sendRaw('HEAD /app.js HTTP/1.1');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], String(App.length));
  assert.equal(head.headers['x-content-type-options'], 'nosniff');
  assert.equal(head.body, '');
});

test('lets the browser revalidate: ETag, Last-Modified and 304', TestTimeout, async () => {
  const file = join(site, 'reload.js');
  writeFileSync(file, 'one\n');
  utimesSync(file, new Date('2024-01-02T03:04:05Z'), new Date('2024-01-02T03:04:05Z'));
  const first = await fetchPath('/reload.js');
  assert.equal(first.status, 200);
  assert.equal(first.headers['last-modified'], 'Tue, 02 Jan 2024 03:04:05 GMT');
  const tag = first.headers.etag;
  assert.match(tag ?? '', /^"[^"]+"$/);

  const cases = [
    [{ 'If-None-Match': tag }, 304],
    [{ 'If-None-Match': `"other", ${tag}` }, 304],
    [{ 'If-None-Match': `W/${tag}` }, 304],
    [{ 'If-None-Match': '"other"' }, 200],
    [{ 'If-Modified-Since': first.headers['last-modified'] }, 304],
    [{ 'If-Modified-Since': 'Tue, 02 Jan 2024 03:04:04 GMT' }, 200],
    [{ 'If-None-Match': '"other"', 'If-Modified-Since': first.headers['last-modified'] }, 200],
  ];
  for (const [headers, status] of cases) {
    const got = await fetchPath('/reload.js', { headers });
    const what = JSON.stringify(headers);
    assert.equal(got.status, status, what);
    assert.equal(got.headers['x-content-type-options'], 'nosniff', what);
    assert.equal(got.headers['cache-control'], 'no-cache', what);
    assert.equal(got.headers.etag, tag, what);
    assert.equal(got.body, status === 304 ? '' : 'one\n', what);
  }

  writeFileSync(file, 'two, longer\n');
  const changed = await fetchPath('/reload.js', { headers: { 'If-None-Match': tag } });
  assert.equal(changed.status, 200);
  assert.equal(changed.body, 'two, longer\n');
  assert.notEqual(changed.headers.etag, tag);
});

test('a file cut short while it is sent ends the connection at once', TestTimeout, async () => {
  // Large enough that the server is still reading it when the first bytes arrive.
  const file = join(site, 'big.data');
  const size = 32 << 20;
  writeFileSync(file, Buffer.alloc(size, 1));
  // Kept alive as a browser keeps it: a closing connection would end the response anyway.
  const agent = new Agent({ keepAlive: true });
  const got = await new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, path: '/big.data', agent });
    req.setTimeout(RequestTimeout, () => req.destroy(new Error('GET /big.data: no end')));
    req.on('error', fail);
    req.on('response', (response) => {
      let received = 0;
      let cutAt;
      response.once('data', () => {
        truncateSync(file, 1 << 20);
        cutAt = Date.now();
      });
      response.on('data', (chunk) => (received += chunk.length));
      response.on('error', () => {});
      response.on('close', () => done({ complete: response.complete, received, ms: Date.now() - cutAt }));
    });
    req.end();
  }).finally(() => agent.destroy());
  assert.equal(got.complete, false);
  assert.ok(got.received < size, `${got.received} bytes`);
  // Not left waiting for the missing bytes until the idle connection times out (5 s).
  assert.ok(got.ms < 3_000, `${got.ms} ms`);
  await assertStillServing('a file cut short');
});

// One GET with Accept-Encoding; the body as the bytes that came.
function fetchEncoded(path, accept, method = 'GET') {
  return new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, agent: false,
      headers: accept === undefined ? {} : { 'Accept-Encoding': accept } });
    req.setTimeout(RequestTimeout, () => req.destroy(new Error(`${path}: no answer`)));
    req.on('error', fail);
    req.on('response', (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    req.end();
  });
}

const decoded = (got) => ({ br: brotliDecompressSync, gzip: gunzipSync }[got.headers['content-encoding']] ??
  ((body) => body))(got.body).toString();

test('compresses by Accept-Encoding, from a current pre-compressed copy when there is one', TestTimeout, async () => {
  const text = 'let landscape = "voxels";\n'.repeat(400);
  writeFileSync(join(site, 'game.js'), text);
  writeFileSync(join(site, 'packed.js'), text);
  // The build's copies: marked, so that the test can tell them from compression on the way.
  writeFileSync(join(site, 'packed.js.br'), brotliCompressSync('// from the .br copy\n' + text));
  writeFileSync(join(site, 'packed.js.gz'), gzipSync('// from the .gz copy\n' + text));
  const old = new Date('2020-01-01T00:00:00Z');
  writeFileSync(join(site, 'stale.js'), text);
  writeFileSync(join(site, 'stale.js.gz'), gzipSync('// an old copy\n'));
  utimesSync(join(site, 'stale.js.gz'), old, old);
  symlinkSync(join(work, 'outside', 'secret.txt'), join(site, 'linked.js.gz'));
  writeFileSync(join(site, 'linked.js'), text);
  writeFileSync(join(site, 'picture.png'), 'png bytes');

  const plain = await fetchEncoded('/game.js');
  const cases = [
    // path, Accept-Encoding, encoding sent, text sent
    ['/game.js', undefined, undefined, text],
    ['/game.js', 'gzip, deflate, br', 'br', text],
    ['/game.js', 'gzip', 'gzip', text],
    ['/game.js', 'br;q=0, gzip;q=0.5', 'gzip', text],
    ['/game.js', 'br;q=0.2, gzip', 'gzip', text],
    ['/game.js', 'identity', undefined, text],
    ['/game.js', '*', 'br', text],
    ['/game.js', '*, br;q=0', 'gzip', text],
    ['/packed.js', 'gzip, br', 'br', '// from the .br copy\n' + text],
    ['/packed.js', 'gzip', 'gzip', '// from the .gz copy\n' + text],
    ['/stale.js', 'gzip', 'gzip', text],
    ['/linked.js', 'gzip', 'gzip', text],
    ['/picture.png', 'gzip, br', undefined, 'png bytes'],
  ];
  for (const [path, accept, encoding, body] of cases) {
    const what = `${path} with ${accept}`;
    const got = await fetchEncoded(path, accept);
    assert.equal(got.status, 200, what);
    assert.equal(got.headers['content-encoding'], encoding, what);
    assert.equal(decoded(got), body, what);
    if (encoding) {
      assert.ok(got.body.length < text.length / 10, `${what}: ${got.body.length} bytes`);
      assert.equal(got.headers.vary, 'Accept-Encoding', what);
      assert.notEqual(got.headers.etag, plain.headers.etag, what);
      if (got.headers['content-length'] !== undefined)
        assert.equal(Number(got.headers['content-length']), got.body.length, what);
    }
  }
  // The compressed representation revalidates by its own tag; HEAD sends no body.
  const br = await fetchEncoded('/game.js', 'br');
  const again = await new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, path: '/game.js', agent: false,
      headers: { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag } });
    req.on('error', fail);
    req.on('response', (response) => { response.resume(); response.on('end', () => done(response.statusCode)); });
    req.end();
  });
  assert.equal(again, 304);
  const head = await fetchEncoded('/packed.js', 'br', 'HEAD');
  assert.equal(head.headers['content-encoding'], 'br');
  assert.equal(head.body.length, 0);
  await assertStillServing('compressed answers');
});
