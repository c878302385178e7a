'use strict';
// Patterns that send backtracking engines into exponential time, configured as redaction
// patterns and as masking rules, run on megabyte texts and keys through every serializer.
// Matching is linear, so each call finishes far inside a generous bound, with the right result.
const test = require('node:test');
const assert = require('node:assert/strict');
const addon = require('./helpers/addon');
const { runInChild } = require('./helpers/run_in_child');

const PATTERNS = ['(a*)*b', '(a|aa)*c', '(x+x+)+y', '^(\\w+\\s?)*$'];
const CONFIG = JSON.stringify({
  redactPatterns: PATTERNS,
  maskingRules: PATTERNS.map((pattern) => [pattern, '', { redact: true }]),
  maxStringLength: 4 * 1024 * 1024,
});
const BOUND_MS = 10_000;
const MB = 1024 * 1024;

test.before(() => {
  assert.equal(addon.configureNative(CONFIG), true);
});

function timed(label, call) {
  const started = process.hrtime.bigint();
  const result = call();
  const elapsedMs = Number(process.hrtime.bigint() - started) / 1e6;
  assert.ok(elapsedMs < BOUND_MS, `${label} took ${elapsedMs.toFixed(0)} ms`);
  return result;
}

// Near misses, which a backtracking engine explores in exponential time and which stay
// unchanged, and full matches, which become "[REDACTED]". The keys and the short values around
// them end in "!" and avoid b, c and y, so that no pattern matches them.
const words = 'word '.repeat(MB / 5).trimEnd();
const MISSES = [`${'a'.repeat(MB)}!`, `${'x'.repeat(MB)}!`, `${words}!`];
const HITS = [`${'a'.repeat(MB)}b`, `${'a'.repeat(MB)}c`, `${'x'.repeat(MB)}y`, words];

function serializeEverywhere(label, metadata) {
  const json = JSON.stringify(metadata);
  return [
    timed(`${label} fastSerialize`, () => addon.fastSerialize('info', 'm', 0, 's', metadata)),
    timed(`${label} fastSerializeFromJson`,
      () => addon.fastSerializeFromJson('info', 'm', 0, 's', json)),
    timed(`${label} fastSerializeFromJsonDual`,
      () => addon.fastSerializeFromJsonDual('info', 'm', 0, 's', json).masked),
  ].map((line) => JSON.parse(line));
}

test('redaction patterns on megabyte values', () => {
  const metadata = { 'misses!': MISSES, 'hits!': HITS, 'ansi!': '\u001b[1;'.repeat(MB / 4) };
  for (const entry of serializeEverywhere('values', metadata)) {
    assert.ok(entry['misses!'].every((text, i) => text === MISSES[i]));
    assert.deepEqual(entry['hits!'], HITS.map(() => '[REDACTED]'));
    // Every ESC [ 1 is a complete sequence (1 is a final character); the ";" stay.
    assert.equal(entry['ansi!'], ';'.repeat(MB / 4));
  }
});

test('masking-rule patterns on megabyte keys', () => {
  const metadata = Object.fromEntries([
    ...MISSES.map((key) => [key, 'kept!']),
    ...HITS.map((key) => [key, 'hidden!']),
  ]);
  for (const entry of serializeEverywhere('keys', metadata)) {
    for (const key of MISSES) assert.equal(entry[key], 'kept!');
    for (const key of HITS) assert.equal(entry[key], '[REDACTED]');
  }
});

// Patterns that match at almost every position: the work per match must not depend on the
// length of the text after it. Run in a child process, which is stopped at the bound.
test('redaction patterns with a match at nearly every position', () => {
  const script = `
    const assert = require('node:assert/strict');
    const MB = 1024 * 1024;
    const config = { redactPatterns: ['[a-z]', '\\\\d{4}'], maxStringLength: 64 * MB };
    assert.equal(addon.configureNative(JSON.stringify(config)), true);
    const metadata = JSON.stringify({ letters: 'q'.repeat(MB), digits: '1234 '.repeat(200000) });
    const entry = JSON.parse(addon.fastSerializeFromJson('info', 'm', 0, 's', metadata));
    process.stdout.write(JSON.stringify([entry.letters.length, entry.digits.length]));
  `;
  const child = runInChild(script, { timeoutMs: BOUND_MS });
  assert.equal(child.signal, null, `stopped after ${BOUND_MS} ms`);
  const expected = ['[REDACTED]'.length * MB, '[REDACTED] '.length * 200000];
  assert.equal(child.stdout, JSON.stringify(expected), child.stderr);
});
