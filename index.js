'use strict';
// Loads the compiled add-on and hands back its exports object unchanged.
const path = require('node:path');

const binary = path.join(__dirname, 'build', 'tambervelle_native.node');
let addon;
try {
  addon = require(binary);
} catch (error) {
  if (error && error.code === 'MODULE_NOT_FOUND') {
    throw new Error(
      `tambervelle-native: the compiled add-on is missing (${binary}). ` +
        'Run `npm install` in the package folder to build it.',
      { cause: error },
    );
  }
  throw error;
}
module.exports = addon;
