'use strict';
// The add-on under test: the package itself, or the binary in another build directory when
// TV_ADDON_BUILD_DIR is set (for working in a build directory of one's own).
const path = require('node:path');

const buildDir = process.env.TV_ADDON_BUILD_DIR;
module.exports = buildDir
  ? require(path.resolve(buildDir, 'tambervelle_native.node'))
  : require('../../..');
