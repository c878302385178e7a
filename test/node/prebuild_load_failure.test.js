'use strict';
// A prebuilt binary that the system's loader refuses (a damaged download, a build for another
// libc): loading the package, and its install script, say in one paragraph which file failed,
// the loader's reason, and how to build from source instead. Played by a copy of the package
// whose prebuilt binary for this platform is not a shared library.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const source = process.env.TV_ADDON_PACKAGE
  ? path.resolve(process.env.TV_ADDON_PACKAGE)
  : path.resolve(__dirname, '../..');
let packageDir;
let binary;

before(() => {
  packageDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tv-damaged-prebuild-'));
  for (const entry of ['package.json', 'index.js', 'lib', 'tools/install.js']) {
    fs.cpSync(path.join(source, entry), path.join(packageDir, entry), { recursive: true });
  }
  const gypBuild = path.dirname(require.resolve('node-gyp-build/package.json', { paths: [source] }));
  fs.cpSync(gypBuild, path.join(packageDir, 'node_modules', 'node-gyp-build'), { recursive: true });
  // No libc tag: node-gyp-build picks the file on every platform.
  binary = path.join(packageDir, 'prebuilds', `${process.platform}-${process.arch}`, 'node.napi.node');
  fs.mkdirSync(path.dirname(binary), { recursive: true });
  fs.writeFileSync(binary, 'this is no shared library\n'.repeat(200));
});

after(() => fs.rmSync(packageDir, { recursive: true, force: true }));

// The paragraph's parts: the file, the loader's reason, what to do.
function assertExplains(text) {
  assert.doesNotMatch(text.trim(), /\n/, 'one paragraph');
  assert.ok(text.includes(`the prebuilt binary ${binary} does not load on this platform`), text);
  const reason = /does not load on this platform \([^)]*\): (.+?)(?:\.|, so) /.exec(text)?.[1];
  assert.ok(reason && reason.length > 0 && !reason.includes(binary), `a reason in: ${text}`);
  assert.ok(text.includes('npm rebuild tambervelle-native'), text);
}

test('loading the package names the damaged binary, the reason and the rebuild', () => {
  let error;
  try {
    require(packageDir);
  } catch (thrown) {
    error = thrown;
  }
  assert.ok(error instanceof Error, 'the package loaded with a damaged binary');
  assertExplains(error.message);
  assert.ok(error.message.includes('npm rebuild tambervelle-native --build-from-source'),
    error.message);
  // The reason is the loader's own words (the file named by its name alone), and its whole
  // error stays reachable as the cause.
  assert.ok(error.cause instanceof Error, 'the loader error is kept as the cause');
  const reason = /does not load on this platform \([^)]*\): (.+?)\. A build from source/
    .exec(error.message)[1];
  for (const word of reason.split(' ').filter((w) => !w.includes(path.basename(binary)))) {
    assert.ok(error.cause.message.includes(word), `${error.message}\n<- ${error.cause.message}`);
  }
});

test('the install script says the same and fails without build tools', () => {
  const install = spawnSync(process.execPath, [path.join(packageDir, 'tools', 'install.js')], {
    cwd: packageDir,
    env: { ...process.env, PATH: path.join(packageDir, 'no-tools'), npm_config_build_from_source: '' },
    encoding: 'utf8',
  });
  assert.equal(install.status, 1, install.stderr);
  assertExplains(install.stderr);
  assert.match(install.stderr, /so the add-on has to be built from source, and cmake/);
});
