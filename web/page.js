// The page around the game's canvas: the loading bar, a readable message when
// loading fails, device motion for the tilt controller, the bench and the
// test hook kzDump(), and the service worker that keeps the site for offline play.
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

  var args = [];
  var bench = params.get('bench');
  if (bench) args.push('--bench', bench);

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    kzTell: tell,
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // "Downloading data... (loaded/total)" while the packed assets come.
    setStatus: function (status) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    },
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

  // The same JSON as the desktop's --dump.
  window.kzDump = function () {
    if (!Module.calledRun) return {};
    return JSON.parse(Module.UTF8ToString(Module._kz_dump()));
  };

  // Keeps the site for offline play. The worker is new whenever the site is;
  // it fetches the new site while this visit plays on, and the next visit
  // plays the new version.
  if ('serviceWorker' in navigator && !bench) {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('The site will not play offline: ' + e);
    });
    // Every visit asks whether the site is new once the game has started (the
    // browser also checks on its own schedule; offline, the kept copy plays on).
    Module.kzStarted = function () {
      navigator.serviceWorker.getRegistration().then(function (registration) {
        if (registration) return registration.update();
      }).catch(function () {});
    };
  }

  var script = document.createElement('script');
  script.src = 'korvel-zamra.js';
  script.async = true;
  document.body.appendChild(script);
})();
