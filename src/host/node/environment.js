// What the web build's programs need under Node to behave as the desktop build does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The real environment (TOYPHONE_ASSETS, HOME, XDG_DATA_HOME, ...) instead of the placeholder one a
  // wasm program starts with.
  for (var key in process.env) ENV[key] = process.env[key];

  // A pipe or a device read or written at a position fails (ESPIPE): such files are streams, as the
  // kernel has them, read and written where they stand.
  var open = FS.open;
  FS.open = function () {
    var stream = open.apply(this, arguments);
    try {
      var st = require('fs').fstatSync(stream.nfd);
      if (!st.isFile() && !st.isDirectory()) stream.seekable = false;
    } catch (e) {
      // a stream of the in-memory file system: as it is
    }
    return stream;
  };
});
