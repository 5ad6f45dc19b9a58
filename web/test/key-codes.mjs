// The game's virtual-key codes by KeyCodes.h's names without "Vk" (Left, Up, Digit1, R, ...),
// read from the one place they are given, src/platform/KeyCodes.h; and the page's own list of
// the keys it presses (web/page-play.js), which runs where the header is not at hand.
import { readFileSync } from 'node:fs';

const read = (path) => readFileSync(new URL(path, import.meta.url), 'utf8');
const code = (value) => (value.startsWith("'") ? value.charCodeAt(1) : Number(value));

export const Vk = Object.fromEntries([...read('../../src/platform/KeyCodes.h')
  .matchAll(/\bVk([A-Za-z0-9]+) = (\d+|'.')/g)].map(([, name, value]) => [name, code(value)]));

export const PageVk = Object.fromEntries([...read('../page-play.js')
  .match(/const Vk = \{([^}]*)\};/)[1].matchAll(/([A-Za-z0-9]+): (\d+)/g)]
  .map(([, name, value]) => [name, Number(value)]));
