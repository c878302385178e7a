#!/usr/bin/env node
// Configures and builds the add-on (and optionally the C++ tests and benchmarks) with CMake.
// Node-API headers come from the node-api-headers npm package; nothing is downloaded here.
//   node tools/build.js [--tests] [--bench] [--sanitize=address,undefined] [--build-dir=DIR]
//                       [--no-addon] [--type=Release] [--cxx=COMPILER] [-DNAME=VALUE ...]
// Arguments of the form -DNAME=VALUE are passed on to CMake as they are.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const flag = (name) => args.includes(`--${name}`);
const option = (name, fallback) => {
  const hit = args.find((a) => a.startsWith(`--${name}=`));
  return hit ? hit.slice(name.length + 3) : fallback;
};

// A failed step ends the build with its own output and status; a trace of this script would
// only hide it.
function run(cmd, cmdArgs, cwd = root) {
  // npm is npm.cmd on Windows, which only a shell runs (its arguments hold no spaces).
  const viaShell = process.platform === 'win32' && cmd === 'npm';
  const result = viaShell
    ? spawnSync([cmd, ...cmdArgs].join(' '), { cwd, stdio: 'inherit', shell: true })
    : spawnSync(cmd, cmdArgs, { cwd, stdio: 'inherit' });
  if (result.error) {
    console.error(`tambervelle-native: ${cmd} could not be started (${result.error.code})`);
    process.exit(1);
  }
  if (result.status !== 0) process.exit(result.status ?? 1);
}

function nodeApiIncludeDir() {
  const locate = () => require(require.resolve('node-api-headers', { paths: [root] })).include_dir;
  try {
    return locate();
  } catch {
    // An installed package has node-api-headers beside it as a dependency; installing
    // anything into it would be wrong.
    if (root.split(path.sep).includes('node_modules')) {
      console.error('tambervelle-native: the node-api-headers package is missing; reinstall.');
      process.exit(1);
    }
    // A fresh clone where `npm test` or `npm run demo` ran before `npm install`.
    console.error('tambervelle-native: node-api-headers is not installed; running ' +
      '`npm install --ignore-scripts` to get the Node-API headers');
    run('npm', ['install', '--ignore-scripts', '--no-audit', '--no-fund']);
    return locate();
  }
}

const sanitize = option('sanitize', '');
const buildDir = path.resolve(root, option('build-dir', sanitize ? 'build-sanitize' : 'build'));
const withAddon = !flag('no-addon');
const type = option('type', 'Release');
const configure = [
  '-S', root, '-B', buildDir,
  `-DCMAKE_BUILD_TYPE=${type}`,
  `-DTV_BUILD_ADDON=${withAddon ? 'ON' : 'OFF'}`,
  `-DTV_BUILD_TESTS=${flag('tests') ? 'ON' : 'OFF'}`,
  `-DTV_BUILD_BENCH=${flag('bench') ? 'ON' : 'OFF'}`,
  `-DTV_SANITIZE=${sanitize}`,
];
if (withAddon) configure.push(`-DNODE_API_INCLUDE_DIR=${nodeApiIncludeDir()}`);
if (option('cxx')) configure.push(`-DCMAKE_CXX_COMPILER=${option('cxx')}`);
configure.push(...args.filter((a) => a.startsWith('-D')));

fs.mkdirSync(buildDir, { recursive: true });
run('cmake', configure);
// CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the jobs on a shared machine.
const jobs = process.env.CMAKE_BUILD_PARALLEL_LEVEL ||
  String(Math.max(1, Math.min(os.availableParallelism?.() ?? os.cpus().length, 16)));
// --config picks the configuration where the generator holds several (Visual Studio, Xcode).
run('cmake', ['--build', buildDir, '--config', type, '--parallel', jobs]);
