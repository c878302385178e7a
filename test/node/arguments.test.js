'use strict';
// Arguments that cannot be read are thrown as Errors whose `code` names the failed
// conversion and whose message describes the rejected value.
const test = require('node:test');
const assert = require('node:assert/strict');
const addon = require('./helpers/addon');

const { fastSerialize, fastSerializeFromJson, fastSerializeFromJsonDual, configureNative } = addon;

function thrown(fn) {
  try {
    fn();
  } catch (error) {
    return error;
  }
  assert.fail('expected a throw');
}

function assertCallError(fn, code, messagePart, label = messagePart) {
  const error = thrown(fn);
  assert.ok(error instanceof Error, `${label}: an Error instance`);
  assert.equal(error.code, code, `${label}: ${error.message}`);
  assert.ok(
    error.message.includes(messagePart),
    `${label}: ${JSON.stringify(error.message)} should include ${JSON.stringify(messagePart)}`,
  );
  return error;
}

test('rejected text arguments are described by type and value', () => {
  const cases = [
    ['number', 42, '`Number 42 `'],
    ['fractional number', -1.5, '`Number -1.5 `'],
    ['boolean', true, '`Boolean true `'],
    ['undefined', undefined, '`Undefined`'],
    ['null', null, '`Null`'],
    ['object', { a: [1, 'x'] }, '`Object {"a":[1,"x"]}`'],
    ['array', [1, 2], '`Object [1,2]`'],
    ['date', new Date(0), '`Object "1970-01-01T00:00:00.000Z"`'],
    ['named function', function parseLine() {}, '`function parseLine(..) `'],
    ['anonymous function', (() => () => {})(), '`function anonymous(..) `'],
    ['symbol', Symbol('s'), '`Symbol`'],
    ['bigint', 10n, '`Unknown`'],
  ];
  for (const [label, value, description] of cases) {
    assertCallError(() => fastSerialize(value, 'm', 0, 's'), 'StringExpected', description, label);
  }
});

test('a rejected timestamp names its type only', () => {
  const cases = [
    ['text', '1700000000000', 'String'],
    ['date', new Date(0), 'Object'],
    ['missing', undefined, 'Undefined'],
    ['bigint', 1n, 'Unknown'],
  ];
  for (const [label, value, type] of cases) {
    const error = assertCallError(
      () => fastSerialize('i', 'm', value, 's'),
      'NumberExpected',
      type,
      label,
    );
    assert.ok(!error.message.includes('1700000000000'), `${label}: no value text`);
  }
});

test('an object whose JSON text cannot be made rethrows what JSON.stringify raised', () => {
  const cyclic = { name: 'loop' };
  cyclic.self = cyclic;
  const expected = thrown(() => JSON.stringify(cyclic));
  const error = thrown(() => fastSerialize(cyclic, 'm', 0, 's'));
  assert.ok(error instanceof TypeError);
  assert.equal(error.message, expected.message);
  assert.equal(error.code, undefined);
});

test('JSON.stringify throwing: an error object is thrown as is, another value as its text', (t) => {
  const original = JSON.stringify;
  t.after(() => {
    JSON.stringify = original;
  });
  const own = new RangeError('own failure');
  JSON.stringify = () => {
    throw own;
  };
  assert.equal(thrown(() => fastSerialize({}, 'm', 0, 's')), own);
  JSON.stringify = () => {
    throw 'plain text thrown';
  };
  const error = thrown(() => fastSerialize({}, 'm', 0, 's'));
  assert.ok(error instanceof Error);
  assert.equal(error.code, 'GenericFailure');
  assert.equal(error.message, 'plain text thrown');
});

test('an object whose JSON text is undefined gives StringExpected with no message', () => {
  const error = thrown(() => fastSerialize({ toJSON: () => undefined }, 'm', 0, 's'));
  assert.equal(error.code, 'StringExpected');
  assert.equal(error.message, '');
});

test('missing arguments read as undefined, slot by slot', () => {
  assertCallError(() => fastSerialize(), 'StringExpected', '`Undefined`');
  assertCallError(() => fastSerialize('i'), 'StringExpected', '`Undefined`');
  assertCallError(() => fastSerialize('i', 'm'), 'NumberExpected', 'Undefined');
  assertCallError(() => fastSerialize('i', 'm', 0), 'StringExpected', '`Undefined`');
  assert.match(fastSerialize('i', 'm', 0, 's'), /^\{"level":"i"/);
  assertCallError(() => configureNative(), 'StringExpected', '`Undefined`');
});

test('only the first bad slot is reported', () => {
  assertCallError(() => fastSerialize(1, true, 'x', 2), 'StringExpected', '`Number 1 `');
  assertCallError(() => fastSerialize('i', true, 'x', 2), 'StringExpected', '`Boolean true `');
  assertCallError(() => fastSerialize('i', 'm', 'x', 2), 'NumberExpected', 'String');
  assertCallError(() => fastSerialize('i', 'm', 0, 2), 'StringExpected', '`Number 2 `');
  // A cyclic value in a later slot is never described, so JSON.stringify never runs on it.
  const cyclic = {};
  cyclic.self = cyclic;
  assertCallError(() => fastSerialize(7, 'm', 0, cyclic), 'StringExpected', '`Number 7 `');
});

test('the JSON paths read the metadata slot as text', () => {
  for (const fn of [fastSerializeFromJson, fastSerializeFromJsonDual]) {
    assertCallError(() => fn('i', 'm', 0, 's', { a: 1 }), 'StringExpected', '`Object {"a":1}`');
    assertCallError(() => fn('i', 'm', 0, 's'), 'StringExpected', '`Undefined`');
    assertCallError(() => fn(3, 'm', 0, 's', {}), 'StringExpected', '`Number 3 `');
    assertCallError(() => fn('i', 'm', '0', 's', {}), 'NumberExpected', 'String');
  }
});

test('configureNative with an object names the object by its JSON text', () => {
  const config = { sensitiveFields: ['password'], maxDepth: 3 };
  assertCallError(
    () => configureNative(config),
    'StringExpected',
    `\`Object ${JSON.stringify(config)}\``,
  );
});

test('arguments beyond the slot count are ignored', () => {
  const line = fastSerialize('i', 'm', 0, 's');
  assert.equal(fastSerialize('i', 'm', 0, 's', undefined, 'extra', Symbol('x')), line);
  // A bad value beyond the read slots is never examined.
  assertCallError(() => fastSerializeFromJson('i', 'm', 0, 's', 5, {}), 'StringExpected', 'Number 5');
  assert.equal(fastSerializeFromJson('i', 'm', 0, 's', 'null', Symbol('x')), line);
  assert.deepEqual(fastSerializeFromJsonDual('i', 'm', 0, 's', 'null', 1n), { masked: line, raw: line });
  // Content that cannot be read answers false and installs nothing, so this process stays
  // unconfigured; the object after it is never looked at.
  assert.equal(configureNative('not json', { sensitiveFields: 'wrong kind' }), false);
});
