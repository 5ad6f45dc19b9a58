// The web build's headless program under node against the desktop build: on scripted runs of a
// thousand ticks and more, over the default world and a generated one, both must write the same
// screenshot pixels and the same state (but the measured time in Caption), print the same and
// end with the same status. Each build works in its own copy of the world and so makes its own
// blend cache, which must come out the same too. Both record their runs, byte for byte alike, and
// a record made by one build replays in the other to the same picture and state.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { differingPixels, readPng } from './png.mjs';
import { WorldFiles } from './world-files.mjs';

const nativeDir = process.env.MIRT_NATIVE_DIR; // build/release: mirt, the default world, tools/mirt-assets
const wasmProgram = process.env.MIRT_WASM_JS; // build/wasm/mirt.js
if (!nativeDir || !wasmProgram) throw new Error('MIRT_NATIVE_DIR and MIRT_WASM_JS must be set');

const GeneratedSeed = '20261215';
// Clicks spread over the middle of the frame, where the creatures that come for the player are.
const Clicks = (ticks) => ticks.flatMap((t, i) => ['--click', `${t}:${280 + 17 * (i % 5)}:${230 + 11 * (i % 4)}`]);

const Runs = [
  { world: 'default', name: 'full speed with turns and every field of view', ticks: 1000, replay: 'wasm',
    keys: 'Up@0-1000,Left@100-160,Right@400-430,3@500,2@650,1@800', clicks: [150, 300, 450, 600, 750, 900] },
  { world: 'default', name: 'standing still while the creatures come', ticks: 1200,
    keys: '2@0', clicks: [200, 400, 500, 600, 700, 800, 900, 1000, 1100] },
  { world: 'default', name: 'braking into reverse and turning back', ticks: 1100,
    keys: 'Up@0-300,Down@300-700,Right@320-420,Up@700-1100,Left@900-1000,3@950', clicks: [250, 650, 1050] },
  { world: 'generated', name: 'a long curve over another world', ticks: 1000, replay: 'native',
    keys: 'Up@0-1000,Right@50-300,Left@600-640', clicks: [120, 480, 840] },
  { world: 'generated', name: 'Esc ends the run before its last tick', ticks: 1500,
    keys: 'Up@0-1300,Left@200-260,1@500,Esc@1300', clicks: [333, 666, 999] },
];

let work;
const folders = {};

function run(program, args, cwd) {
  const command = program === 'native' ? [join(nativeDir, 'mirt'), args] : [process.execPath, [wasmProgram, ...args]];
  const result = spawnSync(command[0], command[1], { cwd, encoding: 'utf8', timeout: 600_000 });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

function withoutCaption(path) {
  const state = JSON.parse(readFileSync(path, 'utf8'));
  assert.match(state.Caption, /^\d+ ms per frame$/);
  delete state.Caption;
  return state;
}

function copyWorld(from, to) {
  for (const file of WorldFiles) {
    mkdirSync(join(to, 'Summer'), { recursive: true });
    copyFileSync(join(from, file), join(to, file));
  }
}

before(() => {
  work = mkdtempSync(join(tmpdir(), 'mirt-web-'));
  const generated = join(work, 'generated');
  const made = spawnSync(join(nativeDir, 'tools', 'mirt-assets'), ['--seed', GeneratedSeed, '--out', generated], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  for (const program of ['native', 'wasm']) {
    folders[`default/${program}`] = join(work, `default-${program}`);
    copyWorld(nativeDir, folders[`default/${program}`]);
    folders[`generated/${program}`] = join(work, `generated-${program}`);
    copyWorld(generated, folders[`generated/${program}`]);
  }
});

after(() => rmSync(work, { recursive: true, force: true }));

for (const [index, scripted] of Runs.entries()) {
  test(`${scripted.world} world, ${scripted.ticks} ticks: ${scripted.name}`, () => {
    const out = {};
    for (const program of ['native', 'wasm']) {
      const shot = join(work, `${index}-${program}.png`), state = join(work, `${index}-${program}.json`);
      const record = join(work, `${index}-${program}.record`);
      const args = ['--headless', '--ticks', String(scripted.ticks), '--keys', scripted.keys,
        ...Clicks(scripted.clicks), '--record', record, '--screenshot', shot, '--state', state];
      out[program] = { ...run(program, args, folders[`${scripted.world}/${program}`]), shot, state, record };
    }
    const { native, wasm } = out;
    assert.equal(native.status, 0, native.stderr);
    assert.deepEqual([wasm.status, wasm.stdout, wasm.stderr], [native.status, native.stdout, native.stderr]);
    assert.equal(differingPixels(readPng(wasm.shot), readPng(native.shot)), 0, 'screenshots differ');
    const state = withoutCaption(native.state);
    assert.deepEqual(withoutCaption(wasm.state), state);
    assert.ok(state.FrameCount >= 1000, `only ${state.FrameCount} ticks ran`);
    assert.equal(readFileSync(wasm.record, 'utf8'), readFileSync(native.record, 'utf8'), 'records differ');

    if (scripted.replay) {
      // The other build's record, replayed: the same world at its end as the recorded game.
      const recorder = scripted.replay === 'wasm' ? native : wasm;
      const shot = join(work, `${index}-replay.png`), replayedState = join(work, `${index}-replay.json`);
      const replayed = run(scripted.replay, ['--headless', '--replay', recorder.record, '--screenshot', shot,
        '--state', replayedState], folders[`${scripted.world}/${scripted.replay}`]);
      assert.equal(replayed.status, 0, replayed.stderr);
      assert.equal(differingPixels(readPng(shot), readPng(native.shot)), 0, 'the replay\'s screenshot differs');
      assert.deepEqual(withoutCaption(replayedState), state);
    }
  });
}

test('both builds made the same blend cache', () => {
  for (const world of ['default', 'generated']) {
    const cache = (program) => readFileSync(join(folders[`${world}/${program}`], 'Summer/ColorMap.bmpnc'));
    assert.ok(cache('native').equals(cache('wasm')), `${world} world`);
  }
});

test('without a world both refuse alike', () => {
  const empty = join(work, 'empty');
  mkdirSync(empty);
  const native = run('native', ['--headless', '--ticks', '1'], empty);
  const wasm = run('wasm', ['--headless', '--ticks', '1'], empty);
  assert.equal(native.status, 1);
  assert.deepEqual([wasm.status, wasm.stderr], [native.status, native.stderr]);
});
