// Runs inside the generated module, before main. In a page the data folder (SDL's preference
// folder under /libsdl) lives in IndexedDB: read back before main starts, written after every
// commit. Under Node it stays in memory, as a headless native run without --data does.
var posegameFlushing = false;
var posegameFlushAgain = false;

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (typeof window === 'undefined') return;
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('posegame-storage');
  FS.syncfs(true, function(err) {
    if (err) console.error('posegame: the stored data could not be read back: ' + err);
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
  if (typeof window === 'undefined') return;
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
