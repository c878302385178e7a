'use strict';
// For metadata that JSON can carry, fastSerialize(value) and
// fastSerializeFromJson(JSON.stringify(value)) give the same entry once both lines are parsed.
// The generated values stay clear of the documented differences: objects below 500 members
// and arrays below 1000 items (so no limit marker), no -0 and no lone surrogates; integer
// kinds differ only in their text (42 against 42.0), which parsing evens out.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { configureNative, fastSerialize, fastSerializeFromJson, fastSerializeFromJsonDual } =
  require('./helpers/addon');

const { seededRandom: generator } = require('./helpers/seeded_random');

const KEYS = ['id', 'name', 'password', 'Password', 'userToken', 'card', 'CardNo', 'note', 'a', 'b',
  'level', 'metadata', 'message_', 'zeta', 'ünï', '漢字', 'k"q', 'tab\tkey', ''];
const PIECES = ['a', 'Zoë', '漢', '😀', ' ', '"', '\\', '\n', '\t', '\u0001', '\u007f', '\u2028',
  '1234', 'secret', '\u001b[31m', '\u001b[0m', '\u009b[1m', 'x'.repeat(9)];

function randomString(rng) {
  let text = '';
  for (let i = rng.below(5); i >= 0; i--) text += rng.pick(PIECES);
  return text;
}

function randomNumber(rng) {
  switch (rng.below(4)) {
    case 0: return rng.below(2_000_001) - 1_000_000;
    case 1: return (rng.below(2_000_001) - 1_000_000) / 100;
    case 2: return (rng.below(1 << 20) + 1) / 1024;
    default: return rng.pick([2 ** 53, 1e21, 1.5e-7, -3.25e300, 12345678.9]);
  }
}

function randomValue(rng, depth) {
  const kind = depth >= 6 ? rng.below(4) : rng.below(7);
  switch (kind) {
    case 0: return null;
    case 1: return rng.next() < 0.5;
    case 2: return randomNumber(rng);
    case 3: return randomString(rng);
    case 4: case 5: {
      const object = {};
      for (let i = rng.below(6); i > 0; i--) object[rng.pick(KEYS)] = randomValue(rng, depth + 1);
      return object;
    }
    default: return Array.from({ length: rng.below(6) }, () => randomValue(rng, depth + 1));
  }
}

before(() => {
  assert.equal(configureNative(JSON.stringify({
    sensitiveFields: ['password', 'token'],
    redactPatterns: ['\\d{4}', 'secret'],
    maskingRules: [{ pattern: '^card', flags: 'i', spec: { unmaskEnd: 2, maskChar: '#' } }],
    maxDepth: 4,
    maxStringLength: 12,
  })), true);
});

test('both paths agree on random JSON-compatible metadata', () => {
  const rng = generator(0x7a3b1c);
  for (let round = 0; round < 400; round++) {
    const metadata = rng.below(10) === 0 ? randomValue(rng, 5) : randomValue(rng, 0);
    const text = JSON.stringify(metadata);
    const fromHost = fastSerialize('info', 'm', 1700000000123, 's', metadata);
    const fromJson = fastSerializeFromJson('info', 'm', 1700000000123, 's', text);
    assert.deepEqual(JSON.parse(fromJson), JSON.parse(fromHost), `round ${round}: ${text}`);
    const { masked } = fastSerializeFromJsonDual('info', 'm', 1700000000123, 's', text);
    assert.equal(masked, fromJson, `round ${round}: dual`);
  }
});
