'use strict';
// fastSerialize metadata before any configuration is installed: the all-zero default
// (maxDepth 0, maxStringLength 0, sanitize off) is in force.
const test = require('node:test');
const assert = require('node:assert/strict');
const { fastSerialize } = require('./helpers/addon');

function entry(metadata) {
  return JSON.parse(fastSerialize('info', 'm', 0, 's', metadata));
}

test('every member of the metadata is one level too deep', () => {
  const { level, message, service, timestamp, ...metadata } = entry({
    a: { b: 1 }, c: 2, d: [1], e: 'text', f: null, g: new Error('e'), h: () => 1,
  });
  assert.deepEqual(metadata, {
    a: '[MAX_DEPTH]', c: '[MAX_DEPTH]', d: '[MAX_DEPTH]', e: '[MAX_DEPTH]', f: '[MAX_DEPTH]',
    g: '[MAX_DEPTH]', h: '[MAX_DEPTH]',
  });
  assert.deepEqual(entry([1, [2]]).metadata, ['[MAX_DEPTH]', '[MAX_DEPTH]']);
});

test('a top-level value is still converted; strings are cut to nothing but "..."', () => {
  assert.equal(entry(42).metadata, 42);
  assert.equal(entry(true).metadata, true);
  assert.equal(entry('some text').metadata, '...');
  assert.equal(entry('').metadata, '');
  // Escape removal comes before the cut, so only escapes leave the empty text.
  assert.equal(entry('\x1b[31m\x1b[0m').metadata, '');
  assert.equal(entry(Symbol('s')).metadata, '[Unsupported]');
  assert.equal(entry(10n).metadata, undefined);
});

test('members past the depth limit are still read', () => {
  const sentinel = new Error('sentinel');
  assert.throws(
    () => fastSerialize('info', 'm', 0, 's', { get a() { throw sentinel; } }),
    (error) => error === sentinel,
  );
  const names = Object.keys(entry({ 'a\0': 1, b: 2 }));
  assert.deepEqual(names, ['level', 'message', 'service', 'timestamp']);
});
