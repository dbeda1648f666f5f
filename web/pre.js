// Runs before the game's main: the save folder comes from the browser's IndexedDB before anything
// reads it, and the page's address gives the few options a page may set.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('save-folder');
  FS.syncfs(true, function (err) {
    if (err) console.warn('save folder: cannot read the browser storage (' + err + '); starting empty');
    removeRunDependency('save-folder');
  });
});
Module['arguments'] = (function () {
  var args = ['--save-dir', '/save'];
  var query = new URLSearchParams(location.search);
  // ?scene=CityGameplay starts in that scene, ?seed=N fixes the random choices.
  ['scene', 'seed'].forEach(function (name) {
    var v = query.get(name);
    if (v !== null) args.push('--' + name, v);
  });
  return args;
})();
// Ask the browser to keep the save when storage runs short (it may still refuse).
if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
