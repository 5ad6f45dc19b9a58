// The files a world is made of, read from the one place they are named, src/world/WorldFiles.h
// (as cmake/WorldFiles.cmake reads them), with '/' between folder and file; and the copy the page
// keeps in web/worlds.js, which runs in the browser where the header is not at hand.
import { readFileSync } from 'node:fs';

const read = (path) => readFileSync(new URL(path, import.meta.url), 'utf8');

export const WorldFiles = [...read('../../src/world/WorldFiles.h')
  .matchAll(/^inline constexpr const char\* [A-Za-z0-9]+File = "([^"]+)";$/gm)]
  .map((match) => match[1].replace(/\\\\/g, '/'));

export const PageWorldFiles = JSON.parse(read('../worlds.js')
  .match(/const WorldFiles = (\[[^\]]*\]);/)[1].replace(/'/g, '"'));
