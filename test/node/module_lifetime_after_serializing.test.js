'use strict';
// The configuration installed by a worker that also serialized outlives that worker.
const test = require('node:test');
const { checkConfigurationOutlivesWorker } = require('./helpers/module_lifetime.js');

test('a configuration installed by an exited worker that serialized stays installed', () =>
  checkConfigurationOutlivesWorker({ firstSerializes: true }));
