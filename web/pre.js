// Runs inside the generated module, before main. In a page the data folder (SDL's preference
// folder under /libsdl) lives in IndexedDB: read back before main starts, written after every
// commit. Under Node it stays in memory, as a headless native run without --data does.
var posegameFlushing = false;
var posegameFlushAgain = false;

// A line over the game for what the player should know but that does not stop play.
var posegameNoProgressText = 'Progress will not be kept in this browser: it has no storage here.';
Module['posegameNotice'] = function(text) {
  Module['posegameNoticeShown'] = text;
  if (typeof document === 'undefined') return;
  var line = document.getElementById('posegame-notice');
  if (!line) {
    line = document.createElement('div');
    line.id = 'posegame-notice';
    line.setAttribute('role', 'status');
    line.style.cssText = 'position:fixed;left:0;right:0;top:env(safe-area-inset-top,0);' +
      'padding:6px 12px;font:14px system-ui,sans-serif;color:#fff;text-align:center;' +
      'background:rgba(0,0,0,0.55);pointer-events:none;z-index:2';
    document.body.appendChild(line);
  }
  line.textContent = text;
};

// Browsers let audio start only inside a user activation, and a touchstart is none (Chromium):
// every context made is kept, and each release of a finger, click or key resumes those not
// running, for as long as the page lives, since a hidden tab can suspend one again.
var posegameAudioContexts = [];
if (typeof window !== 'undefined') {
  ['AudioContext', 'webkitAudioContext'].forEach(function(name) {
    var Base = window[name];
    if (!Base) return;
    var Kept = function(options) {
      var context = new Base(options);
      posegameAudioContexts.push(context);
      return context;
    };
    Kept.prototype = Base.prototype;
    window[name] = Kept;
  });
  var posegameResumeAudio = function() {
    posegameAudioContexts.forEach(function(context) {
      if (context.state !== 'running' && context.state !== 'closed')
        context.resume().catch(function() {});
    });
  };
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function(type) {
    window.addEventListener(type, posegameResumeAudio, true);
  });
  // For testers: ?level=N starts there, as --level N does natively.
  var posegameLevel = new URLSearchParams(window.location.search).get('level');
  if (posegameLevel && /^[1-9][0-9]{0,3}$/.test(posegameLevel))
    Module['arguments'] = (Module['arguments'] || []).concat(['--level', posegameLevel]);
}
Module['posegameAudioStates'] = function() {
  return posegameAudioContexts.map(function(context) { return context.state; });
};

// Without IndexedDB (some private modes, blocked storage) progress lives only in memory: say so.
function posegameHasIndexedDB() {
  try {
    return typeof indexedDB !== 'undefined' && indexedDB !== null;
  } catch (e) {
    return false;
  }
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (typeof window === 'undefined') return;
  if (!posegameHasIndexedDB()) {
    Module['posegameNotice'](posegameNoProgressText);
    return;
  }
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('posegame-storage');
  FS.syncfs(true, function(err) {
    if (err) {
      console.error('posegame: the stored data could not be read back: ' + err);
      Module['posegameNotice'](posegameNoProgressText);
    }
    removeRunDependency('posegame-storage');
  });
  // A tab closed or put away keeps what the last write left, even one still on its way.
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) Module['posegameFlush']();
  });
  window.addEventListener('pagehide', function() { Module['posegameFlush'](); });
});

Module['posegameFlushes'] = 0;
Module['posegameFlush'] = function() {
  if (typeof window === 'undefined' || !posegameHasIndexedDB()) return;
  Module['posegameFlushes']++;
  // One write at a time; commits meanwhile are taken by one more write after it.
  if (posegameFlushing) {
    posegameFlushAgain = true;
    return;
  }
  posegameFlushing = true;
  FS.syncfs(false, function(err) {
    posegameFlushing = false;
    if (err) console.error('posegame: the stored data could not be written: ' + err);
    if (posegameFlushAgain) {
      posegameFlushAgain = false;
      Module['posegameFlush']();
    }
  });
};

// True once every commit so far is in IndexedDB.
Module['posegameStored'] = function() { return !posegameFlushing && !posegameFlushAgain; };

Module['posegameFrames'] = 0;
Module['posegameFrame'] = function() {
  if (Module['posegameFrames']++ === 0) {
    Module['posegameFirstFrameAt'] = performance.now();
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  }
};

// Under Node (the browser build's headless runs) the module's files are its own: an input
// script named by --input is copied in from the host, at the same path, before main reads it.
if (typeof process !== 'undefined' && process.versions && process.versions.node &&
    typeof window === 'undefined') {
  Module['preRun'] = (Module['preRun'] || []).concat([function() {
    var args = process.argv.slice(2);
    var at = args.indexOf('--input');
    if (at < 0 || at + 1 >= args.length) return;
    var path = args[at + 1];
    var text;
    try {
      text = require('fs').readFileSync(path);
    } catch (e) {
      return;  // the game says the file is not readable
    }
    var inside = path.charAt(0) === '/' ? path : FS.cwd().replace(/\/$/, '') + '/' + path;
    FS.mkdirTree(inside.substring(0, inside.lastIndexOf('/')) || '/');
    FS.writeFile(inside, text);
  }]);
}
