// Under Node the game reads the real environment (TOYPHONE_ASSETS, HOME, XDG_DATA_HOME, ...), as the
// desktop build does, instead of the placeholder one a wasm program starts with.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var key in process.env) ENV[key] = process.env[key];
});
