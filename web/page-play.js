// The page's screen and hands: the frame fitted to any window, the on-screen controls of touch
// screens, pause with Resume and Restart, fullscreen, and the loading progress and its failures.
// It runs before the game's script and fills in the loading hooks of the page's Module.
(() => {
  'use strict';
  // The game's frame in its window's 640 x 480 client area: the frame box shows just the frame.
  const FrameWidth = 640, FrameHeight = 380;
  // Whole multiples of the screen's pixels are kept while they give at least this share of the
  // largest fit; below it the frame takes the whole fit at the sharpest (whole-pixel) size.
  const CrispShare = 0.85;
  // The room the on-screen controls take beside the frame (each side) or below it.
  const PadBeside = 136, PadBelow = 150;
  // The keys the page presses, by the game's virtual-key codes (src/platform/KeyCodes.h; the page
  // tests check that they agree); the on-screen buttons name theirs in data-key.
  const Vk = { Left: 37, Up: 38, Right: 39, Down: 40, Digit1: 49, Digit2: 50, Digit3: 51, R: 82 };

  const $ = (id) => document.getElementById(id);
  const root = document.documentElement, stage = $('stage'), play = $('play'), frame = $('frame');
  const canvas = $('canvas'), notice = $('notice'), noticeText = $('notice-text');
  const progress = $('progress'), paused = $('paused');
  const query = new URLSearchParams(location.search);
  // The game's hooks for the page, there once its runtime is.
  const hook = (name) => Module[`_mirt_${name}`];

  function show(text, loading = false) {
    noticeText.textContent = text;
    progress.hidden = !loading;
    notice.hidden = !text;
  }

  // --- Every screen ---------------------------------------------------------------------------

  // The scale of a frame pixel in CSS pixels for a fit of `fit`.
  function crispScale(fit) {
    const density = window.devicePixelRatio || 1;
    const whole = Math.floor(fit * density);
    if (whole >= 1 && whole >= CrispShare * fit * density) return whole / density;
    return Math.floor(fit * FrameWidth * density) / (FrameWidth * density);
  }

  function fitFrame() {
    const touch = root.classList.contains('touch');
    // The window's height less the bar and the status: the play area's own height follows the
    // frame when the controls go below it.
    const width = play.clientWidth;
    const height = window.innerHeight - $('bar').offsetHeight - $('status').offsetHeight - 8;
    const fit = (w, h) => Math.max(0.05, Math.min(w / FrameWidth, h / FrameHeight));
    // On a touch screen the controls go beside the frame or below it, whichever leaves it larger.
    const beside = touch ? fit(width - 2 * PadBeside, height) : fit(width, height);
    const below = touch ? fit(width, height - PadBelow) : 0;
    stage.classList.toggle('upright', below > beside);
    const scale = crispScale(Math.max(beside, below));
    const density = window.devicePixelRatio || 1;
    frame.style.width = Math.round(FrameWidth * scale * density) / density + 'px';
    frame.style.height = Math.round(FrameHeight * scale * density) / density + 'px';
    frame.dataset.scale = String(scale);
    alignFrame();
    roomChanged();
    if (canvas.width <= 1) return; // not yet sized by the game
    // The game draws a frame of `detail` times 640 x 380 pixels at the largest whole scale that
    // fits the canvas's pixels (more than 1 on a high-density screen); the canvas is shown so
    // that its frame fills the box. The game makes a canvas too small for the frame larger (or
    // one larger than needed smaller), and it is fitted again then.
    const detail = hook('detail') ? hook('detail')() : 1;
    const whole = Math.min(Math.floor(canvas.width / (FrameWidth * detail)),
      Math.floor(canvas.height / (FrameHeight * detail)));
    if (hook('hold_frame')) hook('hold_frame')(detail);
    const drawn = detail * Math.max(1, whole);
    canvas.style.width = canvas.width * scale / drawn + 'px';
    canvas.style.height = canvas.height * scale / drawn + 'px';
    fittedDetail = detail;
  }
  // Centred, the frame may start between two screen pixels, and every pixel of it would be
  // resampled: it is moved onto the nearest whole screen pixel.
  function alignFrame() {
    frame.style.left = frame.style.top = '';
    const density = window.devicePixelRatio || 1;
    const box = frame.getBoundingClientRect();
    // A whole CSS pixel is a whole screen pixel at any whole density.
    const step = Number.isInteger(density) ? 1 : 1 / density;
    const off = (at) => Math.round(at / step) * step - at;
    frame.style.left = `${off(box.left)}px`;
    frame.style.top = `${off(box.top)}px`;
  }
  // The game sizes the canvas itself; its style is set only afterwards, so that the game's
  // window keeps its own size instead of taking the style's.
  new MutationObserver(fitFrame).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
  window.addEventListener('resize', fitFrame);
  document.addEventListener('fullscreenchange', fitFrame);
  document.addEventListener('webkitfullscreenchange', fitFrame);

  // Fullscreen: the stage alone, by the button or F11 (which the game never sees, so that it
  // does not take the canvas away from the page).
  const fullscreenButton = $('fullscreen');
  const canFullscreen = !!(stage.requestFullscreen || stage.webkitRequestFullscreen);
  fullscreenButton.hidden = !canFullscreen;
  function toggleFullscreen() {
    if (document.fullscreenElement || document.webkitFullscreenElement)
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    else if (canFullscreen)
      Promise.resolve((stage.requestFullscreen || stage.webkitRequestFullscreen).call(stage)).catch(() => {});
  }
  fullscreenButton.addEventListener('click', () => { toggleFullscreen(); fullscreenButton.blur(); });

  // --- The detail ----------------------------------------------------------------------------

  // The frame's detail: 1 to 4 times the pixels each way, chosen on the bar or stepped by F9 as
  // in the window; the game never sees it. Auto, the default, takes the largest detail whose
  // frame time leaves room for 60 frames a second here (FrameBudgetMs of the 16.7 ms a frame
  // has), and no larger than the frame box shows: the median time of the first frames at detail
  // 1, times the pixels a detail adds, must stay within the budget; a larger detail so taken is
  // timed in turn, and one step is given back when it does not hold. ?detail=1 to 4 chooses one
  // for the visit.
  const MaxDetail = 4, FrameBudgetMs = 12, Samples = 8, Warmup = 3;
  const detailChoice = $('detail');
  const still = query.has('still');
  const asked = /^[1-4]$/.test(query.get('detail') ?? '') && !still ? Number(query.get('detail')) : 0;
  if (asked) detailChoice.value = String(asked);
  detailChoice.hidden = still; // the start picture is the desktop's, at detail 1
  const drawnDetail = () => (hook('detail') ? hook('detail')() : 1);
  let fittedDetail = 1; // the detail the canvas was last fitted for
  let expected = asked || 1; // the detail last asked for: another one came from F9
  // Auto's measure: the frame times at the detail drawn (the first after a change skipped), the
  // time per 640 x 380 pixels, and whether the detail drawn still waits for its own times.
  const timing = { times: [], skip: Warmup, perPixel: 0, done: false, raised: false };

  // The largest detail the frame box shows without shrinking it: its screen pixels across over
  // 640, whole.
  function detailRoom() {
    const across = Number(frame.dataset.scale || 1) * (window.devicePixelRatio || 1);
    return Math.min(MaxDetail, Math.max(1, Math.floor(across + 1e-6)));
  }
  function autoDetail() {
    let detail = 1;
    while (detail < detailRoom() && timing.perPixel * (detail + 1) ** 2 <= FrameBudgetMs) ++detail;
    return detail;
  }
  function askDetail(detail) {
    expected = detail;
    timing.times = [];
    timing.skip = Warmup;
    if (hook('set_detail') && detail !== drawnDetail()) hook('set_detail')(detail);
  }
  // Auto's choice, shown on the control and asked for; a raised one is timed before it stays.
  function autoChoose(detail) {
    detailChoice.options[0].textContent = `Auto (${detail}×)`;
    timing.raised = detail > drawnDetail();
    timing.done = !timing.raised;
    askDetail(detail);
  }
  // Each frame's time, from the game's caption "N ms per frame".
  function frameTimed(ms) {
    if (still) return;
    const detail = drawnDetail();
    if (detail !== fittedDetail) fitFrame();
    if (detail !== expected) {
      expected = detail;
      detailChoice.value = String(detail);
      return;
    }
    if (detailChoice.value !== 'auto' || timing.done || isPaused()) return;
    if (timing.skip > 0) {
      --timing.skip;
      return;
    }
    timing.times.push(ms);
    if (timing.times.length < Samples) return;
    const median = timing.times.sort((a, b) => a - b)[Samples >> 1];
    timing.perPixel = median / (detail * detail);
    if (timing.raised && median > FrameBudgetMs) autoChoose(detail - 1);
    else autoChoose(timing.raised ? detail : autoDetail());
  }
  // A frame box of another size may hold another detail: Auto chooses again from its measure.
  function roomChanged() {
    if (detailChoice.value !== 'auto' || !timing.done || !timing.perPixel) return;
    if (autoDetail() !== drawnDetail()) autoChoose(autoDetail());
  }
  detailChoice.addEventListener('change', () => {
    detailChoice.blur(); // the keys go on driving
    detailChoice.options[0].textContent = 'Auto';
    if (detailChoice.value !== 'auto') askDetail(Number(detailChoice.value));
    else Object.assign(timing, { times: [], skip: 0, done: false, raised: false });
  });

  // --- Every hand -----------------------------------------------------------------------------

  // Touch screens get the on-screen controls: a coarse pointer says so, and so does a first touch
  // on a screen that also has a mouse. ?touch shows them anywhere.
  function useTouch() {
    if (root.classList.contains('touch')) return;
    root.classList.add('touch');
    fitFrame();
  }
  if (query.has('touch') || window.matchMedia('(pointer: coarse)').matches) useTouch();
  window.addEventListener('touchstart', useTouch, { passive: true, capture: true });

  const press = (key, down) => { if (hook('press')) hook('press')(key, down ? 1 : 0); };

  // Each button holds its key while a finger (or the mouse) stays on it.
  for (const button of document.querySelectorAll('.pad button')) {
    const key = Vk[button.dataset.key];
    let holder = null;
    const release = () => {
      if (holder === null) return;
      holder = null;
      button.classList.remove('down');
      press(key, false);
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (holder !== null || isPaused()) return;
      holder = event.pointerId;
      button.setPointerCapture?.(event.pointerId);
      button.classList.add('down');
      press(key, true);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // Pause: the world stops as when the page loses the focus; Resume goes on, Restart starts the
  // same world anew (the R key of the game). While paused the game sees no key and no focus.
  const isPaused = () => !paused.hidden;
  function pause() {
    if (isPaused() || !hook('pause')) return;
    paused.hidden = false;
    hook('pause')(1);
    $('resume').focus({ preventScroll: true });
  }
  function resume(restart = false) {
    if (!isPaused()) return;
    paused.hidden = true;
    if (restart) {
      press(Vk.R, true);
      press(Vk.R, false);
    }
    hook('pause')(0);
    document.activeElement?.blur?.();
  }
  $('pause-button').addEventListener('click', (event) => {
    event.currentTarget.blur();
    if (isPaused()) resume(); else pause();
  });
  $('resume').addEventListener('click', () => resume());
  $('restart').addEventListener('click', () => resume(true));

  // Registered before the game's own listeners, so that these keys and a regained focus stop here.
  function onKey(event) {
    const down = event.type === 'keydown';
    if (event.key === 'F11') {
      if (down && !event.repeat) toggleFullscreen();
    } else if (event.key === 'Escape') {
      if (down && !event.repeat) isPaused() ? resume() : pause();
    } else if (isPaused()) {
      if (down && event.key === 'Enter' && event.target === document.body) resume();
      if (down && (event.key === 'r' || event.key === 'R')) resume(true);
      // The paused game sees no key; Tab, Enter and Space still work the page's buttons.
      event.stopImmediatePropagation();
      if (event.key !== 'Tab' && event.key !== 'Enter' && event.key !== ' ') event.preventDefault();
      return;
    } else {
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  window.addEventListener('focus', (event) => { if (isPaused()) event.stopImmediatePropagation(); }, true);

  // --- Loading --------------------------------------------------------------------------------

  const hasWasm = typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
  let failed = false;
  function fail(text) {
    failed = true;
    show(text);
  }
  function hasWebGl() {
    try {
      const probe = document.createElement('canvas');
      return !!(probe.getContext('webgl2') || probe.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }
  if (!hasWasm)
    fail('This browser cannot run WebAssembly, which the game needs: try a current Firefox, Chrome, Edge or Safari.');
  else if (!hasWebGl() && !query.has('still'))
    $('status').textContent = 'No WebGL here: the game draws without it, which is slower.';
  fitFrame();

  if (asked) Module.arguments.push('--detail', String(asked));
  const setCaption = Module.setCaption;
  Object.assign(Module, {
    setCaption: (text) => {
      setCaption?.(text);
      const time = /^(\d+) ms per frame/.exec(text);
      if (time) frameTimed(Number(time[1]));
    },
    // Emscripten's loader reports "Downloading data... (done/total)" while the world loads.
    setStatus: (text) => {
      if (failed) return;
      const counts = /^Downloading data\.\.\. \((\d+)\/(\d+)\)/.exec(text);
      if (counts && Number(counts[2]) > 0) progress.value = Number(counts[1]) / Number(counts[2]);
    },
    onRuntimeInitialized: () => { if (!failed) show(''); },
    onGameOver: () => { paused.hidden = true; show('The game has ended. Reload the page to play again.'); },
    onAbort: (what) => { if (!failed) fail('The game stopped with an error: ' + what); },
  });
  if (!failed) {
    show('Loading the landscape…', true);
    progress.removeAttribute('value'); // moving until the first count
  }
  window.addEventListener('error', () => {
    if (!failed) fail('The game could not start in this browser.');
  });
  // Neither WebAssembly nor the game's script: nothing more to load.
  if (!hasWasm) Module.preRun = [() => { throw new Error('no WebAssembly'); }];
})();
