'use strict';
// A failed allocation inside a call ends that call with a thrown Error whose code is
// "OutOfMemory", and the process goes on: the next call gives exactly what it gives when
// nothing fails. Runs against the test build of the add-on whose own allocations pass a
// countdown (failAllocationAfter; see test/node/native/allocation_failure_hook.h): each call
// below is made once with every one of its allocations failing in turn.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

// The add-on as shipped gives the expected answers; the test build, loaded beside it with
// state of its own, starts each sweep with nothing cached on this thread.
const shipped = require('./helpers/addon');

const buildDir = process.env.TV_ADDON_BUILD_DIR || path.join(__dirname, '..', '..', 'build');
const binary = path.resolve(buildDir, 'tambervelle_native_failing_allocations.node');
const built = fs.existsSync(binary);
const addon = built ? require(binary) : null;
const skip = built ? false : `${binary} is not built (node tools/build.js --tests builds it on Linux)`;

const CONFIG = JSON.stringify({
  sensitiveFields: ['password', 'Secret'],
  // The last one has too many states for a DFA built in advance: it is searched by DFAs built
  // as the text needs them.
  redactPatterns: ['tok_[a-z0-9]+', '\\b\\d{3}-\\d{4}\\b', '[ab]*a[ab]{12}c'],
  maskingRules: [
    { pattern: 'card', flags: 'i', spec: { unmaskEnd: 4 } },
    ['^mail$', '', { keepAfter: '@', unmaskStart: 1 }],
  ],
  maxDepth: 5,
  maxStringLength: 400,
});

function metadata() {
  const item = { id: 7, password: 'p', note: 'tok_abc123 and 555-1234', CARD: '4111111111111111' };
  const root = {
    user: { mail: 'someone@example.com', Secret: { deep: true } },
    items: Array.from({ length: 12 }, (_, i) => ({ ...item, id: i, long: 'x'.repeat(60) })),
    text: 'abcabc \u001b[31mred\u001b[0m',
    ab: Array.from({ length: 300 }, (_, i) => ((i * 7919) % 5 < 2 ? 'a' : 'b')).join('') + 'c',
    deep: { a: { b: { c: { d: { e: { f: 1 } } } } } },
    ['k'.repeat(200)]: 'long key',
  };
  root.self = root;
  return root;
}

// Makes the call with its n-th allocation failing for n = 0, 1, ... until a call gets through
// without reaching the armed one. Every failing call must throw OutOfMemory or give the normal
// answer, and the call after it, with nothing armed, must give the normal answer.
function sweepFailures(call, expected) {
  let failures = 0;
  for (let n = 0; ; n++) {
    addon.failAllocationAfter(n);
    let answer;
    let thrown;
    try {
      answer = call();
    } catch (error) {
      thrown = error;
    }
    const gotThrough = addon.failAllocationAfter(-1);
    if (thrown) {
      assert.ok(thrown instanceof Error, `allocation ${n}: ${thrown}`);
      assert.equal(thrown.code, 'OutOfMemory', `allocation ${n}: ${thrown.stack}`);
      failures++;
    } else {
      assert.deepEqual(answer, expected, `allocation ${n} failed`);
    }
    assert.deepEqual(call(), expected, `the call after allocation ${n} failed`);
    if (gotThrough) return failures;
  }
}

test.before(() => {
  assert.equal(shipped.configureNative(CONFIG), true);
});

test('a failed allocation while installing the configuration leaves it uninstalled', { skip }, () => {
  let attempts = 0;
  for (;; attempts++) {
    addon.failAllocationAfter(attempts);
    let installed;
    try {
      installed = addon.configureNative(CONFIG);
    } catch (error) {
      assert.equal(error.code, 'OutOfMemory');
      addon.failAllocationAfter(-1);
      // Nothing was kept: another text could still be installed.
      continue;
    }
    addon.failAllocationAfter(-1);
    assert.equal(installed, true);
    break;
  }
  assert.ok(attempts > 0, 'installing allocated nothing the countdown saw');
  assert.equal(addon.configureNative(CONFIG), true);
  assert.equal(addon.configureNative('{}'), false);
});

test('fastSerialize: every failed allocation throws OutOfMemory and the next call is whole', { skip }, () => {
  const value = metadata();
  const call = () => addon.fastSerialize('info', 'message', 1700000000000, 'svc', value);
  const expected = shipped.fastSerialize('info', 'message', 1700000000000, 'svc', value);
  assert.match(expected, /"password":"\[REDACTED\]"/);
  assert.ok(sweepFailures(call, expected) > 0);
});

test('fastSerializeFromJson: every failed allocation throws OutOfMemory and the next call is whole', { skip }, () => {
  const text = JSON.stringify(metadata(), (key, value) => (key === 'self' ? undefined : value));
  const call = () => addon.fastSerializeFromJson('info', 'message', 1700000000000, 'svc', text);
  const expected = shipped.fastSerializeFromJson('info', 'message', 1700000000000, 'svc', text);
  assert.match(expected, /"password":"\[REDACTED\]"/);
  assert.ok(sweepFailures(call, expected) > 0);
  const invalid = (serializer) => serializer.fastSerializeFromJson('info', 'm', 0, 's', '{"a":');
  sweepFailures(() => invalid(addon), invalid(shipped));
});

test('fastSerializeFromJsonDual: every failed allocation throws OutOfMemory and the next call is whole', { skip }, () => {
  const text = JSON.stringify(metadata(), (key, value) => (key === 'self' ? undefined : value));
  const call = () => addon.fastSerializeFromJsonDual('info', 'message', 1700000000000, 'svc', text);
  const expected = shipped.fastSerializeFromJsonDual('info', 'message', 1700000000000, 'svc', text);
  assert.notEqual(expected.masked, expected.raw);
  assert.ok(sweepFailures(call, expected) > 0);
});

test('a failed allocation while an argument is rejected still throws OutOfMemory', { skip }, () => {
  const call = () => {
    try {
      return addon.fastSerialize({ not: 'text' }, 'm', 0, 's');
    } catch (error) {
      return error.code;
    }
  };
  assert.equal(call(), 'StringExpected');
  let n = 0;
  for (; n < 1000; n++) {
    addon.failAllocationAfter(n);
    const code = call();
    const gotThrough = addon.failAllocationAfter(-1);
    assert.ok(code === 'StringExpected' || code === 'OutOfMemory', code);
    assert.equal(call(), 'StringExpected');
    if (gotThrough) break;
  }
  // Whether the rejection allocates at all depends on the standard library's short-string room
  // (libc++ keeps the message inline), so only the end of the sweep is required.
  assert.ok(n < 1000);
});
