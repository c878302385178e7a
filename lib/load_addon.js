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

// Why `binary` did not load, in the words of the system's loader, on one line and without the
// file's full path, which the paragraph names already: Node's message starts with it on Linux,
// Windows' names it twice (the second time on a line of its own, as a \\?\ path), and macOS's
// spreads over several lines.
function loadFailureReason(binary, error) {
  const name = path.basename(binary);
  let reason = String(error?.message ?? error);
  for (const spelling of [`\\\\?\\${binary}`, binary]) reason = reason.split(spelling).join(name);
  reason = reason.replace(/\s+/g, ' ').trim();
  if (reason.startsWith(`${name}: `)) reason = reason.slice(name.length + 2);
  if (reason.endsWith(` ${name}`)) reason = reason.slice(0, -name.length - 1);
  return reason.replace(/\.$/, '');
}

// "the prebuilt binary FILE does not load on this platform (HOST): REASON"
function describeLoadFailure(packageDir, binary, error) {
  const kind = binary === path.join(packageDir, SOURCE_BUILD) ? 'the build from source' :
    'the prebuilt binary';
  return `${kind} ${binary} does not load on this platform (${describeHost()}): ` +
    loadFailureReason(binary, error);
}

function loadAddon(packageDir) {
  const binary = findBinary(packageDir);
  if (!binary) throw new Error(noBinaryMessage(packageDir));
  try {
    return require(binary);
  } catch (error) {
    throw new Error(
      `tambervelle-native: ${describeLoadFailure(packageDir, binary, error)}. ` +
        `${sourceBuildNeeds()} With them installed, \`${RETRY} --build-from-source\` builds ` +
        'the add-on from source in its place.',
      { cause: error },
    );
  }
}

module.exports = {
  findBinary, loadAddon, describeHost, describeLoadFailure, sourceBuildNeeds, RETRY,
};
