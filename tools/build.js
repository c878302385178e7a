#!/usr/bin/env node
// Configures and builds the add-on (and optionally the C++ tests and benchmarks) with CMake.
// Node-API headers come from the node-api-headers npm package; nothing is downloaded here.
//   node tools/build.js [--tests] [--bench] [--sanitize=address,undefined] [--build-dir=DIR]
//                       [--no-addon] [--type=Release] [--cxx=COMPILER] [-DNAME=VALUE ...]
// Arguments of the form -DNAME=VALUE are passed on to CMake as they are.
'use strict';
const { execFileSync } = require('node:child_process');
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

function run(cmd, cmdArgs, cwd = root) {
  if (process.platform === 'win32' && cmd === 'npm') {
    // npm is npm.cmd on Windows, which only a shell runs (its arguments hold no spaces).
    execFileSync([cmd, ...cmdArgs].join(' '), { cwd, stdio: 'inherit', shell: true });
    return;
  }
  execFileSync(cmd, cmdArgs, { cwd, stdio: 'inherit' });
}

function nodeApiIncludeDir() {
  const locate = () => require(require.resolve('node-api-headers', { paths: [root] })).include_dir;
  try {
    return locate();
  } catch {
    // A fresh clone where `npm test` or `npm run demo` ran before `npm install`.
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
