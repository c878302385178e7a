'use strict';
// Runs a seeded batch of log entries through all five functions and writes every result to a
// file, one record per line, so that two builds of the add-on (another architecture under
// emulation, another platform) can be compared byte for byte with `cmp`. The same seed gives the
// same entries on every platform; the output goes to a file because some emulated hosts cannot
// write to a pipe.
//
//   node test/cross/seeded_batch.js OUT_FILE [--seed=N] [--count=N] [--addon=PATH]
//                                   [--expect-binary=SUFFIX]
//
// PATH is a .node file or a package folder (default: this package). With --expect-binary, the
// package's loader must pick a binary whose path ends in SUFFIX (such as
// linux-arm/node.napi.armv7.glibc.node): the check that each host runs the build meant for it.
const fs = require('node:fs');
const path = require('node:path');
const { seededRandom } = require('../node/helpers/seeded_random');

const CONFIG = {
  sensitiveFields: ['password', 'token', 'Secret'],
  redactPatterns: ['\\d{3}-\\d{2}-\\d{4}', 'sk_live_[A-Za-z0-9]{8}', '(?i)bearer [a-z0-9.]+'],
  maskingRules: [
    { pattern: '^card', flags: 'i', spec: { unmaskEnd: 4, maskChar: '#' } },
    { pattern: 'phone$', spec: { scope: 'digits', unmaskStart: 2, unmaskEnd: 2 } },
    { pattern: 'email', flags: 'i', spec: { unmaskStart: 1, keepAfter: '@', preserveLength: false } },
    { pattern: '^iban', spec: { redact: true } },
    { pattern: 'ref', spec: { unmaskStart: 3, maskChar: '<*>' } },
  ],
  maxDepth: 5,
  maxStringLength: 48,
  sanitize: true,
};

const KEYS = ['id', 'user', 'password', 'PASSWORD_hash', 'apiToken', 'cardNumber', 'CARD', 'phone',
  'homePhone', 'email', 'ibanCode', 'orderRef', 'note', 'level', 'message', 'service', 'timestamp',
  'metadata', 'a', 'zz', 'ünïcödé', '漢字', 'emoji😀', 'quote"key', 'tab\tkey', 'esc\u001bkey', ''];
const PIECES = ['a', 'Zoë', 'naïve', '漢字', '😀', '\ud83d', '\ude00', ' ', '"', '\\', '/', '\n',
  '\r', '\t', '\u0000', '\u0001', '\u001f', '\u007f', '\u0085', '\u00a0', '\u2028', '\u2029',
  '\ufeff', '123-45-6789', '4111 1111 1111 1111', '+1 (555) 010-9999', 'ada@example.org',
  'sk_live_AbCdEf12', 'Bearer abc.DEF.123', 'secret', '\u001b[31m', '\u001b[0m',
  '\u001b]0;title\u0007', '\u009b1m', '\u001b', 'x'.repeat(20), 'y'.repeat(7)];
const LEVELS = ['info', 'warn', 'error', 'debug', 'trace', 'fatal', 'Ünïcode', 'lvl"q', ''];
const SERVICES = ['api', 'billing', 'auth-service', 'svc\u001b[1m', 'サービス', ''];

function randomString(rng) {
  let text = '';
  for (let i = rng.below(6); i >= 0; i--) text += rng.pick(PIECES);
  // Now and then a long text: cut at the configured length, and long enough that the escape
  // scan runs over whole words rather than only the edges.
  if (rng.below(8) === 0) text = 'p'.repeat(rng.below(40)) + text + 'q'.repeat(rng.below(80));
  return text;
}

function randomNumber(rng) {
  switch (rng.below(6)) {
    case 0: return rng.below(2_000_001) - 1_000_000;
    case 1: return (rng.below(2_000_001) - 1_000_000) / 1000;
    // From the text "1e<k>": `10 ** k` is inexact for some negative k in older V8 releases,
    // which would make the same binary give different batches on different engines.
    case 2: return rng.next() * Number(`1e${rng.below(40) - 20}`);
    case 3: return rng.pick([0, -0, 2 ** 53, -(2 ** 63), 1e21, 5e-324, 1.7976931348623157e308]);
    case 4: return rng.pick([NaN, Infinity, -Infinity]);
    default: return rng.next();
  }
}

// Host values: everything fastSerialize accepts, JSON-shaped or not.
function randomValue(rng, depth) {
  const kind = depth >= 7 ? rng.below(5) : rng.below(10);
  switch (kind) {
    case 0: return null;
    case 1: return rng.next() < 0.5;
    case 2: return randomNumber(rng);
    case 3: case 4: return randomString(rng);
    case 5: case 6: {
      const object = {};
      for (let i = rng.below(6); i > 0; i--) object[rng.pick(KEYS)] = randomValue(rng, depth + 1);
      return object;
    }
    case 7: return Array.from({ length: rng.below(5) }, () => randomValue(rng, depth + 1));
    case 8: return rng.pick([undefined, new Date(rng.below(2 ** 31) * 1000), [undefined, null]]);
    default: return rng.below(4) === 0 ? wideValue(rng) : [[[[[[['deep']]]]]]];
  }
}

// Past the item and key limits.
function wideValue(rng) {
  if (rng.next() < 0.5) return Array.from({ length: 990 + rng.below(30) }, (_, i) => i);
  const object = {};
  for (let i = 490 + rng.below(30); i > 0; i--) object[`k${i}`] = i;
  return object;
}

function randomMetadata(rng) {
  switch (rng.below(10)) {
    case 0: return rng.pick([undefined, null, 'plain text', 42, [1, 'two']]);
    default: {
      const object = {};
      for (let i = rng.below(8); i > 0; i--) object[rng.pick(KEYS)] = randomValue(rng, 1);
      return object;
    }
  }
}

// JSON text for the FromJson functions: mostly the metadata's own text, sometimes hand-made
// number spellings, duplicate keys or broken text.
function metadataJson(rng, metadata) {
  switch (rng.below(12)) {
    case 0: return rng.pick(['', '{', '{"a":}', '[1,]', '{"a":1}x', 'nul', '"\\ud800"', '{"a":"\u0001"}']);
    case 1: return `{"n":${rng.pick(['1e400', '-0', '0.1e-400', '123456789012345678901234567890',
      '1.00000000000000011102230246251565404236316680908203125'])},"n":2}`;
    default: return JSON.stringify(metadata === undefined ? null : metadata) ?? 'null';
  }
}

function loadAddon(target, expectedBinary) {
  const resolved = path.resolve(target || path.join(__dirname, '../..'));
  if (expectedBinary) {
    const picked = require(path.join(resolved, 'lib', 'load_addon.js')).findBinary(resolved);
    if (!picked || !path.normalize(picked).endsWith(path.normalize(expectedBinary))) {
      throw new Error(`the loader picks ${picked}, not ${expectedBinary}`);
    }
  }
  return require(resolved);
}

// An argument error becomes its code, so a record holds the same text wherever it was thrown.
function attempt(call) {
  try {
    return call();
  } catch (error) {
    return { thrown: error && error.code ? error.code : String(error) };
  }
}

function main(argv) {
  const outFile = argv.find((a) => !a.startsWith('--'));
  const option = (name, fallback) => {
    const hit = argv.find((a) => a.startsWith(`--${name}=`));
    return hit ? hit.slice(name.length + 3) : fallback;
  };
  if (!outFile) {
    process.stderr.write('usage: seeded_batch.js OUT_FILE [--seed=N] [--count=N] [--addon=PATH] ' +
      '[--expect-binary=SUFFIX]\n');
    return 2;
  }
  const seed = Number(option('seed', '20261231'));
  const count = Number(option('count', '400'));
  const addon = loadAddon(option('addon', ''), option('expect-binary', ''));
  const rng = seededRandom(seed);
  const records = [
    JSON.stringify({ exports: Object.keys(addon), ping: addon.ping() }),
    JSON.stringify({ configured: addon.configureNative(JSON.stringify(CONFIG)) }),
  ];
  for (let i = 0; i < count; i++) {
    const level = rng.pick(LEVELS);
    const message = randomString(rng);
    const timestamp = rng.below(4) === 0 ? randomNumber(rng) : 1_700_000_000_000 + rng.below(1e9);
    const service = rng.pick(SERVICES);
    const metadata = randomMetadata(rng);
    const json = metadataJson(rng, metadata);
    const args = [level, message, timestamp, service];
    // One entry in twenty has an argument of the wrong type.
    if (rng.below(20) === 0) args[rng.below(4)] = rng.pick([undefined, 7, 'text', {}]);
    records.push(JSON.stringify({
      i,
      single: attempt(() => addon.fastSerialize(...args, metadata)),
      fromJson: attempt(() => addon.fastSerializeFromJson(...args, json)),
      dual: attempt(() => addon.fastSerializeFromJsonDual(...args, json)),
    }));
  }
  records.push(JSON.stringify({ reconfigured: addon.configureNative('{}') }));
  fs.writeFileSync(outFile, records.join('\n') + '\n');
  return 0;
}

process.exitCode = main(process.argv.slice(2));
