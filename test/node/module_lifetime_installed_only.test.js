'use strict';
// The configuration installed by a worker that did nothing else outlives that worker.
const test = require('node:test');
const { checkConfigurationOutlivesWorker } = require('./helpers/module_lifetime.js');

test('a configuration installed by an exited worker stays installed', () =>
  checkConfigurationOutlivesWorker({ firstSerializes: false }));
