'use strict';
// Every converted member of a plain object is read before its key is classified; only the
// treatment of the value depends on the class. So a getter under a sensitive key runs, and
// an exception it throws reaches the caller like one thrown under any other key.
const test = require('node:test');
const assert = require('node:assert/strict');
const { runInChild } = require('./helpers/run_in_child');

test('a getter under a sensitive key is read, and its exception reaches the caller', () => {
  const child = runInChild(`
    addon.configureNative(JSON.stringify({ sensitiveFields: ['password'] }));
    let reads = 0;
    const line = addon.fastSerialize('info', 'm', 0, 's', { get password() { reads += 1; return 'x'; } });
    const sentinel = new Error('sentinel');
    let caught = null;
    try {
      addon.fastSerialize('info', 'm', 0, 's', { a: 1, get password() { throw sentinel; } });
    } catch (error) {
      caught = error;
    }
    console.log(JSON.stringify({ reads, password: JSON.parse(line).password, sameError: caught === sentinel }));
  `);
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), { reads: 1, password: '[REDACTED]', sameError: true });
});
