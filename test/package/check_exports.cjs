'use strict';
// What a user of the installed package sees, however it was loaded: the five functions, each
// answering one call as documented. `how` names the way of loading in a failure.
const assert = require('node:assert/strict');

const CONFIG = '{"sensitiveFields":["password"]}';
const ENTRY = ['info', 'signed in', 1700000000000, 'api'];
const METADATA = { user: 'ada', password: 'hunter2' };

module.exports = function checkExports(native, how) {
  assert.equal(native.ping(), 'pong', how);
  // The same text installs once and is confirmed on every later call.
  assert.equal(native.configureNative(CONFIG), true, how);
  const line = native.fastSerialize(...ENTRY, METADATA);
  assert.deepEqual(JSON.parse(line), {
    level: 'info',
    message: 'signed in',
    password: '[REDACTED]',
    service: 'api',
    timestamp: '2023-11-14T22:13:20+00:00',
    user: 'ada',
  }, how);
  assert.equal(native.fastSerializeFromJson(...ENTRY, JSON.stringify(METADATA)), line, how);
  const dual = native.fastSerializeFromJsonDual(...ENTRY, JSON.stringify(METADATA));
  assert.equal(dual.masked, line, how);
  assert.equal(JSON.parse(dual.raw).password, 'hunter2', how);
};
