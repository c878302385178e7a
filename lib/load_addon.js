'use strict';
// Where the add-on binary of this package is, for index.js and for the install script: a build
// from source in build/ comes first, then the prebuilt binary that node-gyp-build picks for
// this platform from prebuilds/ (it passes over a glibc binary on musl hosts).
const fs = require('node:fs');
const path = require('node:path');

const SOURCE_BUILD = path.join('build', 'tambervelle_native.node');
const RETRY = 'npm rebuild tambervelle-native';

// The binary that would be loaded, or null when neither a source build nor a fitting prebuild
// exists.
function findBinary(packageDir) {
  const sourceBuild = path.join(packageDir, SOURCE_BUILD);
  if (fs.existsSync(sourceBuild)) return sourceBuild;
  try {
    return require('node-gyp-build').resolve(packageDir);
  } catch {
    return null;
  }
}

// This host as a prebuild would have to fit it, e.g. "linux-x64, musl libc, Node 20.11.0".
function describeHost() {
  const parts = [`${process.platform}-${process.arch}`];
  if (process.platform === 'linux') {
    const glibc = process.report?.getReport().header.glibcVersionRuntime;
    parts.push(glibc ? `glibc ${glibc}` : 'musl libc');
  }
  parts.push(`Node ${process.versions.node}`);
  return parts.join(', ');
}

function sourceBuildNeeds() {
  return 'A build from source needs CMake 3.20 or later and a C++20 compiler ' +
    '(g++ 12 or later, clang++ 14 or later, or Visual Studio 2022) on PATH.';
}

function noBinaryMessage(packageDir) {
  return `tambervelle-native: no prebuilt binary fits this platform (${describeHost()}) and ` +
    `there is no build from source in ${path.join(packageDir, 'build')}. ${sourceBuildNeeds()} ` +
    `Install them, then run \`${RETRY}\`.`;
}

function loadAddon(packageDir) {
  const binary = findBinary(packageDir);
  if (!binary) throw new Error(noBinaryMessage(packageDir));
  try {
    return require(binary);
  } catch (error) {
    throw new Error(
      `tambervelle-native: ${binary} does not load on this platform (${describeHost()}): ` +
        `${error.message}. ${sourceBuildNeeds()} With them installed, ` +
        `\`${RETRY} --build-from-source\` builds one.`,
      { cause: error },
    );
  }
}

module.exports = { findBinary, loadAddon, describeHost, sourceBuildNeeds, RETRY };
