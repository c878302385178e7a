'use strict';
// The exact JSON line fastSerialize returns for entries without metadata.
const test = require('node:test');
const assert = require('node:assert/strict');
const { fastSerialize, fastSerializeFromJson } = require('./helpers/addon');

const EPOCH_LINE =
  '{"level":"info","message":"m","service":"s","timestamp":"1970-01-01T00:00:00+00:00"}';

test('the complete line for timestamp 0 without metadata', () => {
  assert.equal(fastSerialize('info', 'm', 0, 's'), EPOCH_LINE);
  assert.equal(fastSerialize('info', 'm', 0, 's', undefined), EPOCH_LINE);
  assert.equal(fastSerialize('info', 'm', 0, 's', null), EPOCH_LINE);
});

test('the four reserved keys come out in byte order with their own texts', () => {
  const line = fastSerialize('error', 'disk full', 1700000000123, 'storage');
  assert.equal(
    line,
    '{"level":"error","message":"disk full","service":"storage",' +
      '"timestamp":"2023-11-14T22:13:20.123+00:00"}',
  );
  assert.deepEqual(Object.keys(JSON.parse(line)), ['level', 'message', 'service', 'timestamp']);
});

test('texts are escaped by the JSON table and otherwise copied byte for byte', () => {
  const cases = [
    ['quote, backslash, newline, 0x01', 'a"b\\c\nd\x01e', String.raw`"a\"b\\c\nd\u0001e"`],
    ['short escapes', '\b\t\f\r', String.raw`"\b\t\f\r"`],
    ['other control bytes', '\x00\x1b\x1f', String.raw`"\u0000\u001b\u001f"`],
    ['DEL and solidus unchanged', '\x7f/', '"\x7f/"'],
    ['non-ASCII unchanged', 'héllo 漢字 😀 \u2028\u2029', '"héllo 漢字 😀 \u2028\u2029"'],
  ];
  for (const [label, level, written] of cases) {
    const line = fastSerialize(level, 'm', 0, 's');
    assert.equal(line, `{"level":${written},"message":"m","service":"s",` +
      '"timestamp":"1970-01-01T00:00:00+00:00"}', label);
  }
});

test('message and service are read in full: embedded NUL kept, no length limit', () => {
  const message = 'before\0after';
  const service = 'ü€😀'.repeat(100_000);
  const entry = JSON.parse(fastSerialize('i', message, 0, service));
  assert.equal(entry.message, message);
  assert.equal(entry.service, service);
});

test('texts of every UTF-8 width around each size the reused read buffers grow through', () => {
  const huge = 'h'.repeat(1 << 21);
  for (const unit of ['a', 'é', '漢', '😀']) {
    // A text over 1 MB makes each buffer start again from its smallest size.
    fastSerialize('i', huge, 0, 's');
    fastSerializeFromJson('i', 'm', 0, 's', JSON.stringify({ huge }));
    const width = Buffer.byteLength(unit);
    for (let count = Math.floor(200 / width); count * width <= 1100; count += 1) {
      const text = unit.repeat(count);
      const entry = JSON.parse(fastSerialize('i', text, 0, 's'));
      assert.equal(entry.message, text, `message of ${count} × ${unit}`);
      const fromJson = JSON.parse(fastSerializeFromJson('i', 'm', 0, 's', `{"${text}":1}`));
      assert.ok(Object.hasOwn(fromJson, text), `metadata text holding ${count} × ${unit}`);
    }
  }
});

test('the timestamp reaches the entry as the double the caller passed', () => {
  const cases = [
    [-1, '"1969-12-31T23:59:59.999+00:00"'],
    [1.9, '"1970-01-01T00:00:00.001+00:00"'],
    [NaN, '"1970-01-01T00:00:00+00:00"'],
    [Infinity, '0'],
    [1e16, '1e+16'],
    [8210266876800000, '8210266876800000.0'],
  ];
  for (const [timestamp, written] of cases) {
    const line = fastSerialize('i', 'm', timestamp, 's');
    assert.ok(line.endsWith(`"timestamp":${written}}`), `${timestamp}: ${line}`);
  }
});
