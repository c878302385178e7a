'use strict';
// Runs a script in a fresh Node process, for behaviour that is fixed once per process (the
// installed configuration) or that needs a clean load. The script sees `addon`, the add-on
// under test loaded as helpers/addon.js loads it (the environment is passed on).
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const addonHelper = path.join(__dirname, 'addon.js');

function runInChild(script, { timeoutMs = 60_000 } = {}) {
  const prelude = `const addon = require(${JSON.stringify(addonHelper)});\n`;
  const child = spawnSync(process.execPath, ['-e', prelude + script], {
    encoding: 'utf8',
    env: process.env,
    timeout: timeoutMs,
  });
  if (child.error) throw child.error;
  return { stdout: child.stdout, stderr: child.stderr, status: child.status, signal: child.signal };
}

module.exports = { runInChild };
