// Runs inside the game's module, before the program starts: the page's settings, the saved files
// kept in the browser's storage, and the sound that starts with the first key or click.
(function () {
  var page = Module.talvornPage || {};
  var game = page.game || 'drelkast';
  // Where the game keeps its configuration, saved games and demos (its per-user directory).
  var saves = '/home/web_user/.local/share/talvorn/' + game;
  var syncing = false, again = false, timer = null;
  Module.talvornSyncs = 0;

  function persist() {
    timer = null;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('saving to the browser storage failed: ' + err);
      else Module.talvornSyncs++;
      if (again) { again = false; persist(); }
    });
  }
  function changed(path) {
    if (path && path.indexOf(saves) === 0 && !timer) timer = setTimeout(persist, 100);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // One drawing thread: the page has no others.
    ENV.TALVORN_DRAW_THREADS = '1';
    if (page.hashes) ENV.TALVORN_DEMO_HASHES = '1';

    var parts = saves.split('/'), at = '';
    for (var i = 1; i < parts.length; i++) {
      at += '/' + parts[i];
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    }
    var idbfs = FS.filesystems.IDBFS;
    // The links to the data set are made again at every start; only the player's files are kept.
    var localSet = idbfs.getLocalSet;
    idbfs.getLocalSet = function (mount, callback) {
      localSet(mount, function (err, set) {
        if (!err) {
          for (var p in set.entries) {
            try { if (FS.isLink(FS.lstat(p).mode)) delete set.entries[p]; } catch (e) { delete set.entries[p]; }
          }
        }
        callback(err, set);
      });
    };
    FS.mount(idbfs, {}, saves);
    addRunDependency('talvorn-saves');
    FS.syncfs(true, function (err) {
      if (err) console.warn('reading the browser storage failed: ' + err);
      removeRunDependency('talvorn-saves');
    });

    // A file written, renamed or removed under the saves goes to the storage soon after.
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      var path = stream.path, written = (stream.flags & 3) !== 0;
      var result = close.apply(this, arguments);
      if (written) changed(path);
      return result;
    };
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      changed(to);
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      changed(path);
      return result;
    };
  });

  // A page closed or left writes the configuration (settings, high scores) and keeps it.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden') return;
    if (Module._talvorn_write_config) Module._talvorn_write_config();
    persist();
  });

  // The browser lets sound start only after a key or a click.
  function resume() {
    if (typeof SDL !== 'undefined' && SDL.audioContext && SDL.audioContext.state !== 'running')
      SDL.audioContext.resume();
  }
  ['keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
  // Until then the browser asks for no sound, yet the game waits on effects that end and music
  // that moves on in the callback: it is called at the device's pace, and its blocks dropped.
  var silentSince = null;
  setInterval(function () {
    var audio = typeof SDL !== 'undefined' && SDL.audio;
    if (!audio || !SDL.audioContext || SDL.audioContext.state === 'running' || audio.paused) {
      silentSince = null;
      return;
    }
    var now = performance.now();
    if (silentSince === null) silentSince = now;
    var callback = getWasmTableEntry(audio.callback);
    var block = 1000 * audio.samples / audio.freq;
    while (now - silentSince >= block) {
      callback(audio.userdata, audio.buffer, audio.bufferSize);
      silentSince += block;
    }
  }, 10);
  // The next `seconds` of what the callback hands the browser, as base64 of 16-bit samples.
  Module.talvornCapture = function (seconds) {
    return new Promise(function (done) {
      var audio = typeof SDL !== 'undefined' && SDL.audio;
      if (!audio) return done(null);
      var push = audio.pushAudio, parts = [], got = 0, need = seconds * audio.freq * audio.channels;
      audio.pushAudio = function (ptr, size) {
        if (got < need) {
          parts.push(new Uint8Array(HEAPU8.subarray(ptr, ptr + size)));
          got += size / 2;
          if (got >= need) {
            audio.pushAudio = push;
            var text = '';
            parts.forEach(function (p) {
              for (var i = 0; i < p.length; i += 0x8000)
                text += String.fromCharCode.apply(null, p.subarray(i, i + 0x8000));
            });
            done({ rate: audio.freq, channels: audio.channels, data: btoa(text) });
          }
        }
        return push.apply(this, arguments);
      };
    });
  };
  Module.talvornAudioState = function () {
    return typeof SDL !== 'undefined' && SDL.audioContext ? SDL.audioContext.state : 'none';
  };
})();
