// The page around the game (toyphone.js and toyphone.wasm): loading with a progress bar, the canvas,
// input, sound, storage, the back button, full screen and the service worker. The game's own logic is
// all in the wasm; this only carries things between it and the browser.
// URL flags: ?trace=1 writes the trace's JSON lines to the console, ?seed=N seeds the game,
// ?frames=N stops the game after N frames (to compare a picture with a replay's).
'use strict';
(function () {
  const SETTINGS_KEY = 'toyphone.settings';
  const SETTINGS_PATH = '/settings/settings.json';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const fill = document.getElementById('fill');
  const loading = document.getElementById('loading');
  let groups = null;
  const have = new Set(); // asset files in the game's file system
  let game = null; // the Module once the game runs

  // [SECTION] Fetching: the start group before the game, a level's files when it is about to open
  function fetchFile(file) {
    return fetch(`assets/${encodeURI(file)}`).then((r) => {
      if (!r.ok) throw new Error(`HTTP ${r.status}`);
      return r.arrayBuffer();
    });
  }
  function putFile(file, bytes) {
    Module.FS.writeFile(`/assets/${file}`, new Uint8Array(bytes));
    have.add(file);
  }
  // A file that cannot be fetched is left out: the game shows its placeholder and says so once.
  function fetchInto(files, progress) {
    return Promise.all(files.map(([file, size]) => fetchFile(file).then((bytes) => {
      putFile(file, bytes);
      if (progress) progress(size);
    }, () => progress && progress(size))));
  }
  let pendingGroups = 0;
  const fetching = new Map();
  function fetchGroup(name) {
    const files = ((groups && groups[name]) || []).filter(([file]) => !have.has(file));
    if (!files.length) return false;
    if (!fetching.has(name)) {
      ++pendingGroups;
      fetching.set(name, fetchInto(files).then(() => {
        fetching.delete(name);
        if (--pendingGroups === 0 && game) game._toy_files_arrived();
      }));
    }
    return true;
  }
  // Once the page is idle: the files no tour saw in the file system, every file in the worker's cache.
  function whenIdle(f) {
    (window.requestIdleCallback || ((g) => setTimeout(g, 200)))(f);
  }
  async function fetchTheRest() {
    for (const [file] of groups.rest || []) {
      if (have.has(file)) continue;
      try {
        putFile(file, await fetchFile(file));
      } catch (err) {
        // offline before it came: its level shows the placeholder and says so
      }
    }
    if (navigator.serviceWorker && navigator.serviceWorker.controller)
      navigator.serviceWorker.controller.postMessage('idle');
  }

  // [SECTION] Storage: the settings file under the game's own key
  let storageWarned = false;
  function loadSettings() {
    let text = null;
    try {
      text = localStorage.getItem(SETTINGS_KEY);
    } catch (err) {
      // storage refused: the game plays from defaults
    }
    Module.FS.mkdirTree('/settings');
    if (typeof text === 'string') Module.FS.writeFile(SETTINGS_PATH, text);
  }
  function storeSettings(path) {
    try {
      localStorage.setItem(SETTINGS_KEY, Module.FS.readFile(path, {encoding: 'utf8'}));
    } catch (err) {
      if (!storageWarned) console.warn(`toyphone: the browser's storage refused the settings (${err.name}); ` +
                                       'they are kept in memory for this visit');
      storageWarned = true;
    }
  }

  // A stored value the game could not use was set aside by the settings store: it is kept, once.
  function keepSetAside() {
    const aside = Module.FS.readdir('/settings').filter((f) => f.includes('.corrupt-')).sort();
    if (!aside.length) return;
    try {
      localStorage.setItem(`${SETTINGS_KEY}.kept`,
                           Module.FS.readFile(`/settings/${aside[aside.length - 1]}`, {encoding: 'utf8'}));
    } catch (err) {
      // no room for it: the game's own values come first
    }
  }

  // [SECTION] Picture: the frame letterboxed, the canvas sized by the pixel ratio
  const view = canvas.getContext('2d', {alpha: false});
  let frame = null, frameContext = null, image = null, oneToOne = false;
  const toyCanvas = {
    uploads: 0,
    place(x, y, w, h, ratio, frameW, frameH, r, g, b) {
      Object.assign(canvas.style, {left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px`});
      canvas.width = Math.max(1, Math.round(w * ratio));
      canvas.height = Math.max(1, Math.round(h * ratio));
      oneToOne = canvas.width === frameW && canvas.height === frameH;
      document.body.style.background = `rgb(${r},${g},${b})`;
      if (!frame) {
        frame = document.createElement('canvas');
        frame.width = frameW;
        frame.height = frameH;
        frameContext = frame.getContext('2d', {alpha: false});
      }
      view.imageSmoothingEnabled = !oneToOne;
      view.imageSmoothingQuality = 'high';
    },
    present(heap, at, x0, y0, x1, y1) {
      if (!image || image.data.buffer !== heap.buffer || image.data.byteOffset !== at)
        image = new ImageData(new Uint8ClampedArray(heap.buffer, at, frame.width * frame.height * 4), frame.width,
                              frame.height);
      if (oneToOne) {
        view.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
      } else {
        frameContext.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
        view.drawImage(frame, 0, 0, canvas.width, canvas.height);
      }
      ++toyCanvas.uploads;
    },
  };

  // [SECTION] Sound: Web Audio, resumed by the first tap
  const toyAudio = {
    context: null,
    buffers: new Map(),
    decoded: new Map(),
    playing: new Map(),
    paused: false,
    url: 'assets',
    start(url) {
      this.url = url;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        console.warn('toyphone: this browser has no Web Audio; the game plays silently');
        return false;
      }
      try {
        this.context = new Context();
      } catch (err) {
        console.warn(`toyphone: no audio (${err.message}); the game plays silently`);
        return false;
      }
      return true;
    },
    load(file) {
      if (!this.buffers.has(file)) {
        this.buffers.set(file, fetch(`${this.url}/${encodeURI(file)}`)
          .then((r) => {
            if (!r.ok) throw new Error(`HTTP ${r.status}`);
            return r.arrayBuffer();
          })
          .then((bytes) => new Promise((ok, fail) => this.context.decodeAudioData(bytes, ok, fail)))
          .then((buffer) => {
            this.decoded.set(file, buffer);
            return buffer;
          }, (err) => {
            console.warn(`toyphone: sound ${file} is missing (${err && err.message})`);
            return null;
          }));
      }
      return this.buffers.get(file);
    },
    preload(file) {
      this.load(file);
    },
    play(id, file, loop, volume) {
      const entry = {source: null, stopped: false};
      this.playing.set(id, entry);
      this.load(file).then((buffer) => {
        // A one-shot asked for while the browser keeps the sound muted is only counted.
        if (!buffer || entry.stopped || (!loop && this.context.state !== 'running')) {
          this.playing.delete(id);
          return;
        }
        const source = this.context.createBufferSource();
        const gain = this.context.createGain();
        gain.gain.value = volume;
        source.buffer = buffer;
        source.loop = loop;
        source.connect(gain).connect(this.context.destination);
        source.onended = () => {
          if (entry.stopped) return;
          this.playing.delete(id);
          if (game) game._toy_sound_ended(id);
        };
        entry.source = source;
        source.start();
      });
    },
    stop(id) {
      const entry = this.playing.get(id);
      if (!entry) return;
      entry.stopped = true;
      if (entry.source) entry.source.stop();
      this.playing.delete(id);
    },
    stopAll() {
      for (const id of [...this.playing.keys()]) this.stop(id);
    },
    pauseAll() {
      this.paused = true;
      if (this.context) this.context.suspend();
    },
    resumeAll() {
      this.paused = false;
      if (this.context && userTapped) this.context.resume();
    },
    length(file) {
      const buffer = this.decoded.get(file);
      return buffer ? buffer.duration : -1;
    },
  };

  // [SECTION] Input: pointer events as the one touch, the back button and Escape, F11, a hidden tab
  const PHASE = {down: 0, move: 1, up: 2, cancel: 3};
  let activePointer = null;
  let userTapped = false;
  function pointer(phase, e) {
    if (!game) return;
    if (phase === PHASE.down) {
      if (activePointer !== null) return;
      activePointer = e.pointerId;
      if (!userTapped) {
        userTapped = true; // browsers start muted: the first tap lets the sound out, and still counts
        if (toyAudio.context && !toyAudio.paused) toyAudio.context.resume();
      }
    } else if (e.pointerId !== activePointer) {
      return;
    }
    if (phase === PHASE.up || phase === PHASE.cancel) activePointer = null;
    game._toy_pointer(phase, e.clientX, e.clientY);
    e.preventDefault();
  }
  function listen() {
    const opts = {passive: false};
    window.addEventListener('pointerdown', (e) => {
      if (e.target.id !== 'full' && e.button === 0) pointer(PHASE.down, e);
    }, opts);
    window.addEventListener('pointermove', (e) => pointer(PHASE.move, e), opts);
    window.addEventListener('pointerup', (e) => pointer(PHASE.up, e), opts);
    window.addEventListener('pointercancel', (e) => pointer(PHASE.cancel, e), opts);
    for (const kind of ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu', 'selectstart'])
      window.addEventListener(kind, (e) => {
        if (e.target.id !== 'full') e.preventDefault();
      }, opts);
    window.addEventListener('keydown', (e) => {
      if (e.repeat) return;
      if (e.key === 'Escape' || e.key === 'Backspace') {
        game._toy_back();
        e.preventDefault();
      } else if (e.key === 'F11') {
        toggleFullScreen();
        e.preventDefault();
      }
    });
    // One history entry of the page's own: the back button is the device's back key, never a way out.
    history.pushState({toyphone: true}, '');
    window.addEventListener('popstate', () => {
      history.pushState({toyphone: true}, '');
      game._toy_back();
    });
    document.addEventListener('visibilitychange', () => game._toy_visible(document.hidden ? 0 : 1));
    const layout = () => game._toy_layout(window.innerWidth, window.innerHeight, window.devicePixelRatio || 1);
    window.addEventListener('resize', layout);
    window.addEventListener('orientationchange', layout);
    layout();
    document.getElementById('full').addEventListener('click', toggleFullScreen);
  }
  function toggleFullScreen() {
    const d = document;
    if (d.fullscreenElement) d.exitFullscreen().catch(() => {});
    else if (d.documentElement.requestFullscreen) d.documentElement.requestFullscreen().catch(() => {});
  }

  // [SECTION] The game's doors into the page
  const toyPage = {
    firstShownAt: -1,
    lastFrame: 0, // the game frame shown last
    frameTimes: [], // ms of the page's last game frames, for the benchmark
    frameTime(ms) {
      if (toyPage.frameTimes.push(ms) > 600) toyPage.frameTimes.shift();
    },
    cachedAll: false,
    flag(name) {
      const v = params.get(name);
      if (v === null) return -1;
      const n = Number.parseInt(v, 10);
      return Number.isFinite(n) && n >= 0 ? n : -1;
    },
    store: storeSettings,
    fetchGroup,
    shown(frames) {
      toyPage.lastFrame = frames;
      if (toyPage.firstShownAt >= 0) return;
      toyPage.firstShownAt = performance.now();
      loading.style.display = 'none';
      setTimeout(() => whenIdle(fetchTheRest), 3000);
    },
    // A grown-up answered the gate: what it guarded opens in a new tab.
    open(title) {
      window.open(`more-games.html#${encodeURIComponent(title)}`, '_blank', 'noopener');
    },
    ended() {
      const bye = document.getElementById('bye');
      bye.style.display = 'flex';
      bye.addEventListener('pointerup', () => location.reload());
    },
  };

  // [SECTION] Start: the service worker's new version first, then the wasm and the start group
  let loaded = 0, total = 1;
  const progress = (bytes) => {
    loaded += bytes;
    fill.style.width = `${Math.min(100, (100 * loaded) / total)}%`;
  };
  async function fetchWasm(imports, done) {
    const response = await fetch('toyphone.wasm');
    const size = Number(response.headers.get('content-length')) || 2e6;
    total += size;
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const {done: end, value} = await reader.read();
      if (end) break;
      parts.push(value);
      progress(value.length);
    }
    const bytes = await new Blob(parts).arrayBuffer();
    const {instance, module} = await WebAssembly.instantiate(bytes, imports);
    done(instance, module);
  }
  const Module = (window.Module = {
    toyPage,
    toyCanvas,
    toyAudio,
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    instantiateWasm(imports, done) {
      fetchWasm(imports, done).catch((err) => console.error(`toyphone: the game could not load (${err})`));
      return {};
    },
    preRun: [() => {
      Module.FS.mkdirTree('/assets');
      loadSettings();
      Module.addRunDependency('start assets');
      fetch('assets/groups.json')
        .then((r) => r.json())
        .then((g) => {
          groups = g;
          total += g.start.reduce((s, [, size]) => s + size, 0);
          return fetchInto(g.start, progress);
        })
        .catch((err) => console.warn(`toyphone: the asset list could not be fetched (${err})`))
        .finally(() => Module.removeRunDependency('start assets'));
    }],
    postRun: [() => {
      game = Module; // main has made the game: it takes input from now on
      keepSetAside();
      listen();
    }],
  });

  async function startServiceWorker() {
    if (!('serviceWorker' in navigator)) {
      console.warn('toyphone: no service worker here; the page plays online only');
      return;
    }
    try {
      const registration = await navigator.serviceWorker.getRegistration();
      if (registration && registration.waiting && navigator.serviceWorker.controller) {
        // A new version is waiting: it takes over now, before the game starts.
        await new Promise((resolve) => {
          navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true});
          registration.waiting.postMessage('take-over');
          setTimeout(resolve, 3000);
        });
        location.reload();
        return new Promise(() => {});
      }
      navigator.serviceWorker.addEventListener('message', (e) => {
        if (e.data === 'cached') toyPage.cachedAll = true;
      });
      // A new version found now is installed beside this one and takes over at the next start.
      navigator.serviceWorker.register('sw.js').then((r) => r && r.update()).catch((err) => {
        console.warn(`toyphone: no service worker (${err.message}); the page plays online only`);
      });
    } catch (err) {
      console.warn(`toyphone: no service worker (${err.message}); the page plays online only`);
    }
  }
  startServiceWorker().then(() => {
    const script = document.createElement('script');
    script.src = 'toyphone.js';
    document.body.appendChild(script);
  });
})();
