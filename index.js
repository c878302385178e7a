'use strict';
// Loads the add-on: a build from source in build/ when there is one (a contributor's clone, or
// an install that compiled), else the prebuilt binary for this platform that node-gyp-build
// picks from prebuilds/. The five functions are assigned one by one, in the add-on's creation
// order, so that Node sees them as named exports of this module for ESM imports.
const { loadAddon } = require('./lib/load_addon');

const addon = loadAddon(__dirname);

exports.ping = addon.ping;
exports.fastSerialize = addon.fastSerialize;
exports.configureNative = addon.configureNative;
exports.fastSerializeFromJson = addon.fastSerializeFromJson;
exports.fastSerializeFromJsonDual = addon.fastSerializeFromJsonDual;
