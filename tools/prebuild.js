#!/usr/bin/env node
// Builds the prebuilt add-ons shipped in the package: prebuilds/<platform>-<arch>/, where
// node-gyp-build finds them. Each Linux binary is linked against bullseye's glibc (fetched as
// .deb files with apt-get into the build folder, without touching the machine's apt setup) with
// the C++ runtime linked statically, then checked against the symbol floor. The Windows binary
// is cross-compiled with mingw-w64, its C++ and thread runtimes linked in, then checked to
// import only system DLLs (Node-API comes from the delay-loaded host) and to export only the
// module registration.
//   node tools/prebuild.js [--target=linux-x64,linux-arm64,win32-x64] [--build-dir=build-prebuild]
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { onPath } = require('../lib/on_path');
const { checkSymbolFloor } = require('./symbol_floor');
const { checkWindowsBinary } = require('./windows_binary');

const root = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const hit = args.find((a) => a.startsWith(`--${name}=`));
  return hit ? hit.slice(name.length + 3) : fallback;
};

// The older Debian release whose C library the Linux binaries link against.
const SYSROOT_SUITE = 'bullseye';
// The file names tell node-gyp-build that one binary serves every Node-API version from 8 on;
// the Linux ones also that they need glibc, so a musl host (Alpine) passes them over and builds
// from source.
const LINUX_BINARY_NAME = 'node.napi.glibc.node';
const WINDOWS_BINARY_NAME = 'node.napi.node';

// A Linux binary must stay below the symbol floor. Returns what it needs, for the log.
function checkLinuxBinary(file) {
  const floor = checkSymbolFloor(file);
  if (floor.problems.length > 0) {
    throw new Error(`${path.relative(root, file)} is above the symbol floor:\n  ` +
      floor.problems.join('\n  '));
  }
  return floor.summary;
}

function describeWindowsBinary(file) {
  const { dlls, exports, delayLoaded } = checkWindowsBinary(file);
  return `imports ${dlls.join(', ')}; delay-loads ${delayLoaded.join(', ')}; ` +
    `exports ${exports.join(', ')}`;
}

// `packages`: the Debian packages of the sysroot the binary links against (none: the
// toolchain's own C library).
const TARGETS = {
  'linux-x64': {
    toolchain: 'cmake/prebuild/linux-x64.cmake',
    compiler: 'x86_64-linux-gnu-g++',
    strip: 'strip',
    packages: ['libc6:amd64', 'libc6-dev:amd64', 'linux-libc-dev:amd64'],
    debianPackage: 'g++',
    binaryName: LINUX_BINARY_NAME,
    check: checkLinuxBinary,
  },
  'linux-arm64': {
    toolchain: 'cmake/prebuild/linux-arm64.cmake',
    compiler: 'aarch64-linux-gnu-g++',
    strip: 'aarch64-linux-gnu-strip',
    packages: ['libc6-arm64-cross', 'libc6-dev-arm64-cross', 'linux-libc-dev-arm64-cross'],
    debianPackage: 'g++-aarch64-linux-gnu',
    binaryName: LINUX_BINARY_NAME,
    check: checkLinuxBinary,
  },
  'win32-x64': {
    toolchain: 'cmake/toolchains/mingw-w64-x86_64.cmake',
    compiler: 'x86_64-w64-mingw32-g++-posix',
    strip: 'x86_64-w64-mingw32-strip',
    packages: [],
    debianPackage: 'g++-mingw-w64-x86-64-posix',
    binaryName: WINDOWS_BINARY_NAME,
    check: describeWindowsBinary,
  },
};

function run(cmd, cmdArgs, options = {}) {
  return execFileSync(cmd, cmdArgs, { cwd: root, stdio: 'inherit', ...options });
}

// The machine's own Debian mirror, so the sysroot comes from where its packages come from.
function debianMirror() {
  const candidates = ['/etc/apt/sources.list.d/debian.sources', '/etc/apt/sources.list'];
  for (const file of candidates) {
    if (!fs.existsSync(file)) continue;
    const text = fs.readFileSync(file, 'utf8');
    const deb822 = text.match(/^URIs:\s*(\S+)/m);
    if (deb822) return deb822[1];
    const oneLine = text.match(/^deb\s+(?:\[[^\]]*\]\s+)?(\S+)\s/m);
    if (oneLine) return oneLine[1];
  }
  throw new Error('no Debian mirror found in /etc/apt: the prebuilds need Debian packages');
}

// apt-get with its own source list, package lists and cache under `aptDir`, and no view of what
// the machine has installed (which would otherwise pick the machine's newer versions).
function aptGet(aptDir, aptArgs, cwd) {
  const options = [
    `-o`, `Dir::Etc::SourceList=${path.join(aptDir, 'sources.list')}`,
    `-o`, `Dir::Etc::SourceParts=/dev/null`,
    `-o`, `Dir::State::Lists=${path.join(aptDir, 'lists')}`,
    `-o`, `Dir::State::status=/dev/null`,
    `-o`, `Dir::Cache=${path.join(aptDir, 'cache')}`,
    `-o`, `APT::Sandbox::User=root`,
    '-qq',
  ];
  run('apt-get', [...options, ...aptArgs], { cwd });
}

function prepareApt(buildDir) {
  const aptDir = path.join(buildDir, 'apt');
  if (fs.existsSync(path.join(aptDir, 'updated'))) return aptDir;
  fs.mkdirSync(path.join(aptDir, 'lists', 'partial'), { recursive: true });
  fs.mkdirSync(path.join(aptDir, 'cache', 'archives', 'partial'), { recursive: true });
  fs.writeFileSync(path.join(aptDir, 'sources.list'),
    `deb ${debianMirror()} ${SYSROOT_SUITE} main\n`);
  aptGet(aptDir, ['update']);
  fs.writeFileSync(path.join(aptDir, 'updated'), '');
  return aptDir;
}

// Absolute links inside the unpacked packages point into the build machine's own root; the
// linker follows them inside the sysroot only when they are relative.
function relativizeLinks(dir, sysroot) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      relativizeLinks(full, sysroot);
    } else if (entry.isSymbolicLink()) {
      const target = fs.readlinkSync(full);
      if (!path.isAbsolute(target)) continue;
      fs.unlinkSync(full);
      fs.symlinkSync(path.relative(dir, path.join(sysroot, target)), full);
    }
  }
}

function prepareSysroot(buildDir, name, target) {
  const sysroot = path.join(buildDir, `sysroot-${name}`);
  const stamp = path.join(sysroot, '.complete');
  if (fs.existsSync(stamp)) return sysroot;
  const aptDir = prepareApt(buildDir);
  const debs = path.join(buildDir, `debs-${name}`);
  fs.rmSync(sysroot, { recursive: true, force: true });
  fs.rmSync(debs, { recursive: true, force: true });
  fs.mkdirSync(debs, { recursive: true });
  aptGet(aptDir, ['download', ...target.packages], debs);
  for (const deb of fs.readdirSync(debs).filter((f) => f.endsWith('.deb'))) {
    run('dpkg', ['-x', path.join(debs, deb), sysroot]);
  }
  relativizeLinks(sysroot, sysroot);
  fs.writeFileSync(stamp, target.packages.join('\n') + '\n');
  return sysroot;
}

function nodeApiIncludeDir() {
  return require(require.resolve('node-api-headers', { paths: [root] })).include_dir;
}

function buildTarget(buildDir, name, target) {
  if (!onPath(target.compiler)) {
    throw new Error(`${target.compiler} is missing: apt-get install ${target.debianPackage}`);
  }
  const sysroot = target.packages.length > 0
    ? [`-DTV_SYSROOT=${prepareSysroot(buildDir, name, target)}`]
    : [];
  const cmakeDir = path.join(buildDir, name);
  run('cmake', [
    '-S', root, '-B', cmakeDir,
    '-DCMAKE_BUILD_TYPE=Release',
    `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, target.toolchain)}`,
    ...sysroot,
    `-DNODE_API_INCLUDE_DIR=${nodeApiIncludeDir()}`,
    '-DTV_BUILD_TESTS=OFF', '-DTV_BUILD_BENCH=OFF',
  ]);
  const jobs = process.env.CMAKE_BUILD_PARALLEL_LEVEL ||
    String(Math.max(1, Math.min(os.availableParallelism?.() ?? os.cpus().length, 16)));
  run('cmake', ['--build', cmakeDir, '--config', 'Release', '--target', 'tambervelle_native',
    '--parallel', jobs]);
  const outDir = path.join(root, 'prebuilds', name);
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  const out = path.join(outDir, target.binaryName);
  fs.copyFileSync(path.join(cmakeDir, 'tambervelle_native.node'), out);
  // Without SOURCE_DATE_EPOCH, strip writes the current time into a Windows binary's header:
  // zero, as the linker leaves it, keeps the bytes the same from one build to the next.
  run(target.strip, ['--strip-unneeded', out], { env: { ...process.env, SOURCE_DATE_EPOCH: '0' } });
  console.log(`${path.relative(root, out)}: ${target.check(out)}`);
}

function buildAll() {
  const buildDir = path.resolve(root, option('build-dir', 'build-prebuild'));
  const names = option('target', Object.keys(TARGETS).join(',')).split(',');
  fs.mkdirSync(buildDir, { recursive: true });
  for (const name of names) {
    const target = TARGETS[name];
    if (!target) throw new Error(`unknown prebuild target ${name}; known: ${Object.keys(TARGETS)}`);
    buildTarget(buildDir, name, target);
  }
}

// A missing tool or a binary above the floor is reported as one message; a failed command has
// already printed its own output.
try {
  buildAll();
} catch (error) {
  const printedItsOwn = error.status != null;
  console.error('tambervelle-native prebuild: ' +
    (printedItsOwn ? 'a step failed (its output is above)' : error.message));
  process.exitCode = 1;
}
