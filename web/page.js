// The page around the game's canvas: the download of the game's files, the
// loading bar, a readable message when loading fails, device motion for the
// tilt controller, the bench and the test hook kzDump(), and the service
// worker that keeps the site for offline play.
'use strict';

(function () {
  var loading = document.getElementById('loading');
  var loadingText = loading.querySelector('.text');
  var fill = loading.querySelector('.fill');
  var notice = document.getElementById('notice');
  var failed = false;
  var params = new URLSearchParams(location.search);

  function fail(message) {
    if (failed) return;
    failed = true;
    loading.style.display = 'flex';
    loading.classList.add('failed');
    loadingText.textContent = 'Korvel Zamra could not start: ' + message +
        '. Check the connection and reload the page.';
  }

  // Device motion from the page's first moment: by the time the game starts
  // it knows whether there is a sensor. Sideways gravity in g, positive when
  // the phone's right edge goes down. Browsers report the reading the other
  // way round (what pushes the phone up), iOS as gravity itself.
  var motion = window.kzMotion = {has: false, readings: 0, gx: 0};
  var ios = /iPad|iPhone|iPod/.test(navigator.userAgent) ||
      (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
  if (ios) motion.has = true;  // every iPhone has one; its readings come once the player allows them
  window.addEventListener('devicemotion', function (e) {
    var g = e.accelerationIncludingGravity;
    if (!g || g.x === null || g.x === undefined) return;
    motion.has = true;
    motion.gx = (ios ? g.x : -g.x) / 9.80665;
    motion.readings++;
  });
  // Where the browser asks the player first (iOS), it may ask only in a tap: the first one.
  if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
    var ask = function () {
      window.removeEventListener('touchend', ask, true);
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer !== 'granted') console.warn('Tilt is off: motion readings were not allowed');
      }, function (e) { console.warn('Tilt is off: ' + e); });
    };
    window.addEventListener('touchend', ask, true);
  }

  function tell(message) {
    notice.textContent = message;
    notice.style.display = 'block';
    setTimeout(function () { notice.style.display = 'none'; }, 6000);
  }

  // Held sideways, a phone shows the notice (index.html's style decides when)
  // in the game's language, and a fight pauses as when the page is hidden.
  var TURN = {en: 'Turn your phone upright to play', tr: 'Oynamak için telefonunuzu dik tutun'};
  var sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 600px)');
  function followTurn() {
    var language = (window.kzDump().data || {}).curLang || navigator.language.slice(0, 2);
    document.getElementById('turn').textContent = TURN[language] || TURN.en;
    if (sideways.matches && Module.calledRun) Module._kz_browser_turned_away();
  }
  sideways.addEventListener('change', followTurn);

  // The site's files by their names in the build: each one's hashed address
  // and size (a picture's width and height too). The game's own files come
  // in the order a new player's first minutes need them: the title's first
  // (the game starts once they are in), the rest while it plays.
  var FILES = @KZ_FILES@;
  var STREAM = @KZ_STREAM@;
  var ENDS = @KZ_ENDS@;  // where the title's, the hub's, the map's and the first fight's files end in STREAM
  var FIRST = ENDS.title;
  var KEPT = 'korvel-zamra-files';  // the service worker's cache of hashed files
  var progress = {total: 0, done: 0, started: performance.now()};

  function megabytes(bytes) { return (bytes / 1e6).toFixed(1) + ' MB'; }

  // The bar, and what is left with a rough time at the speed so far.
  function showProgress() {
    fill.style.width = (100 * progress.done / Math.max(1, progress.total)).toFixed(1) + '%';
    var left = progress.total - progress.done, seconds = (performance.now() - progress.started) / 1000;
    var rate = progress.done / Math.max(seconds, 0.001);
    var text = 'Loading Korvel Zamra… ' + megabytes(left) + ' left';
    if (seconds > 1 && rate > 0) text += ', about ' + Math.max(1, Math.round(left / rate)) + ' s';
    if (!failed) loadingText.textContent = text;
  }

  // One file of the site, as a response whose bytes are counted as they come
  // when the loading screen waits for them. A page the service worker does
  // not yet control (a first visit) keeps what it fetched in the worker's
  // cache itself, so that nothing is fetched twice.
  function fetchResponse(name, counted) {
    var file = FILES[name];
    if (counted) progress.total += file.size;
    return fetch(file.url).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      if (!navigator.serviceWorker || !navigator.serviceWorker.controller) {
        var copy = response.clone();
        if (window.caches) caches.open(KEPT).then(function (c) { return c.put(file.url, copy); }).catch(function () {});
      }
      if (!counted) return response;
      var reader = response.body.getReader();
      return new Response(new ReadableStream({
        pull: function (out) {
          return reader.read().then(function (chunk) {
            if (chunk.done) return out.close();
            progress.done += chunk.value.length;
            showProgress();
            out.enqueue(chunk.value);
          });
        },
      }), {headers: {'Content-Type': response.headers.get('Content-Type') || ''}});
    });
  }

  function fetchFile(name, counted) {
    return fetchResponse(name, counted).then(function (response) { return response.arrayBuffer(); });
  }

  // The code, fetched from the start and compiled while it downloads. The
  // streaming compiler takes only the type application/wasm, whatever the
  // server called it; a response straight from the worker's cache lets the
  // browser keep the compiled code for the next visit.
  function fetchCode() {
    var kept = navigator.serviceWorker && navigator.serviceWorker.controller;
    return fetchResponse('korvel-zamra.wasm', !kept).then(function (response) {
      if (/^application\/wasm/.test(response.headers.get('Content-Type') || '')) return response;
      return new Response(response.body, {headers: {'Content-Type': 'application/wasm'}});
    });
  }

  function compile(code, imports) {
    if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(code, imports);
    return code.then(function (response) { return response.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }

  // A file of the game, into its file system where the game reads it.
  function store(name, bytes) {
    var path = '/' + name;
    Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    Module.FS.writeFile(path, new Uint8Array(bytes));
    FILES[name].arrived = true;
  }

  // The rest, a few at a time, in order; what the game asks for (a picture a
  // screen shows now) goes first. A file that fails waits and is tried again:
  // the game plays on with what it has.
  var waiting = STREAM.slice(FIRST), fetching = 0, retry = 0;
  function streamOn() {
    while (fetching < 6 && waiting.length) {
      var name = waiting.shift();
      fetching++;
      fetchFile(name, false).then(function (name, bytes) {
        fetching--;
        retry = 0;
        store(name, bytes);
        streamOn();
      }.bind(null, name), function (name) {
        fetching--;
        waiting.unshift(name);
        if (fetching === 0) setTimeout(streamOn, retry = Math.min(30000, retry ? retry * 2 : 1000));
      }.bind(null, name));
    }
  }
  window.addEventListener('online', function () { if (fetching === 0) streamOn(); });

  // The manifest, which makes the site an app a phone can install, is named
  // once the title's files are in: the browser fetches its icon (65 KB) at
  // once, which would share the link with what the title waits for.
  function offerInstall() {
    var manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = FILES['manifest.webmanifest'].url;
    document.head.appendChild(manifest);
  }

  // Keeps the site for offline play, asked once the code and the title's
  // files are in: on a first visit the worker's own fetches (the icons, a
  // half megabyte) would share the link with what the title waits for. Every
  // visit asks whether the site is new; a new version fetches what changed
  // while this visit plays on, and the next visit plays it. Offline, the kept
  // copy plays on.
  function keepSite() {
    if (!('serviceWorker' in navigator) || bench) return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      if (navigator.serviceWorker.controller) {
        return registration.update().catch(function (e) { console.log('No new version looked for (offline?): ' + e); });
      }
      // A first visit: the page's own files came before the worker could keep
      // them (the browser still has them, so this asks only whether they changed).
      return caches.open(KEPT).then(function (kept) {
        return kept.addAll(Object.keys(FILES).filter(function (name) {
          return !/^(assets\/|korvel-zamra\.)/.test(name);
        }).map(function (name) { return FILES[name].url; }));
      });
    }).catch(function (e) {
      console.warn('The site will not play offline: ' + e);
    });
  }

  var args = [];
  var bench = params.get('bench');
  if (bench) args.push('--bench', bench);
  // ?record=1 records the run for a bug report: kzRecording() gives it, and
  // the page's button saves it as a file.
  var record = params.get('record') === '1';
  if (record) args.push('--record', '/tmp/korvel-zamra.replay');

  var code = fetchCode();
  var first = Promise.all(STREAM.slice(0, FIRST).map(function (name) { return fetchFile(name, true); }));
  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    kzTell: tell,
    kzFiles: FILES,
    kzStream: STREAM,
    kzEnds: ENDS,
    kzWant: function (name) {
      var at = waiting.indexOf(name);
      if (at > 0) waiting.unshift(waiting.splice(at, 1)[0]);
    },
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    locateFile: function (name) { return FILES[name] ? FILES[name].url : name; },
    instantiateWasm: function (imports, receive) {
      compile(code, imports)
          .then(function (result) { receive(result.instance); }, function (e) { fail(String(e)); });
      return {};
    },
    // The title's files are in the game's file system before it starts.
    preRun: [function () {
      Module.addRunDependency('kz-first-files');
      first.then(function (files) {
        files.forEach(function (bytes, i) { store(STREAM[i], bytes); });
        Module.removeRunDependency('kz-first-files');
        streamOn();
        offerInstall();
        keepSite();
      });
    }],
    monitorRunDependencies: function (left) {
      if (left === 0 && !failed) loading.style.display = 'none';
    },
    onAbort: function (what) { fail(String(what || 'it stopped')); },
  };
  // While loading, any error ends it; later ones are the console's.
  var stillLoading = function () { return loading.style.display !== 'none'; };
  window.addEventListener('error', function (e) {
    if (e.target && e.target.tagName === 'SCRIPT') return fail('its program could not be loaded');
    if (stillLoading()) fail(e.message || 'an error');
  }, true);
  window.addEventListener('unhandledrejection', function (e) {
    if (stillLoading()) fail(String(e.reason));
  });

  window.kzRecording = function () {
    return Module.calledRun && record ? Module.UTF8ToString(Module._kz_recording()) : '';
  };
  if (record) {
    var save = document.createElement('button');
    save.textContent = 'Save the recording';
    save.style.cssText = 'position:fixed;right:4px;bottom:4px;z-index:9;font:12px sans-serif;opacity:0.7';
    save.addEventListener('click', function () {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([window.kzRecording()], {type: 'text/plain'}));
      link.download = 'korvel-zamra.replay';
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    });
    document.body.appendChild(save);
  }

  // The same JSON as the desktop's --dump.
  window.kzDump = function () {
    if (!Module.calledRun) return {};
    return JSON.parse(Module.UTF8ToString(Module._kz_dump()));
  };

  followTurn();
  first.catch(function (e) { fail('a file could not be downloaded (' + e.message + ')'); });
  fetchFile('korvel-zamra.js', true).then(function (program) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([program], {type: 'text/javascript'}));
    document.body.appendChild(script);
  }, function (e) { fail('a file could not be downloaded (' + e.message + ')'); });
})();
