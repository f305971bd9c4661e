// The page around a game: the canvas fitted to the window, the pointer, full screen, the status
// line, and the settings the program starts with.
(function () {
  var canvas = document.getElementById('screen');
  var status = document.getElementById('status');
  var query = new URLSearchParams(location.search);
  var WIDTH = 960, HEIGHT = 600;

  // The canvas keeps its 960 by 600 pixels and its aspect, as large as the window allows.
  function fit() {
    var scale = Math.min(window.innerWidth / WIDTH, window.innerHeight / HEIGHT);
    canvas.style.width = Math.floor(WIDTH * scale) + 'px';
    canvas.style.height = Math.floor(HEIGHT * scale) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
    canvas.focus();
  }
  document.getElementById('full').addEventListener('click', toggleFullscreen);
  window.addEventListener('keydown', function (e) {
    if (e.key === 'F11') {
      e.preventDefault();
      e.stopImmediatePropagation();
      toggleFullscreen();
    }
  }, true);

  // The pointer as the program reads it (src/web/web_platform.cpp): its place on the canvas in
  // the canvas's pixels, the motion gathered while it is locked, the buttons in SDL's order.
  var mouse = { x: WIDTH / 2, y: HEIGHT / 2, dx: 0, dy: 0, warpx: WIDTH / 2, warpy: HEIGHT / 2,
                buttons: 0, locked: false, grab: false };
  var SDLBIT = [1, 2, 4];  // left, middle, right
  canvas.addEventListener('mousemove', function (e) {
    if (mouse.locked) {
      mouse.dx += e.movementX;
      mouse.dy += e.movementY;
    } else {
      var r = canvas.getBoundingClientRect();
      mouse.x = (e.clientX - r.left) * canvas.width / r.width;
      mouse.y = (e.clientY - r.top) * canvas.height / r.height;
    }
  });
  canvas.addEventListener('mousedown', function (e) {
    mouse.buttons |= SDLBIT[e.button] || 0;
    canvas.focus();
    if (!document.pointerLockElement && canvas.requestPointerLock) {
      var request = canvas.requestPointerLock();
      if (request && request.catch) request.catch(function () {});
    }
  });
  window.addEventListener('mouseup', function (e) { mouse.buttons &= ~(SDLBIT[e.button] || 0); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('pointerlockchange', function () {
    mouse.locked = document.pointerLockElement === canvas;
    mouse.dx = mouse.dy = 0;
    if (!mouse.locked) mouse.buttons = 0;
  });

  var output = [];
  window.Module = {
    canvas: canvas,
    arguments: ['--res', String(WIDTH), String(HEIGHT)],
    talvornMouse: mouse,
    talvornPage: { game: talvornGame.game, hashes: query.has('hashes') },
    talvornOutput: output,
    print: function (text) {
      output.push(text);
      console.log(text);
    },
    printErr: function (text) {
      output.push(text);
      console.warn(text);
    },
    setStatus: function (text) {
      status.textContent = text || '';
    },
    onAbort: function (what) {
      status.textContent = 'The game stopped: ' + what;
      console.error('the game stopped: ' + what);
    },
    onExit: function (code) {
      status.textContent = code ? 'The game ended with an error (status ' + code + ').'
                                : 'The game has ended; reload the page to play again.';
    },
  };
  canvas.focus();
})();
