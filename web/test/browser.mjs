// What the page tests share: the desktop build and the built site they are checked against, the
// default world's files, and the browser: the site served over http on 127.0.0.1 and headless
// Chromium (the system's), opened before a test file's tests and closed after them, with a
// scratch folder of their own.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

export const siteDir = process.env.MIRT_SITE_DIR; // build/web
export const nativeDir = process.env.MIRT_NATIVE_DIR; // build/release
if (!siteDir || !nativeDir) throw new Error('MIRT_SITE_DIR and MIRT_NATIVE_DIR must be set');

export { WorldFiles } from './world-files.mjs';
// A browser window where the frame fits once and nearly fills it: scale 1.
export const Viewport = { width: 700, height: 560 };

// One of the game's hooks for the page (mirt_NAME), called in the page.
export const hook = (page, name) => page.evaluate((n) => Module[n](), `_mirt_${name}`);

// The game's state as the page's hooks read it, to compare with a desktop state file's. The
// camera is held in single precision; the state file writes it with the digits that tell one
// such number from the next.
export const pageState = async (page) => ({ x: Math.fround(await hook(page, 'camera_x')),
  y: Math.fround(await hook(page, 'camera_y')), frames: await hook(page, 'frame_count'),
  creatures: await hook(page, 'creature_count') });

let opened = null;

// The scratch folder (`work`), the browser and the site's address; one per test file.
export async function openBrowser(prefix) {
  const work = mkdtempSync(join(tmpdir(), prefix));
  const server = await serve(siteDir, 0);
  opened = { work, server };
  const address = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.MIRT_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: join(work, 'profile'),
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  opened.browser = browser;
  return { work, browser, address };
}

export async function closeBrowser() {
  if (!opened) return;
  await opened.browser?.close();
  opened.server.close();
  rmSync(opened.work, { recursive: true, force: true });
  opened = null;
}
