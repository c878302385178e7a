'use strict';
// fastSerialize metadata with maxDepth 1 and an 8-byte string limit: where the depth limit
// cuts, what it leaves alone, and which strings the string treatment never touches.
const test = require('node:test');
const assert = require('node:assert/strict');
const { fastSerialize, configureNative } = require('./helpers/addon');

const CONFIG = JSON.stringify({
  maxDepth: 1,
  maxStringLength: 8,
  sensitiveFields: ['password'],
  maskingRules: [{ pattern: 'card', spec: { unmaskEnd: 4, maskChar: '#' } }],
});

test.before(() => {
  assert.equal(configureNative(CONFIG), true);
});

function metadataOf(metadata) {
  const { level, message, service, timestamp, ...rest } =
    JSON.parse(fastSerialize('info', 'm', 0, 's', metadata));
  return rest;
}

test('values at the depth limit are converted, values below it are markers', () => {
  const cases = [
    ['object in object', { a: { b: 1 } }, { a: { b: '[MAX_DEPTH]' } }],
    ['array in object', { a: [1, [2]] }, { a: ['[MAX_DEPTH]', '[MAX_DEPTH]'] }],
    ['primitives at the limit', { a: 1, b: 'short', c: null }, { a: 1, b: 'short', c: null }],
    ['error below the limit', { a: { e: new Error('boom') } }, { a: { e: '[MAX_DEPTH]' } }],
  ];
  for (const [label, value, expected] of cases) {
    assert.deepEqual(metadataOf(value), expected, label);
  }
});

test('an error at the depth limit is converted; its strings are treated', () => {
  assert.deepEqual(metadataOf({ e: new Error('boom') }),
    { e: { message: 'boom', name: 'Error', stack: 'Error...' } });
});

test('sensitive and rule keys below the depth limit keep their treatment', () => {
  assert.deepEqual(
    metadataOf({ a: { password: 'x', card: '4111222233334444', cardObject: { b: 1 } } }),
    { a: { password: '[REDACTED]', card: '############4444', cardObject: '[REDACTED]' } },
  );
});

test('ordinary strings are cut; rule values and markers are not', () => {
  const self = {};
  self.me = self;
  assert.deepEqual(
    metadataOf({ long: 'abcdefghijkl', card: 'abcdefghijkl1234', fn: () => 1, self }),
    { long: 'abcde...', card: '############1234', fn: '[Unsupported]', self: { me: '[MAX_DEPTH]' } },
  );
  assert.deepEqual(metadataOf(self), { me: '[Circular]' });
  const many = Object.fromEntries(Array.from({ length: 501 }, (_, i) => [`k${i}`, 1]));
  assert.equal(metadataOf(many)._truncated, '1 keys omitted');
  assert.deepEqual(metadataOf({ a: Array(1001) }).a.slice(-2), ['[MAX_DEPTH]', '[1 items omitted]']);
});

test('getters below the depth limit run, under sensitive keys too', () => {
  const sentinel = new Error('sentinel');
  const cases = [
    ['ordinary key', { a: { get b() { throw sentinel; } } }],
    ['sensitive key', { a: { get password() { throw sentinel; } } }],
    ['rule key', { a: { get card() { throw sentinel; } } }],
  ];
  for (const [label, value] of cases) {
    assert.throws(() => metadataOf(value), (error) => error === sentinel, label);
  }
});
