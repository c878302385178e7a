#!/usr/bin/env node
// The package's install step. Nothing happens when a binary for this host already loads (the
// prebuilt one, or an earlier build from source), so a normal install compiles nothing; it
// builds from source when none loads, or when asked with `npm install --build-from-source`.
// Without the build tools the user gets one paragraph saying what is missing, not a trace.
'use strict';
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const {
  findBinary, describeHost, describeLoadFailure, sourceBuildNeeds, RETRY,
} = require('../lib/load_addon');
const { onPath } = require('../lib/on_path');

const root = path.resolve(__dirname, '..');

// Why the binary does not load here, or null when it loads.
function loadFailure(binary) {
  try {
    require(binary);
    return null;
  } catch (error) {
    return error;
  }
}

// What a build from source would lack here; CMake finds Visual Studio by itself on Windows.
function missingTools() {
  const missing = [];
  if (!onPath('cmake')) missing.push('cmake');
  if (process.platform !== 'win32') {
    const compilers = [process.env.CXX, 'c++', 'g++', 'clang++'].filter(Boolean);
    if (!compilers.some(onPath)) missing.push('a C++ compiler');
    if (!onPath('make') && !onPath('ninja')) missing.push('make');
  }
  return missing;
}

function explain(why, reason) {
  process.stderr.write(
    `\ntambervelle-native: ${why}, and ${reason}. ${sourceBuildNeeds()} Install them, then ` +
      `run \`${RETRY}\`.\n\n`,
  );
  process.exitCode = 1;
}

function listed(items) {
  return items.length < 2 ? items.join('') : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`;
}

function main() {
  const forced = /^(true|1)$/i.test(process.env.npm_config_build_from_source || '');
  const binary = findBinary(root);
  const failure = binary && loadFailure(binary);
  if (!forced && binary && !failure) return;
  let why;
  if (forced) {
    why = `a build from source was asked for on this platform (${describeHost()})`;
  } else if (binary) {
    why = `${describeLoadFailure(root, binary, failure)}, so the add-on has to be built from source`;
  } else {
    why = `no prebuilt binary fits this platform (${describeHost()}), so the add-on has to be ` +
      'built from source';
  }
  const missing = missingTools();
  if (missing.length > 0) {
    explain(why, `${listed(missing)} ${missing.length > 1 ? 'were' : 'was'} not found on PATH`);
    return;
  }
  const build = spawnSync(process.execPath, [path.join(__dirname, 'build.js')], {
    cwd: root,
    stdio: 'inherit',
  });
  if (build.status !== 0) explain(why, 'that build failed (its output is above)');
}

main();
