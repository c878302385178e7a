'use strict';
// Loads the installed package with require.
const checkExports = require('./check_exports.cjs');

checkExports(require('tambervelle-native'), 'require');
console.log('require: five functions');
