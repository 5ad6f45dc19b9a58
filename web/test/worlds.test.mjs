// The page's worlds, pictures and records against the desktop build, in headless Chromium: each
// style opens from its address with the desktop generator's files, byte for byte, and the
// desktop's first frame of that world; pictures picked on the page make the desktop import's
// files, and a picture it cannot use gets the desktop's line; a record made in the page replays
// on the desktop to the same state, a desktop record plays in the page to the same state, and a
// record of another world is refused with the desktop's words.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { closeBrowser, hook, nativeDir, openBrowser, pageState, Viewport, WorldFiles } from './browser.mjs';
import { decodePng, differingPixels, readPng } from './png.mjs';
import { PageWorldFiles } from './world-files.mjs';

const Wait = { timeout: 120_000 };

let work, browser, address;

before(async () => ({ work, browser, address } = await openBrowser('mirt-worlds-')));
after(closeBrowser);

test('the page names the world files src/world/WorldFiles.h names', () => {
  assert.deepEqual(PageWorldFiles, WorldFiles);
});

function desktop(program, args, cwd) {
  const path = program === 'mirt' ? join(nativeDir, 'mirt') : join(nativeDir, 'tools', 'mirt-assets');
  return spawnSync(path, args, { cwd, encoding: 'utf8', timeout: 300_000 });
}

// The desktop generator's world of a style and seed, made once.
const madeWorlds = {};
function desktopWorld(style, seed) {
  const folder = join(work, `world-${style}-${seed}`);
  if (!madeWorlds[folder]) {
    const made = desktop('mirt-assets', ['--style', style, '--seed', seed, '--out', folder]);
    assert.equal(made.status, 0, made.stderr);
    madeWorlds[folder] = true;
  }
  return folder;
}
const hash = (bytes) => createHash('sha256').update(bytes).digest('hex');
const folderHashes = (folder) => Object.fromEntries(WorldFiles.map((f) => [f, hash(readFileSync(join(folder, f)))]));

async function openPage(query, ready = () => Module.calledRun) {
  const page = await browser.newPage();
  await page.setViewport(Viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(address + query, { waitUntil: 'load' });
  await page.waitForFunction(ready, Wait);
  assert.deepEqual(errors, []);
  return page;
}
// The world files as the game in the page has them, in its current folder.
const pageHashes = (page) => page.evaluate(async (files) => {
  const digest = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
    .map((b) => b.toString(16).padStart(2, '0')).join('');
  const hashes = {};
  for (const file of files) hashes[file] = await digest(Module.worldFS.readFile(file));
  return hashes;
}, WorldFiles);
const worldsLine = (page) => page.evaluate(() => document.getElementById('worlds-line').textContent);

// Each style from its address: the page makes the desktop generator's files and shows the
// desktop's start picture of them (in the frame's RGB565 colours, as the page tests compare).
for (const style of ['summer', 'alpine', 'islands', 'canyon']) {
  test(`?world=${style}&seed=7 makes the desktop's world and its first frame`, async (t) => {
    const folder = desktopWorld(style, '7');
    const page = await openPage(`?world=${style}&seed=7&still`,
      () => Module.calledRun && Module._mirt_frame_count && document.getElementById('notice').hidden);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.deepEqual(await pageHashes(page), folderHashes(folder));
    t.diagnostic(await worldsLine(page));
    const shot = join(work, `start-${style}.png`);
    const made = desktop('mirt', ['--world', folder, '--headless', '--ticks', '1', '--screenshot', shot]);
    assert.equal(made.status, 0, made.stderr);
    const frame = decodePng(Buffer.from(await (await page.$('#frame')).screenshot()), 'frame');
    assert.equal(differingPixels(frame, readPng(shot), true), 0);
    await page.close();
  });
}

test('a bad world or seed in the address is said, and the default world played; the choice makes the link', async () => {
  for (const [query, said] of [['?world=moon', /\?world=moon: no such world/], ['?seed=-3', /\?seed=-3: the seed is a whole number/]]) {
    const page = await openPage(query);
    assert.match(await worldsLine(page), said);
    assert.deepEqual(await pageHashes(page), folderHashes(nativeDir));
    await page.close();
  }
  // Typed into the seed box (which the game's own key handling must leave alone); a seed with a
  // leading zero is the same seed.
  const page = await openPage('', () => Module.calledRun && Module._mirt_frame_count && Module._mirt_frame_count() > 2);
  await page.select('#world-style', 'islands');
  await page.click('#world-seed', { clickCount: 3 });
  await page.keyboard.type('0212');
  assert.equal(await page.evaluate(() => document.getElementById('world-seed').value), '0212');
  await Promise.all([page.waitForNavigation(Wait), page.keyboard.press('Enter')]);
  assert.match(page.url(), /\?world=islands&seed=0212$/);
  await page.waitForFunction(() => Module.calledRun, Wait);
  assert.deepEqual(await pageHashes(page), folderHashes(desktopWorld('islands', '212')));
  await page.close();
});

// A 16-bit grey PNG: a slope with ripples, so that the full depth counts.
function heightPicture(width, height) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 16; // bits
  header[9] = 0; // grey
  const rows = Buffer.alloc(height * (1 + width * 2));
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const v = Math.round(20000 + 150 * x + 90 * y + 9000 * Math.sin(x / 7) * Math.cos(y / 11));
      rows.writeUInt16BE(Math.max(0, Math.min(65535, v)), y * (1 + width * 2) + 1 + x * 2);
    }
  return Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

test('pictures picked on the page make the desktop import\'s world; a picture it cannot use is said as there', async () => {
  const pictures = join(work, 'pictures');
  mkdirSync(pictures, { recursive: true });
  const height = join(pictures, 'ridges.png');
  writeFileSync(height, heightPicture(300, 200));
  // A colour picture: the islands world's colour map as the desktop exports it.
  const exported = join(work, 'exported');
  const exportRun = desktop('mirt-assets', ['export', '--from', desktopWorld('islands', '7'), '--out', exported]);
  assert.equal(exportRun.status, 0, exportRun.stderr);
  const color = join(exported, 'ColorMap.png');
  const imported = join(work, 'imported');
  const made = desktop('mirt-assets', ['import', '--height', 'ridges.png', '--color', color, '--style', 'alpine',
    '--seed', '7', '--out', imported], pictures);
  assert.equal(made.status, 0, made.stderr);

  // The base world of an import is the one the page plays.
  const page = await openPage('?world=alpine&seed=7');
  await (await page.$('#picture-height')).uploadFile(height);
  await (await page.$('#picture-color')).uploadFile(color);
  await Promise.all([page.waitForNavigation(Wait), page.click('#picture-form button')]);
  await page.waitForFunction(() => Module.calledRun, Wait);
  assert.match(page.url(), /\?world=imported$/);
  assert.deepEqual(await pageHashes(page), folderHashes(imported));

  // Not a picture: the desktop's line, naming the file as given.
  const bad = join(pictures, 'notes.png');
  writeFileSync(bad, 'these are not pixels\n');
  const refused = desktop('mirt-assets', ['import', '--height', 'notes.png', '--out', join(work, 'never')], pictures);
  assert.notEqual(refused.status, 0);
  await (await page.$('#picture-height')).uploadFile(bad);
  await page.evaluate(() => { document.getElementById('picture-color').value = ''; });
  await page.click('#picture-form button');
  await page.waitForFunction(() => !/^Importing/.test(document.getElementById('worlds-line').textContent), Wait);
  assert.equal(await worldsLine(page), refused.stderr.trim());

  // A JPEG, which the page's decoders leave to the desktop: a 16 x 16 frame, a scan, the end.
  const jpeg = join(pictures, 'photo.jpg');
  writeFileSync(jpeg, Buffer.from('ffd8' + 'ffc0000b080010001001011100' + 'ffda000801010000003f00' + '00'.repeat(32) + 'ffd9', 'hex'));
  await (await page.$('#picture-height')).uploadFile(jpeg);
  await page.click('#picture-form button');
  await page.waitForFunction(() => !/^Importing/.test(document.getElementById('worlds-line').textContent), Wait);
  assert.equal(await worldsLine(page), 'mirt-assets: photo.jpg: a picture in JPEG format; the page reads PNG ' +
    'and BMP only (mirt-assets import on the desktop reads TGA and JPEG too)');
  await page.close();
});

// The state a desktop replay of the record ends in, as the page's hooks read it.
function desktopReplay(folder, record) {
  const state = join(work, 'state.json');
  const played = desktop('mirt', ['--world', folder, '--headless', '--replay', record, '--state', state]);
  assert.equal(played.status, 0, played.stderr);
  const s = JSON.parse(readFileSync(state, 'utf8'));
  return { x: Math.fround(s.CameraX), y: Math.fround(s.CameraY), frames: s.FrameCount,
    creatures: s.Actors.filter((a, i) => a.Active && i !== s.PlayerIndex).length };
}
test('a record made in the page replays on the desktop to the same state', async () => {
  const page = await openPage('?world=canyon&seed=7',
    () => Module.calledRun && Module._mirt_frame_count && Module._mirt_frame_count() > 2);
  await page.keyboard.down('ArrowUp');
  await page.waitForFunction(() => Module._mirt_frame_count() > 30, Wait);
  await page.keyboard.down('ArrowLeft');
  await page.waitForFunction(() => Module._mirt_frame_count() > 45, Wait);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.up('ArrowUp');
  // Lost focus stops the world and is recorded; the record then ends with the state it has.
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await new Promise((done) => setTimeout(done, 500));
  const here = await pageState(page);
  // The download button's file, caught as the page hands it to the browser.
  const download = await page.evaluate(() => new Promise((done) => {
    HTMLAnchorElement.prototype.click = async function () {
      done({ name: this.download, bytes: Array.from(new Uint8Array(await (await fetch(this.href)).arrayBuffer())) });
    };
    document.getElementById('record-save').click();
  }));
  assert.equal(download.name, 'mirt-canyon-7.record');
  const record = join(work, 'page.record');
  writeFileSync(record, Buffer.from(download.bytes));
  assert.match(readFileSync(record, 'utf8'), /^mirt-record 1 crc32 [0-9a-f]{8}\n0 activate\n(.*\n)*\d+ deactivate\n$/);
  assert.deepEqual(desktopReplay(desktopWorld('canyon', '7'), record), here);
  await page.close();
});

test('a desktop record plays in the page; one of another world is refused with the desktop\'s words', async () => {
  const folder = desktopWorld('islands', '7');
  const records = join(work, 'records');
  mkdirSync(records, { recursive: true });
  const made = desktop('mirt', ['--world', folder, '--headless', '--ticks', '80', '--keys', 'Up@0-60,Right@20-35,3@40',
    '--record', join(records, 'islands.record')]);
  assert.equal(made.status, 0, made.stderr);
  const there = desktopReplay(folder, join(records, 'islands.record'));

  const page = await openPage('?world=islands&seed=7');
  await Promise.all([page.waitForNavigation(Wait), (await page.$('#record-open')).uploadFile(join(records, 'islands.record'))]);
  assert.match(page.url(), /[?&]replay/);
  await page.waitForFunction(() => Module.gameStatus !== undefined, Wait);
  assert.equal(await page.evaluate(() => Module.gameStatus), 0);
  assert.deepEqual(await pageState(page), there);

  // The same record on the default world.
  const refused = desktop('mirt', ['--world', nativeDir, '--headless', '--replay', 'islands.record'], records);
  assert.equal(refused.status, 2);
  await page.goto(address + '?replay', { waitUntil: 'load' });
  await page.waitForFunction(() => Module.gameStatus !== undefined, Wait);
  assert.equal(await page.evaluate(() => Module.gameStatus), 2);
  assert.equal(await worldsLine(page), refused.stderr.trim());
  await page.close();
});
