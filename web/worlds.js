// The page's worlds, pictures and records. The address chooses the world (?world=alpine&seed=7;
// ?world=imported for the pictures last made into a world in this tab), and the game starts
// only once that world is in its files: the packed default world as it is, any other made here
// by mirt-assets compiled for the web (mirt-worlds.js, fetched only then). A game is recorded as
// the desktop's --record does, and ?replay plays the record opened last in this tab.
(function () {
  'use strict';

  const Styles = ['summer', 'alpine', 'islands', 'canyon'];
  const DefaultStyle = 'summer', DefaultSeed = '276';
  // As src/world/WorldFiles.h names them (test/worlds.test.mjs checks that they agree).
  const WorldFiles = ['Summer/ColorMap.bmp', 'Summer/ZMap.bmp', 'Summer/Tree.bmp', 'Summer/U1.bmp',
    'Summer/U2.bmp', 'Summer/Sky.bmp', 'CursorCross.cur'];
  const RecordFolder = '/records';
  // Kept in this tab's storage between the page that makes them and the page that plays them.
  const ImportedKey = 'mirt-imported-world', ReplayKey = 'mirt-replay';

  const query = new URLSearchParams(location.search);
  const line = document.getElementById('worlds-line');
  const say = (text) => { line.textContent = text; };

  // The world the address asks for: a style and a seed (decimal, as mirt-assets --seed takes
  // it), or the imported one. A bad value is said and the default world played.
  function chosenWorld() {
    if (query.get('world') === 'imported') return { imported: true, name: 'imported' };
    let style = query.get('world') ?? DefaultStyle, seed = query.get('seed') ?? DefaultSeed;
    if (!Styles.includes(style)) {
      say(`?world=${style}: no such world (summer, alpine, islands, canyon or imported); the default world instead`);
      style = DefaultStyle;
    }
    if (!/^\d{1,20}$/.test(seed) || BigInt(seed) >= 2n ** 64n) {
      say(`?seed=${seed}: the seed is a whole number from 0 to 18446744073709551615; the default seed instead`);
      seed = DefaultSeed;
    }
    seed = BigInt(seed).toString(); // without leading zeros, so a link names one world one way
    return { style, seed, name: `${style}-${seed}`, packed: style === DefaultStyle && seed === DefaultSeed };
  }
  const world = chosenWorld();
  const replaying = query.has('replay') && !query.has('still');

  // The generator, loaded once, each run a fresh instance on its own file system: run(args,
  // inputs) writes inputs ({path: bytes}), runs mirt-assets with args and gives its status, its
  // lines and the world's files.
  let generatorCode = null;
  function loadGenerator() {
    if (!generatorCode) {
      generatorCode = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'mirt-worlds.js';
        script.onload = () => fetch('mirt-worlds.wasm').then((r) => {
          if (!r.ok) throw new Error(`mirt-worlds.wasm: ${r.status} ${r.statusText}`);
          return r.arrayBuffer();
        }).then(resolve, reject);
        script.onerror = () => reject(new Error('mirt-worlds.js could not be loaded'));
        document.head.appendChild(script);
      });
    }
    return generatorCode;
  }
  async function runGenerator(args, inputs = {}) {
    const wasmBinary = await loadGenerator();
    const lines = [];
    const generator = await window.MirtWorlds({ wasmBinary, print: (t) => lines.push(t),
      printErr: (t) => lines.push(t), noInitialRun: true });
    for (const [path, bytes] of Object.entries(inputs)) {
      generator.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      generator.FS.writeFile(path, bytes);
    }
    const status = generator.callMain(args);
    const files = {};
    if (status === 0)
      for (const file of WorldFiles) files[file] = generator.FS.readFile('/world/' + file);
    return { status, lines, files };
  }

  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

  async function worldFiles() {
    if (world.imported) {
      const saved = sessionStorage.getItem(ImportedKey);
      if (!saved) throw new Error('No imported world in this tab: drop a height picture on the page to make one.');
      const files = JSON.parse(saved);
      return Object.fromEntries(WorldFiles.map((f) => [f, fromBase64(files[f])]));
    }
    const started = performance.now();
    const made = await runGenerator(['--style', world.style, '--seed', world.seed, '--out', '/world']);
    if (made.status !== 0) throw new Error(made.lines.join('\n') || `mirt-assets ended with status ${made.status}`);
    say(`The ${world.style} world of seed ${world.seed}, made in this page in ${((performance.now() - started) / 1000).toFixed(1)} s.`);
    return made.files;
  }

  // The game's files before its main runs: the world in /worlds/NAME as the current folder,
  // the record to replay or the folder of the record being made.
  Module.worldFS = null;
  Module.prepareFiles = async (FS) => {
    Module.worldFS = FS;
    FS.mkdirTree(RecordFolder);
    if (!world.packed) {
      const notice = document.getElementById('notice');
      if (notice && !world.imported) notice.textContent = `Making the ${world.style} world of seed ${world.seed}…`;
      const files = await worldFiles();
      const folder = '/worlds/' + world.name;
      FS.mkdirTree(folder + '/Summer');
      for (const [file, bytes] of Object.entries(files)) FS.writeFile(`${folder}/${file}`, bytes);
      FS.chdir(folder);
    }
    if (Module.arguments[0] === '--still') return;
    const replay = replaying ? JSON.parse(sessionStorage.getItem(ReplayKey) ?? 'null') : null;
    if (replaying && !replay) say('No record to replay in this tab: open a record file first. This is a new game.');
    if (replay) {
      FS.writeFile(`${RecordFolder}/${replay.name}`, fromBase64(replay.bytes));
      Module.arguments.push('--replay', `${RecordFolder}/${replay.name}`);
    } else {
      Module.arguments.push('--record', recordPath(), '--force');
    }
  };
  Module.onWorldError = (error) => {
    const text = error.message ?? String(error);
    say(text);
    const notice = document.getElementById('notice');
    if (notice) { notice.textContent = text; notice.hidden = false; }
  };
  const recordPath = () => `${RecordFolder}/game.record`;

  // The game's own lines on stderr (a refused record, a bad world) shown below the frame, with
  // the page's folders left out so that they read as the desktop's do for a file given by name.
  const printErr = Module.printErr;
  Module.printErr = (text) => {
    if (/^mirt: /.test(text)) say(text.replaceAll(RecordFolder + '/', ''));
    printErr?.(text);
  };

  // The game's exit status, for the page's tests: 0 after a replay that ran to its end.
  const onGameOver = Module.onGameOver;
  Module.onGameOver = (status) => {
    Module.gameStatus = status;
    onGameOver?.(status);
  };

  // The controls. Keys typed into them stay there: the game listens on the whole window, where
  // a digit would change its field of view and R start it anew.
  for (const kind of ['keydown', 'keypress', 'keyup'])
    document.getElementById('worlds').addEventListener(kind, (event) => event.stopPropagation());
  const styleChoice = document.getElementById('world-style');
  const seedChoice = document.getElementById('world-seed');
  styleChoice.value = world.imported ? DefaultStyle : world.style;
  seedChoice.value = world.imported ? DefaultSeed : world.seed;
  const go = (params) => { location.search = '?' + new URLSearchParams(params).toString(); };
  document.getElementById('world-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const seed = seedChoice.value.trim() || DefaultSeed;
    go(styleChoice.value === DefaultStyle && seed === DefaultSeed ? {} : { world: styleChoice.value, seed });
  });

  // Pictures: the height picture and, if given, the colour picture, imported on the base world
  // of the chosen style and seed as `mirt-assets import --height H [--color C] --style S --seed N`.
  const heightPick = document.getElementById('picture-height');
  const colorPick = document.getElementById('picture-color');
  async function importPictures(height, color) {
    if (!height) { say('A height picture is needed; the colour picture is optional.'); return; }
    say(`Importing ${height.name}${color ? ' and ' + color.name : ''}…`);
    const inputs = { [`/in/height/${height.name}`]: new Uint8Array(await height.arrayBuffer()) };
    const args = ['import', '--height', `/in/height/${height.name}`];
    if (color) {
      inputs[`/in/color/${color.name}`] = new Uint8Array(await color.arrayBuffer());
      args.push('--color', `/in/color/${color.name}`);
    }
    const base = world.imported ? { style: DefaultStyle, seed: DefaultSeed } : world;
    args.push('--style', base.style, '--seed', base.seed, '--out', '/world');
    let made;
    try {
      made = await runGenerator(args, inputs);
    } catch (error) {
      say(String(error.message ?? error));
      return;
    }
    const lines = made.lines.map((l) => l.replace(/\/in\/(height|color)\//g, ''));
    if (made.status !== 0) { say(lines.join('\n')); return; }
    const saved = Object.fromEntries(Object.entries(made.files).map(([f, b]) => [f, toBase64(b)]));
    try {
      sessionStorage.setItem(ImportedKey, JSON.stringify(saved));
    } catch (error) {
      say('The imported world does not fit in this tab\'s storage: ' + error.message);
      return;
    }
    go({ world: 'imported' });
  }
  document.getElementById('picture-form').addEventListener('submit', (event) => {
    event.preventDefault();
    importPictures(heightPick.files[0], colorPick.files[0]);
  });
  // A dropped picture is the height picture, two are height then colour (in the order given).
  const dropZone = document.getElementById('worlds');
  const frame = document.getElementById('frame');
  for (const zone of [dropZone, frame]) {
    zone.addEventListener('dragover', (event) => { event.preventDefault(); dropZone.classList.add('dropping'); });
    zone.addEventListener('dragleave', () => dropZone.classList.remove('dropping'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      dropZone.classList.remove('dropping');
      const files = [...event.dataTransfer.files];
      importPictures(files[0], files[1] ?? colorPick.files[0]);
    });
  }

  // Records: the one being made, downloaded as it stands (each event is on disk when it
  // happens); a record file opened is played on the world of this address.
  document.getElementById('record-save').addEventListener('click', () => {
    let bytes;
    try {
      bytes = Module.worldFS.readFile(recordPath());
    } catch (error) {
      say(replaying ? 'A replay makes no record.' : 'No record yet: the game has not started.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = `mirt-${world.name}.record`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  const recordOpen = document.getElementById('record-open');
  recordOpen.addEventListener('change', async () => {
    const file = recordOpen.files[0];
    if (!file) return;
    const name = file.name.replaceAll('/', '_') || 'record';
    sessionStorage.setItem(ReplayKey, JSON.stringify({ name, bytes: toBase64(new Uint8Array(await file.arrayBuffer())) }));
    const params = new URLSearchParams(location.search);
    params.delete('still');
    params.set('replay', '');
    location.search = '?' + params.toString();
  });
})();
