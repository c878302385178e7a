'use strict';
// Redaction patterns with repeated parts that can match the empty text, and with large counted
// repetitions, through configureNative and fastSerialize. The configuration is fixed once per
// process, so each pattern runs in a child process of its own.
const test = require('node:test');
const assert = require('node:assert/strict');
const { runInChild } = require('./helpers/run_in_child');

function redactedInChild(pattern, text) {
  const child = runInChild(`
    const installed = addon.configureNative(JSON.stringify({
      sanitize: true, maxStringLength: 100000, redactPatterns: [${JSON.stringify(pattern)}],
    }));
    const line = installed && addon.fastSerialize('info', 'm', 0, 's', { v: ${JSON.stringify(text)} });
    console.log(JSON.stringify({ installed, v: line && JSON.parse(line).v }));
  `);
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

const R = '[REDACTED]';

test('an iteration that matches empty ends the loop, and large counts compile', () => {
  const cases = [
    // The empty branch is preferred, so each match is empty: b is never taken by the loop.
    ['(?:|b)*', 'bb', `${R}b${R}b${R}`],
    ['(?:^|b)*', 'bb', `${R}b${R}`],
    ['(?m)(?:^|b)*', 'bb\nbb', `${R}b${R}\n${R}b${R}`],
    ['^.{1,2500}', 'x'.repeat(2600), R + 'x'.repeat(100)],
    ['a{1,20000}', 'a'.repeat(20001), R + R],
    ['(?i)[a-z\u00e4]{2,3000}', `${'\u00c4'.repeat(3001)} q`, `${R}\u00c4 q`],
  ];
  for (const [pattern, text, redacted] of cases) {
    assert.deepEqual(redactedInChild(pattern, text), { installed: true, v: redacted }, pattern);
  }
});

test('a pattern whose program exceeds the size limit is still refused', () => {
  assert.deepEqual(redactedInChild('(?:a{1000}){1000}', 'a'), { installed: false, v: false });
});
