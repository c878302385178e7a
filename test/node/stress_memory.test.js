'use strict';
// A million calls, across all three serializers and through every path that allocates (masking,
// redaction, escape removal, cutting, the limit markers, errors, circular objects, thrown
// getters, rejected arguments, invalid metadata text), must leave the resident set where the
// warm-up left it: anything the add-on keeps per call would show as growth.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const v8 = require('node:v8');
const vm = require('node:vm');
const addon = require('./helpers/addon');

v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

const CONFIG = JSON.stringify({
  sensitiveFields: ['password'],
  redactPatterns: ['tok_[a-z0-9]+', '\\d{4}-\\d{4}'],
  maskingRules: [{ pattern: 'card', flags: 'i', spec: { unmaskEnd: 4, preserveLength: false } }],
  maxDepth: 5,
  maxStringLength: 64,
});

const MB = 1024 * 1024;
const CALLS = 1_000_000;
// Under AddressSanitizer (tools/sanitize.sh sets ASAN_OPTIONS) freed memory waits in a
// quarantine of 256 MB before reuse; the warm-up must fill it, or its filling reads as growth,
// and the fewer bytes a call frees the more calls that takes.
const WARM_UP = process.env.ASAN_OPTIONS === undefined ? 100_000 : 400_000;
const BOUND = 20 * MB;

function residentAfterCollection() {
  collectGarbage();
  collectGarbage();
  return process.memoryUsage.rss();
}

const circular = { name: 'loop' };
circular.self = circular;
const error = new Error('boom');
const small = {
  user: 'bob',
  password: 'hunter2',
  creditCard: '4111 2222 3333 4444',
  note: '\u001b[31mtok_abc123 and 1234-5678, then a text long enough to be cut at 64 bytes',
  list: [1, true, null, { deep: { deeper: { deepest: { gone: 1 } } } }],
};
const smallJson = JSON.stringify(small);
const wide = {
  items: Array.from({ length: 1200 }, (_, i) => `item ${i}`),
  ...Object.fromEntries(Array.from({ length: 600 }, (_, i) => [`k${i}`, i])),
};
const wideJson = JSON.stringify(wide);
const thrower = { get bad() { throw new RangeError('getter'); } };

function expectThrow(call, matches) {
  try {
    call();
  } catch (thrown) {
    if (!matches(thrown)) throw thrown;
    return '';
  }
  throw new Error('expected a throw');
}

// The rarer paths, taken in turn on every fourth call; the wide payloads now and then.
const RARE = [
  (i) => addon.fastSerialize('info', 'm', i, 'svc', { circular, error }),
  (i) => addon.fastSerializeFromJson('info', 'm', i, 'svc', '{"a":[1,2,}'),
  (i) => expectThrow(() => addon.fastSerialize('info', 'm', i, 'svc', thrower),
    (thrown) => thrown instanceof RangeError),
  (i) => expectThrow(() => addon.fastSerialize('info', { not: 'text' }, i, 'svc', small),
    (thrown) => thrown.code === 'StringExpected'),
  (i) => expectThrow(() => addon.fastSerializeFromJsonDual('info', 'm', 'now', 'svc', '{}'),
    (thrown) => thrown.code === 'NumberExpected'),
];

function callOnce(i) {
  switch (i % 4) {
    case 0:
      return addon.fastSerialize('info', 'm', i, 'svc', small);
    case 1:
      return addon.fastSerializeFromJson('info', 'm', i, 'svc', smallJson);
    case 2:
      return addon.fastSerializeFromJsonDual('info', 'm', i, 'svc', smallJson).masked;
    default:
      if (i % 4000 === 3) return addon.fastSerialize('info', 'm', i, 'svc', wide);
      if (i % 4000 === 2003) return addon.fastSerializeFromJsonDual('info', 'm', i, 'svc', wideJson).raw;
      return RARE[(i >> 2) % RARE.length](i);
  }
}

// From Node 22 on, V8 enlarges its young generation while calls keep throwing through the
// add-on, for far longer than any warm-up, and keeps it. With the young generation pinned small
// the resident set can only grow by what is kept, so the measurement runs in a process started
// with that setting.
const PINNED_YOUNG_GENERATION = '--max-semi-space-size=1';

function measureInPinnedProcess() {
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT; // the child reports as a program of its own, not to this runner
  const child = spawnSync(process.execPath, [PINNED_YOUNG_GENERATION, __filename], {
    encoding: 'utf8',
    env,
  });
  assert.equal(child.status, 0, child.stdout + child.stderr);
}

function measureHere() {
  assert.equal(addon.configureNative(CONFIG), true);
  // The lines are checked once, so the loop measures working calls.
  const line = JSON.parse(callOnce(0));
  assert.equal(line.password, '[REDACTED]');
  assert.equal(line.creditCard, '********4444');

  let length = 0;
  for (let i = 0; i < WARM_UP; i += 1) length += callOnce(i).length;
  const before = residentAfterCollection();
  for (let i = 0; i < CALLS; i += 1) length += callOnce(i).length;
  const growth = residentAfterCollection() - before;
  assert.ok(length > 0);
  assert.ok(growth < BOUND, `resident set grew by ${(growth / MB).toFixed(1)} MB`);
}

test('resident memory stays flat over a million calls',
  process.execArgv.includes(PINNED_YOUNG_GENERATION) ? measureHere : measureInPinnedProcess);
