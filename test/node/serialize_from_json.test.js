'use strict';
// fastSerializeFromJson through the add-on: metadata text in, the entry line (or the fixed
// error text) out.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { configureNative, fastSerializeFromJson } = require('./helpers/addon');
const { runInChild } = require('./helpers/run_in_child');

const INVALID = '[TAMBERVELLE_NATIVE_ERROR]: invalid metadata json';
const FIXED = { level: 'info', message: 'm', service: 's', timestamp: '1970-01-01T00:00:00+00:00' };

const line = (metadataText) => fastSerializeFromJson('info', 'm', 0, 's', metadataText);
const entry = (metadataText) => JSON.parse(line(metadataText));

before(() => {
  const installed = configureNative(
    JSON.stringify({
      sensitiveFields: ['password'],
      redactPatterns: ['\\d{3}-\\d{4}'],
      maskingRules: [{ pattern: 'card', flags: 'i', spec: { unmaskEnd: 4, maskChar: '#' } }],
      maxDepth: 3,
      maxStringLength: 40,
    }),
  );
  assert.equal(installed, true);
});

test('before any configuration the all-zero default is in force', () => {
  // A process of its own, since this one installs a configuration.
  const child = runInChild(`
    const line = (text) => addon.fastSerializeFromJson('info', 'm', 0, 's', text);
    process.stdout.write(JSON.stringify([line('{"a":{"b":1},"c":"x"}'), line('"text"')]));`);
  assert.equal(child.status, 0, child.stderr);
  const [members, text] = JSON.parse(child.stdout).map((entryLine) => JSON.parse(entryLine));
  // maxDepth 0 cuts every member, maxStringLength 0 leaves "..." of every string.
  assert.deepEqual(members, { ...FIXED, a: '[MAX_DEPTH]', c: '[MAX_DEPTH]' });
  assert.deepEqual(text, { ...FIXED, metadata: '...' });
});

test('invalid metadata text gives the error text in place of the entry', () => {
  const texts = ['NULL', '{"a":1,}', '{} // c', "{'a':1}", '1 2', '\ufeff{}', '"\\ud800"', '1e400',
    '['.repeat(128) + ']'.repeat(128)];
  for (const text of texts) assert.equal(line(text), INVALID, text);
});

test('blank or null metadata text gives only the four entry keys', () => {
  const exact = JSON.stringify(FIXED);
  for (const text of ['', ' \n\t', '\u00a0\u3000', 'null', '\u2028 null \u00a0']) {
    assert.equal(line(text), exact, JSON.stringify(text));
  }
});

test('members are masked by their keys and strings are treated on their way through', () => {
  const metadata = {
    user: { name: 'Zoë 漢字 😀', password: 'hunter2', phone: 'call 555-1234' },
    Card: '4111 2222 3333 4444',
    log: '\u001b[31mred\u001b[0m',
    deep: { a: { b: { c: 1 } } },
    long: 'x'.repeat(50),
  };
  assert.deepEqual(entry(JSON.stringify(metadata)), {
    ...FIXED,
    user: { name: 'Zoë 漢字 😀', password: '[REDACTED]', phone: 'call [REDACTED]' },
    Card: '###############4444',
    log: 'red',
    deep: { a: { b: { c: '[MAX_DEPTH]' } } },
    long: `${'x'.repeat(37)}...`,
  });
});

test('numbers keep the kind their literal gives', () => {
  const text = line('{"big":12345678901234567890,"min":-9223372036854775808,"n":42,' +
    '"over":18446744073709551616,"f":1.0,"negZero":-0,"tiny":1e-400}');
  for (const member of ['"big":12345678901234567890', '"min":-9223372036854775808', '"n":42',
    '"over":1.8446744073709552e+19', '"f":1.0', '"negZero":-0.0', '"tiny":0.0']) {
    assert.ok(text.includes(member), `${member} in ${text}`);
  }
});

test('the entry keys win over metadata members of the same name', () => {
  assert.deepEqual(entry('{"level":"x","message":"y","metadata":1}'), { ...FIXED, metadata: 1 });
});

test('metadata text reads the same after ASCII text and after text beyond ASCII', () => {
  // A text read just after an ASCII one goes through the host's UTF-8 form, one read after a
  // text with other characters through its UTF-16 form: both give the same entry, lone
  // surrogates included (as U+FFFD, which the host writes for them).
  const long = 'x'.repeat(300);
  const cases = [
    ['{"a":"Größe é"}', { a: 'Größe é' }],
    ['{"a":"😀 €"}', { a: '😀 €' }],
    [`{"a":"${long.slice(0, 37)}ä"}`, { a: `${long.slice(0, 37)}ä` }],
    ['{"a":"x\uD800y","b":"\uDC00","c":"\uD83D"}', { a: 'x\uFFFDy', b: '\uFFFD', c: '\uFFFD' }],
    ['{"\u00e9\uD83D\uDE00":1}', { 'é😀': 1 }],
    [`{"a":"${'ü'.repeat(200)}"}`, { a: `${'ü'.repeat(18)}...` }], // the cut counts bytes
  ];
  for (const [text, expected] of cases) {
    line('{"ascii":1}');
    const afterAscii = line(text);
    line('{"b":"ö"}');
    const afterOther = line(text);
    assert.equal(afterOther, afterAscii, text);
    assert.deepEqual(entry(text), { ...FIXED, ...expected }, text);
    // And an ASCII text after it, read either way.
    assert.deepEqual(entry(`{"z":"${long}"}`), { ...FIXED, z: `${long.slice(0, 37)}...` });
  }
});
