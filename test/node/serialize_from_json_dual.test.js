'use strict';
// fastSerializeFromJsonDual through the add-on: one metadata text, a masked and a raw line.
const test = require('node:test');
const assert = require('node:assert/strict');
const { configureNative, fastSerializeFromJson, fastSerializeFromJsonDual } =
  require('./helpers/addon');

const INVALID = '[TAMBERVELLE_NATIVE_ERROR]: invalid metadata json';
const FIXED = { level: 'info', message: 'm', service: 's', timestamp: '1970-01-01T00:00:00+00:00' };

const dual = (metadataText) => fastSerializeFromJsonDual('info', 'm', 0, 's', metadataText);
const parsed = (metadataText) => {
  const { masked, raw } = dual(metadataText);
  return { masked: JSON.parse(masked), raw: JSON.parse(raw) };
};

test('configuration for this file', () => {
  assert.equal(configureNative(JSON.stringify({
    sensitiveFields: ['password'],
    redactPatterns: ['secret'],
    maskingRules: [{ pattern: '^card', spec: { unmaskStart: 1, maskChar: '*', preserveLength: false } }],
    maxStringLength: 12,
  })), true);
});

test('the result lists masked before raw, both strings', () => {
  const result = dual('{}');
  assert.deepEqual(Object.keys(result), ['masked', 'raw']);
  assert.equal(typeof result.masked, 'string');
  assert.equal(typeof result.raw, 'string');
});

test('raw keeps what sensitive names, redaction patterns and rules hide', () => {
  const metadata = {
    password: 'x',
    user: 'bob',
    note: 'a secret',
    card: 'ABCDEFGHIJKLMNOP',
    nested: { password: { pin: 1234 } },
    colour: '\u001b[32mgreen\u001b[0m',
  };
  assert.deepEqual(parsed(JSON.stringify(metadata)), {
    masked: { ...FIXED, password: '[REDACTED]', user: 'bob', note: 'a [REDACTED]',
      card: 'A********', nested: { password: '[REDACTED]' }, colour: 'green' },
    raw: { ...FIXED, password: 'x', user: 'bob', note: 'a secret',
      card: 'ABCDEFGHI...', nested: { password: { pin: 1234 } }, colour: 'green' },
  });
});

test('the masked rendering is the single call\'s line', () => {
  const text = JSON.stringify({ password: 'x', list: [1, 'two', { card: 7 }] });
  assert.equal(dual(text).masked, fastSerializeFromJson('info', 'm', 0, 's', text));
});

test('invalid metadata gives the error text in both renderings', () => {
  for (const text of ['NULL', '[1,]', '{"a":}']) {
    assert.deepEqual({ ...dual(text) }, { masked: INVALID, raw: INVALID }, text);
  }
});

test('empty metadata gives two identical four-key lines', () => {
  for (const text of ['', '  ', 'null']) {
    assert.deepEqual({ ...dual(text) }, { masked: JSON.stringify(FIXED), raw: JSON.stringify(FIXED) });
  }
});
