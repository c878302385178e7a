'use strict';
// What every benchmark script starts with: its command-line options and the add-on with the
// benchmark configuration installed.
const addon = require('../test/node/helpers/addon');
const { entry, config, workloads } = require('./workloads');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const hit = args.find((a) => a.startsWith(`--${name}=`));
  return hit ? hit.slice(name.length + 3) : fallback;
};
const flag = (name) => args.includes(`--${name}`);

if (!addon.configureNative(JSON.stringify(config))) throw new Error('configureNative refused the benchmark configuration');

module.exports = { addon, entry, config, workloads, option, flag };
