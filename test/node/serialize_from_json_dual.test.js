'use strict';
// fastSerializeFromJsonDual through the add-on: one metadata text, a masked and a raw line.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { Worker } = require('node:worker_threads');
const { configureNative, fastSerializeFromJson, fastSerializeFromJsonDual } =
  require('./helpers/addon');

const INVALID = '[TAMBERVELLE_NATIVE_ERROR]: invalid metadata json';
const FIXED = { level: 'info', message: 'm', service: 's', timestamp: '1970-01-01T00:00:00+00:00' };

const dual = (metadataText) => fastSerializeFromJsonDual('info', 'm', 0, 's', metadataText);
const parsed = (metadataText) => {
  const { masked, raw } = dual(metadataText);
  return { masked: JSON.parse(masked), raw: JSON.parse(raw) };
};

before(() => {
  assert.equal(configureNative(JSON.stringify({
    sensitiveFields: ['password'],
    redactPatterns: ['secret'],
    maskingRules: [{ pattern: '^card', spec: { unmaskStart: 1, maskChar: '*', preserveLength: false } }],
    maxStringLength: 12,
  })), true);
});

// A plain object of this thread's realm whose own properties are exactly masked, then raw:
// enumerable, writable, configurable data properties holding strings.
function resultShape(result) {
  return {
    plain: Object.getPrototypeOf(result) === Object.prototype && Object.isExtensible(result),
    names: Reflect.ownKeys(result),
    keys: Object.keys(result),
    descriptors: Object.values(Object.getOwnPropertyDescriptors(result)).map(
      ({ value, ...flags }) => ({ type: typeof value, ...flags })),
  };
}
const EXPECTED_SHAPE = {
  plain: true,
  names: ['masked', 'raw'],
  keys: ['masked', 'raw'],
  descriptors: Array(2).fill({ type: 'string', writable: true, enumerable: true, configurable: true }),
};

test('the result is a plain object of masked, then raw', () => {
  for (const text of ['{}', '{"password":"x"}', 'NULL']) {
    const result = dual(text);
    assert.deepEqual(resultShape(result), EXPECTED_SHAPE, text);
    // Each call makes a new object: changing one leaves the next alone.
    result.masked = 'changed';
    result.extra = 1;
    assert.deepEqual(resultShape(dual(text)), EXPECTED_SHAPE, text);
  }
});

test('worker threads get plain objects of their own realm, before and after others end', async () => {
  const script = `
    const { parentPort, workerData } = require('node:worker_threads');
    const addon = require(workerData.addonHelper);
    const resultShape = ${resultShape.toString()};
    const result = addon.fastSerializeFromJsonDual('info', 'm', 0, 's', '{"password":"x","n":1}');
    parentPort.postMessage({ shape: resultShape(result), masked: result.masked, raw: result.raw });
  `;
  const addonHelper = require('node:path').join(__dirname, 'helpers', 'addon.js');
  const run = () => new Promise((resolve, reject) => {
    const worker = new Worker(script, { eval: true, workerData: { addonHelper } });
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  const expected = dual('{"password":"x","n":1}');
  for (const batch of [3, 2]) {
    const answers = await Promise.all(Array.from({ length: batch }, run));
    for (const answer of answers) {
      assert.deepEqual(answer, { shape: EXPECTED_SHAPE, masked: expected.masked, raw: expected.raw });
    }
  }
  assert.deepEqual(resultShape(dual('{}')), EXPECTED_SHAPE);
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
