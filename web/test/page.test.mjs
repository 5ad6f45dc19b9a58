// The page in headless Chromium, served over http on 127.0.0.1: it loads, shows the frame time
// in its caption, the Up key drives, a click reaches the game, Esc pauses it, and at scale 1 the
// first tick's picture is the desktop build's --ticks 1 picture pixel for pixel (in the frame's
// RGB565 colours, which the canvas widens to 8 bits its own way). Phones both ways (touch) and a
// large screen: the frame fits, the on-screen controls press the game's keys, a tap picks; the
// first visit's transfer stays within its budget.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { closeBrowser, hook, nativeDir, openBrowser, pageState, Viewport, WorldFiles } from './browser.mjs';
import { PageVk, Vk } from './key-codes.mjs';
import { decodePng, differingPixels, readPng } from './png.mjs';

const Wait = { timeout: 60_000 };

let work, browser, address;

before(async () => ({ work, browser, address } = await openBrowser('mirt-page-')));
after(closeBrowser);

test('the page presses its keys by the codes src/platform/KeyCodes.h gives them', () => {
  assert.ok(Object.keys(PageVk).length >= 8, JSON.stringify(PageVk));
  for (const [name, code] of Object.entries(PageVk)) assert.equal(code, Vk[name], name);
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
  assert.match(text, /Esc\s+pauses the game/);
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

// The desktop build's picture of the first tick, made once.
let startShot;
function startPicture() {
  if (startShot) return startShot;
  const world = join(work, 'world');
  for (const file of WorldFiles) {
    mkdirSync(join(world, 'Summer'), { recursive: true });
    copyFileSync(join(nativeDir, file), join(world, file));
  }
  const shot = join(work, 'start.png');
  const made = spawnSync(join(nativeDir, 'mirt'), ['--headless', '--ticks', '1', '--screenshot', shot], { cwd: world, encoding: 'utf8' });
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
  test(`?still shows the desktop build's --ticks 1 screenshot, screen density ${density}`, async () => {
    const page = await openPage('?still', { ...Viewport, deviceScaleFactor: density });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal(await hook(page, 'frame_count'), 1);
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
  // More frames than ticks is what smooth motion means; a rate the machine's load sets (60 when
  // idle, less on a busy one) is the bench's figure, not this test's verdict.
  assert.ok(rate > 20, `only ${rate} frames a second at 20 ticks a second`);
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

test('a click on a creature in sight removes it', async (t) => {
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
  await page.close();
});

// The detail on the bar: detail 2 draws 1280 x 760 frames, every pixel of them in the canvas,
// which the page shows in the frame box as it shows the detail-1 frame; and the game is the same
// game: a desktop record whose clicks remove creatures plays in the page to the desktop's state
// at detail 1 and with detail 2 chosen while it plays. The frame times of both are told.
test('detail 2 on the bar: 1280 x 760 frames fitted to the frame box, the same game as at detail 1', async (t) => {
  const record = join(work, 'clicks.record'), state = join(work, 'clicks.json');
  const desktop = (args) => spawnSync(join(nativeDir, 'mirt'), ['--world', nativeDir, '--headless', ...args], { encoding: 'utf8' });
  const made = desktop(['--ticks', '80', '--keys', 'Right@0-10,Up@10-80,3@20', '--click', '9:275:197',
    '--click', '9:383:192', '--record', record]);
  assert.equal(made.status, 0, made.stderr);
  const replayed = desktop(['--replay', record, '--state', state]);
  assert.equal(replayed.status, 0, replayed.stderr);
  const s = JSON.parse(readFileSync(state, 'utf8'));
  const there = { x: Math.fround(s.CameraX), y: Math.fround(s.CameraY), frames: s.FrameCount,
    creatures: s.Actors.filter((a, i) => a.Active && i !== s.PlayerIndex).length };
  assert.ok(there.creatures < 21, 'the record\'s clicks removed no creature');

  const times = {};
  for (const detail of [1, 2]) {
    const page = await openPage();
    await Promise.all([page.waitForNavigation(Wait), (await page.$('#record-open')).uploadFile(record)]);
    await waitForCaption(page, /^\d+ ms per frame$/);
    // Every frame time the caption shows, with the detail it was drawn at.
    await page.evaluate(() => {
      window.frameTimes = [];
      new MutationObserver(() => {
        const time = /^(\d+) ms per frame/.exec(document.getElementById('caption').textContent);
        if (time) frameTimes.push([Module._mirt_detail(), Number(time[1])]);
      }).observe(document.getElementById('caption'), { childList: true, characterData: true, subtree: true });
    });
    if (detail === 2) {
      await page.select('#detail', '2');
      await page.waitForFunction(() => Module._mirt_detail() === 2 && Module._mirt_frame_count() > 0, Wait);
      assert.equal(await hook(page, 'frame_size'), 1280 * 65536 + 760);
      await page.waitForFunction(() => document.getElementById('canvas').width >= 1280, Wait);
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('canvas'), box = (e) => e.getBoundingClientRect();
        return { canvas: [canvas.width, box(canvas).width], frame: [box(document.getElementById('frame')).width,
          box(document.getElementById('frame')).height], scale: document.getElementById('frame').dataset.scale };
      });
      // The canvas's 1280 pixels across make the frame box's 640 CSS pixels at scale 1.
      assert.deepEqual(shown, { canvas: [1280, 640], frame: [640, 380], scale: '1' });
    }
    await page.waitForFunction(() => Module.gameStatus !== undefined, Wait);
    assert.equal(await page.evaluate(() => Module.gameStatus), 0);
    assert.deepEqual(await pageState(page), there, `at detail ${detail}`);
    assert.equal(await hook(page, 'detail'), detail);
    const drawn = (await page.evaluate(() => frameTimes)).filter(([d]) => d === detail).map(([, ms]) => ms).sort((a, b) => a - b);
    times[detail] = drawn[drawn.length >> 1];
    await page.close();
  }
  t.diagnostic(`median frame time: ${times[1]} ms at detail 1, ${times[2]} ms at detail 2`);

  // F9 steps the detail and the control follows; the control takes it back to 1 and the canvas
  // with it.
  const page = await openPage();
  await page.keyboard.press('F9');
  await page.waitForFunction(() => Module._mirt_detail() === 2, Wait);
  await page.waitForFunction(() => document.getElementById('detail').value === '2', Wait);
  await page.select('#detail', '1');
  await page.waitForFunction(() => Module._mirt_detail() === 1 && document.getElementById('canvas').width === 640, Wait);
  assert.equal(await hook(page, 'frame_size'), 640 * 65536 + 380);
  await page.close();
});

// Where the frame and the on-screen controls lie, and whether anything is wider than the window.
// The on-screen buttons carry their key's code (by its name in data-key) as `key`.
const layoutOf = async (page) => withCodes(await page.evaluate(() => {
  const rect = (element) => { const r = element.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
  const play = document.getElementById('play');
  return {
    width: window.innerWidth, height: window.innerHeight,
    scrollWidth: document.documentElement.scrollWidth, bodyScrollWidth: document.body.scrollWidth,
    frame: rect(document.getElementById('frame')), room: { width: play.clientWidth, height: play.clientHeight },
    buttons: [...document.querySelectorAll('.pad button')].map((b) => ({ name: b.dataset.key, shown: b.offsetParent !== null, ...rect(b) })),
  };
}));
const withCodes = (layout) => ({ ...layout, buttons: layout.buttons.map((b) => ({ ...b, key: Vk[b.name] })) });
const inside = (r, layout) => r.left >= 0 && r.top >= 0 && r.right <= layout.width + 0.01 && r.bottom <= layout.height + 0.01;
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Phones held either way (and the narrowest screen): the frame lies wholly in the window, nothing
// is wider than the window, and every on-screen control is shown there, beside the frame.
const Phones = [
  { width: 390, height: 844, deviceScaleFactor: 3 },
  { width: 844, height: 390, deviceScaleFactor: 2 },
  { width: 320, height: 568, deviceScaleFactor: 2 },
];
for (const phone of Phones) {
  test(`a ${phone.width} x ${phone.height} touch screen: the frame and the controls fit, nothing scrolls sideways`, async () => {
    const page = await openPage('', { ...phone, isMobile: true, hasTouch: true });
    const layout = await layoutOf(page);
    const what = JSON.stringify(layout);
    assert.ok(inside(layout.frame, layout), what);
    assert.ok(layout.scrollWidth <= layout.width && layout.bodyScrollWidth <= layout.width, what);
    // It takes what the room allows: the whole width or height left beside the controls.
    assert.ok(layout.frame.width >= 0.75 * Math.min(layout.width, 640 * (layout.height - 100) / 380), what);
    assert.equal(layout.buttons.length, 7);
    for (const button of layout.buttons) {
      assert.ok(button.shown && inside(button, layout), `${button.key} in ${what}`);
      assert.ok(!overlaps(button, layout.frame), `${button.key} over the frame in ${what}`);
    }
    await page.close();
  });
}

// The on-screen controls press exactly the keys the keyboard's keys press, hold them while the
// finger stays, and drive; a tap on a creature removes it, as a click does.
for (const phone of Phones.slice(0, 2)) {
  test(`a ${phone.width} x ${phone.height} touch screen: the controls are the game's keys, a tap picks`, async (t) => {
    const page = await openPage('', { ...phone, isMobile: true, hasTouch: true });
    const client = await page.createCDPSession();
    const touch = (type, points) => client.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const keyDown = (vk) => page.evaluate((k) => Module._mirt_key_down(k), vk);
    const Keys = { [Vk.Left]: 'ArrowLeft', [Vk.Up]: 'ArrowUp', [Vk.Right]: 'ArrowRight', [Vk.Down]: 'ArrowDown',
      [Vk.Digit1]: 'Digit1', [Vk.Digit2]: 'Digit2', [Vk.Digit3]: 'Digit3' };
    await ticks(page);
    const camera = async () => [await hook(page, 'camera_x'), await hook(page, 'camera_y')];
    const standing = await camera();
    for (const button of (await layoutOf(page)).buttons) {
      const point = { x: (button.left + button.right) / 2, y: (button.top + button.bottom) / 2 };
      // The keyboard's key first, then the button, each held and let go.
      await page.keyboard.down(Keys[button.key]);
      await page.waitForFunction((k) => Module._mirt_key_down(k) === 1, Wait, button.key);
      await page.keyboard.up(Keys[button.key]);
      await page.waitForFunction((k) => Module._mirt_key_down(k) === 0, Wait, button.key);
      await touch('touchStart', [point]);
      await page.waitForFunction((k) => Module._mirt_key_down(k) === 1, Wait, button.key);
      for (const other of Object.keys(Keys).map(Number))
        if (other !== button.key) assert.equal(await keyDown(other), 0, `${button.key} pressed ${other}`);
      if (button.key === Vk.Up) await ticks(page, 10); // the accelerator, held, drives
      await touch('touchEnd', []);
      await page.waitForFunction((k) => Module._mirt_key_down(k) === 0, Wait, button.key);
    }
    assert.notDeepEqual(await camera(), standing, 'the accelerator did not drive');

    // Drive with the buttons until a creature is in sight where a tap cannot miss it, then stop
    // the world and tap it. A touch lands on whole CSS pixels: the spot's frame pixel must pick,
    // and so must the one half a frame pixel on, whether the touch is rounded or cut.
    const blur = () => page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    const focus = () => page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    const buttons = Object.fromEntries((await layoutOf(page)).buttons.map((b) => [b.key, { x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2 }]));
    const box = await (await page.$('#canvas')).boundingBox();
    const scale = Number(await page.evaluate(() => document.getElementById('frame').dataset.scale));
    const safeTap = () => page.evaluate((left, top, scale) => {
      const picks = (fx, fy) => Module._mirt_picks_at(Math.floor(fx), Math.floor(fy));
      for (let cy = Math.ceil(top); cy < top + 380 * scale; ++cy)
        for (let cx = Math.ceil(left); cx < left + 640 * scale; ++cx) {
          const fx = (cx - left) / scale, fy = (cy - top) / scale;
          if ([0, 0.5].every((ex) => [0, 0.5].every((ey) => picks(fx + ex, fy + ey)))) return [cx, cy];
        }
      return null;
    }, box.x, box.y, scale);
    let tap = await safeTap();
    for (let round = 0; !tap && round < 120; ++round) {
      await focus();
      // A creature in sight but too small to tap comes closer by itself.
      const drive = await hook(page, 'pick_point') < 0;
      if (drive) await touch('touchStart', [buttons[round % 8 < 6 ? Vk.Up : Vk.Left]]);
      await ticks(page, 10);
      if (drive) await touch('touchEnd', []);
      await blur();
      await new Promise((done) => setTimeout(done, 200));
      tap = await safeTap();
    }
    assert.ok(tap, 'no creature came into sight');
    const creatures = await hook(page, 'creature_count');
    await page.touchscreen.tap(...tap);
    await page.waitForFunction((n) => Module._mirt_creature_count() < n, Wait, creatures);
    t.diagnostic(`a tap at ${tap} (scale ${scale.toFixed(3)}, detail ${await hook(page, 'detail')}) removed a creature`);
    await page.close();
  });
}

test('a 1920 x 1080 screen: the frame fills the height or the width, without controls', async (t) => {
  const page = await openPage('', { width: 1920, height: 1080 });
  const layout = await layoutOf(page);
  const what = JSON.stringify(layout);
  assert.ok(inside(layout.frame, layout) && layout.scrollWidth <= layout.width, what);
  assert.ok(Math.abs(layout.frame.height - layout.room.height) <= 1 || Math.abs(layout.frame.width - layout.room.width) <= 1, what);
  assert.ok(layout.frame.height >= 0.85 * layout.height, what);
  assert.ok(layout.buttons.every((b) => !b.shown), what);
  t.diagnostic(`the frame is ${layout.frame.width} x ${layout.frame.height}`);
  await page.close();
});

// Esc pauses: no tick runs and the game sees no key; Resume goes on; Restart starts the same world
// anew, without a reload.
test('Esc pauses; Resume goes on; Restart starts the same world anew', async () => {
  const page = await openPage();
  const camera = async () => [await hook(page, 'camera_x'), await hook(page, 'camera_y')];
  const paused = () => page.evaluate(() => !document.getElementById('paused').hidden);
  await ticks(page);
  const standing = await camera();
  await page.keyboard.press('Escape');
  assert.equal(await paused(), true);
  await new Promise((done) => setTimeout(done, 300));
  const stopped = await hook(page, 'frame_count');
  await page.keyboard.down('ArrowUp');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus'))); // the window's focus back
  await new Promise((done) => setTimeout(done, 500));
  assert.equal(await hook(page, 'frame_count'), stopped, 'ticks ran while paused');
  assert.equal(await page.evaluate((up) => Module._mirt_key_down(up), Vk.Up), 0, 'a key reached the paused game');
  await page.keyboard.up('ArrowUp');

  await page.click('#resume');
  assert.equal(await paused(), false);
  await ticks(page);
  await page.keyboard.down('ArrowUp');
  await ticks(page, 20);
  await page.keyboard.up('ArrowUp');
  await ticks(page);
  assert.notDeepEqual(await camera(), standing);
  const played = await hook(page, 'frame_count');

  await page.keyboard.press('Escape');
  await page.click('#restart');
  await page.waitForFunction((n) => Module._mirt_frame_count() < n, Wait, played);
  await ticks(page);
  assert.deepEqual(await camera(), standing, 'the restart did not start where the game starts');
  assert.equal(await hook(page, 'creature_count'), 21);
  assert.doesNotMatch(await page.evaluate(() => document.getElementById('notice').textContent), /ended/);
  await page.close();
});

// A first visit, as a browser with an empty cache makes it: the bytes on the wire, compressed.
test('a first visit transfers at most 1 MB, compressed; the favicon is there', async (t) => {
  const page = await browser.newPage();
  await page.setViewport(Viewport);
  await page.setCacheEnabled(false);
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  const sizes = new Map(), encodings = new Map();
  client.on('Network.responseReceived', ({ requestId, response }) =>
    encodings.set(response.url.replace(/.*\//, ''), response.headers['content-encoding'] ?? response.headers['Content-Encoding']));
  client.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => sizes.set(requestId, encodedDataLength));
  const start = Date.now();
  await page.goto(address, { waitUntil: 'load' });
  await waitForCaption(page, /^\d+ ms per frame$/);
  const playing = Date.now() - start;
  const total = [...sizes.values()].reduce((a, b) => a + b, 0);
  t.diagnostic(`first visit: ${total} bytes in ${sizes.size} answers (${JSON.stringify(Object.fromEntries(encodings))}), playing after ${playing} ms`);
  for (const file of ['mirt.wasm', 'mirt.data', 'mirt.js', ''])
    assert.match(encodings.get(file) ?? '', /^(br|gzip)$/, `${file || 'index'} went uncompressed`);
  assert.ok(total <= 1_000_000, `${total} bytes`);
  const icon = await fetch(address + 'favicon.ico');
  assert.equal(icon.status, 200);
  assert.equal(icon.headers.get('content-type'), 'image/x-icon');
  await page.close();
});

test('a browser without WebAssembly gets a clear message', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(address, { waitUntil: 'load' });
  await page.waitForFunction(() => /cannot run WebAssembly/.test(document.getElementById('notice').textContent), Wait);
  assert.equal(await page.evaluate(() => document.getElementById('notice').hidden), false);
  await page.close();
});
