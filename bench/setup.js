'use strict';
// What every benchmark script starts with: its command-line options and the add-on with the
// benchmark configuration installed, or with --patterns=N (or all) the first N rules of the
// secret-scanner rule set and its request-log workloads.
const path = require('node:path');

const addon = require('../test/node/helpers/addon');
const { entry, config: benchConfig, workloads: benchWorkloads, secretEntries } = require('./workloads');
const { rules, patternConfig } = require('./secret_patterns');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const hit = args.find((a) => a.startsWith(`--${name}=`));
  return hit ? hit.slice(name.length + 3) : fallback;
};
const flag = (name) => args.includes(`--${name}`);

// A file of the build directory that the benchmarks load (TV_ADDON_BUILD_DIR, else build/).
const buildFile = (name) => path.resolve(__dirname, '..', process.env.TV_ADDON_BUILD_DIR || 'build', name);

const patterns = option('patterns');
const config = patterns === undefined ? benchConfig : patternConfig(patterns === 'all' ? rules.length : Number(patterns));
const workloads = patterns === undefined ? benchWorkloads : secretEntries;

if (!addon.configureNative(JSON.stringify(config))) throw new Error('configureNative refused the benchmark configuration');

module.exports = { addon, entry, config, workloads, option, flag, buildFile };
