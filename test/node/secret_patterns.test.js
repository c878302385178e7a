'use strict';
// The benchmark's secret-scanner rule set (bench/secret_patterns.js) keeps two forms of every
// rule: the pattern the add-on compiles and a JavaScript RegExp that the benchmark's JavaScript
// pipeline runs. They must redact alike, or the benchmark compares unequal work. With every rule
// installed, the add-on must equal the JavaScript rules applied one after another, on each
// rule's sample, on near misses made from it, and on log lines with no secret. Each sample is
// redacted first by its own rule, so every rule's add-on form meets a text it must match.
const test = require('node:test');
const assert = require('node:assert/strict');
const addon = require('./helpers/addon');
const { rules, patternConfig } = require('../../bench/secret_patterns');

const globalForms = rules.map((r) => new RegExp(r.js.source, `${r.js.flags}g`));
const redactInJs = (text, count = rules.length) =>
  globalForms.slice(0, count).reduce((out, regex) => out.replace(regex, '[REDACTED]'), text);

// The add-on's treatment of each text, as the value of a member of the metadata.
function redactInAddon(texts) {
  const out = [];
  for (let i = 0; i < texts.length; i += 500) {
    const chunk = texts.slice(i, i + 500);
    const line = addon.fastSerializeFromJson('info', 'm', 0, 's', JSON.stringify({ texts: chunk }));
    out.push(...JSON.parse(line).texts);
  }
  return out;
}

// Texts one edit away from a sample: a character dropped or replaced in the middle, the head
// alone, the sample in the other letter case, and with its dots as carriage returns (which a
// pattern's "." takes and JavaScript's does not).
function nearMisses(sample) {
  const at = [Math.floor(sample.length / 3), Math.floor(sample.length / 2), Math.floor((2 * sample.length) / 3)];
  return [
    ...at.map((p) => sample.slice(0, p) + sample.slice(p + 1)),
    ...at.map((p) => `${sample.slice(0, p)}!${sample.slice(p + 1)}`),
    sample.slice(0, 28),
    sample.toUpperCase(),
    sample.toLowerCase(),
    sample.replaceAll('.', '\r'),
  ];
}

const PLAIN_LINES = [
  'GET /api/v1/users/12345/orders?limit=20 status=200 took 15ms',
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36',
  'token refresh scheduled in 300 seconds for session 7f3a-19',
  'password policy: at least 12 characters',
  'key rotation finished: 3 keys, 0 errors',
];

test.before(() => {
  assert.equal(addon.configureNative(JSON.stringify(patternConfig())), true);
});

test('every sample is redacted first by its own rule', () => {
  for (const [index, { id, sample }] of rules.entries()) {
    assert.equal(redactInJs(sample, index), sample, `a rule before ${id} redacts its sample`);
    assert.notEqual(redactInJs(sample, index + 1), sample, `${id} does not redact its sample`);
  }
});

test('both forms redact alike on samples, near misses and plain lines', () => {
  // A rule's near misses go in one text, a line each: a search costs the add-on most where it
  // starts on a new string.
  const texts = [...rules.flatMap((r) => [r.sample, nearMisses(r.sample).join('\n')]), ...PLAIN_LINES];
  const fromAddon = redactInAddon(texts);
  for (const [i, text] of texts.entries()) {
    assert.equal(fromAddon[i], redactInJs(text), `text ${JSON.stringify(text)}`);
  }
  for (const line of PLAIN_LINES) assert.equal(redactInJs(line), line);
});
