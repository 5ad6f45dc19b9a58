// The page in headless Chromium, served over http on 127.0.0.1: it loads, shows the frame time
// in its caption, the Up key drives, a click reaches the game, Esc ends it, and at scale 1 the
// start position is the desktop build's --ticks 0 picture pixel for pixel (in the frame's
// RGB565 colours, which the canvas widens to 8 bits its own way).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';
import { decodePng, differingPixels, readPng } from './png.mjs';

const siteDir = process.env.MIRT_SITE_DIR; // build/web
const nativeDir = process.env.MIRT_NATIVE_DIR; // build/release
if (!siteDir || !nativeDir) throw new Error('MIRT_SITE_DIR and MIRT_NATIVE_DIR must be set');

const WorldFiles = ['Summer/ColorMap.bmp', 'Summer/ZMap.bmp', 'Summer/Tree.bmp', 'Summer/U1.bmp',
  'Summer/U2.bmp', 'Summer/Sky.bmp', 'CursorCross.cur'];
// A browser window where the frame fits once but not twice: scale 1.
const Viewport = { width: 900, height: 700 };
const Wait = { timeout: 60_000 };

let work, server, browser, address;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'mirt-page-'));
  server = await serve(siteDir, 0);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: process.env.MIRT_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: join(work, 'profile'),
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

const captionText = (page) => page.evaluate(() => document.getElementById('caption').textContent);
const waitForCaption = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source).test(document.getElementById('caption').textContent), Wait, pattern.source);

async function openPage(query = '', viewport = Viewport, caption = /^\d+ ms per frame$/) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(address + query, { waitUntil: 'load' });
  await waitForCaption(page, caption);
  assert.deepEqual(errors, []);
  return page;
}

const hook = (page, name) => page.evaluate((n) => Module[n](), `_mirt_${name}`);
const framePicture = async (page) => decodePng(Buffer.from(await (await page.$('#frame')).screenshot()), 'frame');
// Waits for two more ticks, so that what follows sees a frame drawn after the step before it.
async function ticks(page, count = 2) {
  const start = await hook(page, 'frame_count');
  await page.waitForFunction((n) => Module._mirt_frame_count() >= n, Wait, start + count);
}

test('the page: title, one sentence, the caption above the frame, the keys below', async () => {
  const page = await openPage();
  assert.match(await page.title(), /^MIRT/);
  const text = await page.evaluate(() => document.body.innerText);
  assert.match(text, /landscape drawn in real time/);
  assert.match(text, /Esc\s+ends the game/);
  const layout = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const canvas = document.getElementById('canvas');
    return { caption: box('caption').bottom, frame: box('frame').top, keys: box('keys').top,
      frameBottom: box('frame').bottom, scale: document.getElementById('frame').dataset.scale,
      cursor: getComputedStyle(canvas).cursor, rendering: getComputedStyle(canvas).imageRendering };
  });
  assert.ok(layout.caption <= layout.frame && layout.frameBottom <= layout.keys, JSON.stringify(layout));
  assert.equal(layout.scale, '1');
  assert.equal(layout.rendering, 'pixelated');
  // The game's own cursor file (a cross) as a picture, or the page's crosshair before it loads.
  assert.match(layout.cursor, /^url\("data:image\/png;base64,.*\) \d+ \d+, auto$|crosshair/);
  await page.close();
});

// The desktop build's start picture, made once.
let startShot;
function startPicture() {
  if (startShot) return startShot;
  const world = join(work, 'world');
  for (const file of WorldFiles) {
    mkdirSync(join(world, 'Summer'), { recursive: true });
    copyFileSync(join(nativeDir, file), join(world, file));
  }
  const shot = join(work, 'start.png');
  const made = spawnSync(join(nativeDir, 'mirt'), ['--headless', '--ticks', '0', '--screenshot', shot], { cwd: world, encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  startShot = readPng(shot);
  return startShot;
}

// Each pixel as a square of n x n.
function enlarged(picture, n) {
  const width = picture.width * n, height = picture.height * n, rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const from = (Math.floor(y / n) * picture.width + Math.floor(x / n)) * 3;
      picture.rgb.copy(rgb, (y * width + x) * 3, from, from + 3);
    }
  return { width, height, rgb };
}

// At density 2 (a high-density screen) the game draws the frame twice as large into a canvas of
// twice the pixels, and the page still shows it once in points: each frame pixel 2 x 2 screen pixels.
for (const density of [1, 2]) {
  test(`the start position equals the desktop build's --ticks 0 screenshot, screen density ${density}`, async () => {
    const page = await openPage('?still', { ...Viewport, deviceScaleFactor: density });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal(await hook(page, 'frame_count'), 0);
    assert.equal(await page.evaluate(() => document.getElementById('frame').dataset.scale), '1');
    assert.equal(differingPixels(await framePicture(page), enlarged(startPicture(), density), true), 0);
    await page.close();
  });
}

test('the world runs, stands still without keys, and the Up key drives', async () => {
  const page = await openPage();
  await ticks(page);
  const camera = async () => [await hook(page, 'camera_x'), await hook(page, 'camera_y')];
  const standing = await camera();
  await ticks(page, 5);
  assert.deepEqual(await camera(), standing, 'the camera moved without a key');
  const before = await framePicture(page);

  await page.keyboard.down('ArrowUp');
  await page.waitForFunction((x, y) => Module._mirt_camera_x() !== x || Module._mirt_camera_y() !== y,
    Wait, ...standing);
  await ticks(page, 10);
  await page.keyboard.up('ArrowUp');
  await ticks(page);
  assert.ok(differingPixels(await framePicture(page), before) > 1000, 'the picture hardly changed');
  await page.close();
});

// Smooth motion on the page: more frames than ticks while driving, the rate in the caption,
// and F10 turns it off and on again as in the window.
test('?smooth draws frames between the ticks; F10 toggles it', async (t) => {
  const Smooth = /^\d+ ms per frame, \d+ fps$/;
  const page = await openPage('?smooth', Viewport, Smooth);
  await page.keyboard.down('ArrowUp');
  await ticks(page, 50);
  const rate = Number((await captionText(page)).match(/(\d+) fps$/)[1]);
  await page.keyboard.up('ArrowUp');
  assert.ok(rate > 30, `only ${rate} frames a second at 20 ticks a second`);
  t.diagnostic(`${rate} frames a second while driving`);
  await page.keyboard.press('F10');
  await waitForCaption(page, /^\d+ ms per frame$/);
  await page.keyboard.press('F10');
  await waitForCaption(page, Smooth);
  await page.evaluate(() => localStorage.clear()); // F10 set the choice for later visits
  await page.close();
});

// The switch below the frame does what F10 does, and the page keeps the choice for the next
// visit; so does it with the best times, which the game's files would lose with the page.
test('the smooth-motion switch and the best times are kept for the next visit', async () => {
  const Smooth = /^\d+ ms per frame, \d+ fps$/, Plain = /^\d+ ms per frame$/;
  const page = await openPage();
  const checked = () => page.evaluate(() => document.getElementById('smooth').checked);
  assert.equal(await checked(), false);
  await page.click('#smooth');
  await waitForCaption(page, Smooth);
  await page.reload({ waitUntil: 'load' });
  await waitForCaption(page, Smooth);
  assert.equal(await checked(), true);
  await page.click('#smooth');
  await waitForCaption(page, Plain);
  await page.reload({ waitUntil: 'load' });
  await waitForCaption(page, Plain);
  assert.equal(await checked(), false);

  // The world's fingerprint, as a desktop record names it.
  const record = join(work, 'fingerprint.txt');
  const run = spawnSync(join(nativeDir, 'mirt'), ['--headless', '--ticks', '0', '--record', record],
    { cwd: nativeDir });
  assert.equal(run.status, 0, String(run.stderr));
  const world = readFileSync(record, 'utf8').match(/crc32 ([0-9a-f]{8})/)[1];
  assert.equal(await hook(page, 'best_ticks'), -1);
  await page.evaluate((w) => localStorage.setItem('mirt-best-times', `mirt-best-times 1\n${w} 1234\n`), world);
  await page.reload({ waitUntil: 'load' });
  await waitForCaption(page, Plain);
  assert.equal(await hook(page, 'best_ticks'), 1234);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('the status below the frame counts the creatures and the time; R starts the game anew', async () => {
  const page = await openPage();
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  const layout = await page.evaluate(() => ({ frame: document.getElementById('frame').getBoundingClientRect().bottom,
    status: document.getElementById('status').getBoundingClientRect().top }));
  assert.ok(layout.frame <= layout.status, JSON.stringify(layout));
  await ticks(page, 40);
  assert.match(await status(), /^Creatures left 21 of 21   Time \d+\.\d\d s\nClick the creatures away/);
  const before = await hook(page, 'frame_count');
  await page.keyboard.press('KeyR');
  await page.waitForFunction((n) => Module._mirt_frame_count() < n, Wait, before);
  assert.equal(await hook(page, 'creature_count'), 21);
  const seconds = Number((await status()).match(/Time (\d+\.\d\d) s/)[1]);
  assert.ok(seconds < before * 0.05, `the clock shows ${seconds} s after the restart`);
  await page.close();
});

test('a click on a creature in sight removes it; Esc ends the game', async (t) => {
  const page = await openPage();
  const blur = () => page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const focus = () => page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  const box = await (await page.$('#canvas')).boundingBox();

  // Lost focus stops the world as a deactivation does: no tick runs while blurred.
  await ticks(page);
  await blur();
  await new Promise((done) => setTimeout(done, 300));
  const stopped = await hook(page, 'frame_count');
  await new Promise((done) => setTimeout(done, 500));
  assert.equal(await hook(page, 'frame_count'), stopped, 'ticks ran without the focus');

  // The creatures come for the player; drive until one is in sight, then stop the world and
  // click it, on the last frame's picture as picking reads it.
  let point = await hook(page, 'pick_point');
  for (let round = 0; point < 0 && round < 40; ++round) {
    await focus();
    await page.keyboard.down(round % 8 < 6 ? 'ArrowUp' : 'ArrowLeft');
    await ticks(page, 10);
    await page.keyboard.up(round % 8 < 6 ? 'ArrowUp' : 'ArrowLeft');
    await blur();
    await new Promise((done) => setTimeout(done, 200));
    point = await hook(page, 'pick_point');
  }
  const creatures = await hook(page, 'creature_count');
  const [x, y] = point >= 0 ? [point % 65536, Math.floor(point / 65536)] : [320, 250];
  await page.mouse.click(box.x + x + 0.5, box.y + y + 0.5);
  await new Promise((done) => setTimeout(done, 300));
  if (point >= 0) {
    assert.ok(await hook(page, 'creature_count') < creatures, `the click at ${x}, ${y} removed nothing`);
    t.diagnostic(`a click at ${x}, ${y} removed a creature`);
  } else {
    assert.equal(await hook(page, 'creature_count'), creatures);
    t.diagnostic('no creature came into sight; the click was only checked to be harmless');
  }

  await focus();
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => /Game over/.test(document.getElementById('notice').textContent), Wait);
  await page.close();
});
