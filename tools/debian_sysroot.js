#!/usr/bin/env node
// A folder of Debian packages unpacked side by side (a sysroot), fetched with apt-get from the
// machine's own mirror without touching its apt setup: its own source list, package lists and
// cache, and no view of what the machine has installed (which would pick its newer versions).
// The prebuilt glibc binaries link against one of an older release; the musl checks run a
// foreign architecture's musl from one.
//   node tools/debian_sysroot.js DIR SUITE ARCH PACKAGE...   prints DIR/sysroot
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

function run(cmd, cmdArgs, cwd) {
  // Its output goes to stderr, so that a caller's stdout holds only the answer.
  execFileSync(cmd, cmdArgs, { cwd, stdio: ['ignore', 2, 2] });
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
  throw new Error('no Debian mirror found in /etc/apt: this needs Debian packages');
}

// The machine's own release, e.g. bookworm.
function machineSuite() {
  const release = fs.readFileSync('/etc/os-release', 'utf8');
  const codename = release.match(/^VERSION_CODENAME=(\S+)/m);
  if (!codename) throw new Error('no VERSION_CODENAME in /etc/os-release');
  return codename[1];
}

function aptGet(aptDir, architecture, aptArgs, cwd) {
  const options = [
    `-o`, `Dir::Etc::SourceList=${path.join(aptDir, 'sources.list')}`,
    `-o`, `Dir::Etc::SourceParts=/dev/null`,
    `-o`, `Dir::State::Lists=${path.join(aptDir, 'lists')}`,
    `-o`, `Dir::State::status=/dev/null`,
    `-o`, `Dir::Cache=${path.join(aptDir, 'cache')}`,
    `-o`, `APT::Architectures::=${architecture}`,
    `-o`, `APT::Sandbox::User=root`,
    '-qq',
  ];
  run('apt-get', [...options, ...aptArgs], cwd);
}

// One package list per suite and architecture, fetched once.
function prepareApt(dir, suite, architecture) {
  const aptDir = path.join(dir, `apt-${suite}-${architecture}`);
  if (fs.existsSync(path.join(aptDir, 'updated'))) return aptDir;
  fs.mkdirSync(path.join(aptDir, 'lists', 'partial'), { recursive: true });
  fs.mkdirSync(path.join(aptDir, 'cache', 'archives', 'partial'), { recursive: true });
  fs.writeFileSync(path.join(aptDir, 'sources.list'),
    `deb [arch=${architecture}] ${debianMirror()} ${suite} main\n`);
  aptGet(aptDir, architecture, ['update']);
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

// DIR/sysroot holding `packages` of `suite` for `architecture` (Debian's name: amd64, arm64),
// made once; `packages` may name other architectures' cross packages, which are "all".
function debianSysroot(dir, suite, architecture, packages) {
  const sysroot = path.join(dir, 'sysroot');
  const stamp = path.join(sysroot, '.complete');
  const wanted = `${suite} ${architecture}\n${packages.join('\n')}\n`;
  if (fs.existsSync(stamp) && fs.readFileSync(stamp, 'utf8') === wanted) return sysroot;
  const aptDir = prepareApt(path.dirname(dir), suite, architecture);
  const debs = path.join(dir, 'debs');
  fs.rmSync(sysroot, { recursive: true, force: true });
  fs.rmSync(debs, { recursive: true, force: true });
  fs.mkdirSync(debs, { recursive: true });
  aptGet(aptDir, architecture, ['download', ...packages], debs);
  for (const deb of fs.readdirSync(debs).filter((f) => f.endsWith('.deb'))) {
    run('dpkg', ['-x', path.join(debs, deb), sysroot]);
  }
  relativizeLinks(sysroot, sysroot);
  fs.writeFileSync(stamp, wanted);
  return sysroot;
}

module.exports = { debianSysroot, machineSuite };

if (require.main === module) {
  const [dir, suite, architecture, ...packages] = process.argv.slice(2);
  if (!dir || !suite || !architecture || packages.length === 0) {
    process.stderr.write('usage: debian_sysroot.js DIR SUITE ARCH PACKAGE...\n');
    process.exit(2);
  }
  console.log(debianSysroot(path.resolve(dir), suite === 'machine' ? machineSuite() : suite,
    architecture, packages));
}
