'use strict';
// What a result was measured on besides the machine: the commit (and whether tracked files had
// changes), and the compiler, build type and flags of the build directory, from its CMake cache.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');

function quiet(command, args) {
  try {
    return execFileSync(command, args, { cwd: root, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return undefined;
  }
}

function buildInfo(buildDir) {
  const cache = {};
  const cacheFile = path.join(buildDir, 'CMakeCache.txt');
  if (fs.existsSync(cacheFile)) {
    for (const line of fs.readFileSync(cacheFile, 'utf8').split('\n')) {
      const hit = /^([A-Za-z_]+):[A-Z]+=(.*)$/.exec(line);
      if (hit) cache[hit[1]] = hit[2];
    }
  }
  const type = cache.CMAKE_BUILD_TYPE || '';
  const changes = quiet('git', ['status', '--porcelain', '--untracked-files=no']);
  return {
    commit: quiet('git', ['rev-parse', 'HEAD']),
    changedFiles: changes === undefined ? undefined : changes !== '',
    compiler: cache.CMAKE_CXX_COMPILER && quiet(cache.CMAKE_CXX_COMPILER, ['--version'])?.split('\n')[0],
    buildType: type,
    flags: [cache.CMAKE_CXX_FLAGS, cache[`CMAKE_CXX_FLAGS_${type.toUpperCase()}`]].filter(Boolean).join(' '),
    sanitize: cache.TV_SANITIZE || undefined,
  };
}

module.exports = { buildInfo };
