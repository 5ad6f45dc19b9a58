// Runs inside the game's module before its main: hands the module's file system to the page's
// worlds script (web/worlds.js), and holds the start until that script has written the chosen
// world, the record to replay and the folder for the record being made.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  if (!Module['prepareFiles']) return;
  addRunDependency('mirt-worlds');
  Promise.resolve(Module['prepareFiles'](FS)).then(
    function () { removeRunDependency('mirt-worlds'); },
    function (error) { if (Module['onWorldError']) Module['onWorldError'](error); });
});
