'use strict';
// Whether a program can be started by its bare name (Windows also tries .exe and .cmd).
const fs = require('node:fs');
const path = require('node:path');

function onPath(program) {
  const extensions = process.platform === 'win32' ? ['.exe', '.cmd', ''] : [''];
  return (process.env.PATH || '').split(path.delimiter).some((dir) =>
    extensions.some((extension) => {
      try {
        fs.accessSync(path.join(dir, program + extension), fs.constants.X_OK);
        return true;
      } catch {
        return false;
      }
    }));
}

module.exports = { onPath };
