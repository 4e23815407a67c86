// Loaded into the Node replay runner (node --require) by asset_groups.js: writes to $TOYPHONE_READ_LOG,
// in the order they happen, each asset file the game opens ({"open": FILE}) and each time the trace is
// written ({"flush": [scene names]}); the runner writes its trace once after every script line.
'use strict';
const fs = require('fs');
const path = require('path');

const assets = path.resolve(process.env.TOYPHONE_READ_LOG_ASSETS) + path.sep;
const tracePath = path.resolve(process.env.TOYPHONE_READ_LOG_TRACE);
const log = [];
const open = fs.openSync;
const write = fs.writeSync;
const traceFds = new Set();

fs.openSync = function (file, ...rest) {
  const fd = open.call(fs, file, ...rest);
  const full = path.resolve(String(file));
  if (full === tracePath) traceFds.add(fd);
  else if (full.startsWith(assets)) log.push({open: full.slice(assets.length)});
  return fd;
};

fs.writeSync = function (fd, buffer, ...rest) {
  if (traceFds.has(fd)) {
    const text = Buffer.isBuffer(buffer) || ArrayBuffer.isView(buffer)
      ? Buffer.from(buffer.buffer, buffer.byteOffset, buffer.byteLength).toString('utf8', ...offsets(rest))
      : String(buffer);
    const scenes = [];
    for (const line of text.split('\n')) {
      if (!line.includes('"ev":"scene"')) continue;
      try {
        const e = JSON.parse(line);
        scenes.push(`${e.op} ${e.scene}`);
      } catch (err) {
        // a line cut between two writes carries no scene we need
      }
    }
    log.push({flush: scenes});
  }
  return write.call(fs, fd, buffer, ...rest);
};

function offsets(rest) {
  const [offset = 0, length] = rest;
  return typeof offset === 'number' ? [offset, length === undefined ? undefined : offset + length] : [];
}

process.on('exit', () => fs.writeFileSync(process.env.TOYPHONE_READ_LOG, JSON.stringify(log)));
