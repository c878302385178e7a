'use strict';
// The add-on under test: this package, the binary in another build directory when
// TV_ADDON_BUILD_DIR is set (for working in a build directory of one's own), or an installed
// copy of the package when TV_ADDON_PACKAGE names its folder (for testing what users install).
const path = require('node:path');

const buildDir = process.env.TV_ADDON_BUILD_DIR;
const packageDir = process.env.TV_ADDON_PACKAGE;
module.exports = buildDir
  ? require(path.resolve(buildDir, 'tambervelle_native.node'))
  : require(packageDir ? path.resolve(packageDir) : '../../..');
