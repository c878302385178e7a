'use strict';
// Property: a configured secret never reaches a masked rendering. Random objects (from a fixed
// seed) carry secrets under sensitive keys and masking-rule keys, in every letter case, inside
// arrays and nested values, past the 500-member and 1000-item limits and past maxDepth, plus
// tokens that a redaction pattern covers inside ordinary strings. No serializer's masked text
// may contain any of them whole; the raw rendering shows that the secrets were reachable.
const test = require('node:test');
const assert = require('node:assert/strict');
const addon = require('./helpers/addon');

const MAX_DEPTH = 6;
const CONFIG = JSON.stringify({
  sensitiveFields: ['password', 'apiKey', 'TOKÉN'],
  redactPatterns: ['sk_live_[A-Za-z0-9]{16}'],
  maskingRules: [
    { pattern: '^card', flags: 'i', spec: { unmaskEnd: 4, preserveLength: false } },
    { pattern: 'ssn$', spec: { scope: 'digits', unmaskEnd: 2 } },
    { pattern: '^pin$', spec: { redact: true } },
    ['email', '', { keepAfter: '@', unmaskStart: 1 }],
  ],
  maxDepth: MAX_DEPTH,
  maxStringLength: 120,
});

const CASES = 4000;
const SENSITIVE_KEYS = ['password', 'PASSWORD', 'userPassword', 'x_password_y', 'apiKey', 'APIKEY',
  'myApiKeyHere', 'tokén', 'TOKÉN', 'Tokén_2'];
const RULE_KEYS = ['card', 'CardNumber', 'cardholder', 'ssn', 'user_ssn', 'pin', 'email',
  'backup_email'];
// Ordinary keys: no sensitive name inside, no rule pattern matching.
const ORDINARY_KEYS = ['alpha', 'beta', 'items', 'data', 'info', 'list', 'x', 'y', 'note', 'meta',
  'pinned', 'ssnx', 'mail'];

const { seededRandom: generator } = require('./helpers/seeded_random');

const ALNUM = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';

// Letters and at least four digits, no "@": neither digit masking nor the keepAfter marker can
// leave such a value whole.
function makeSecret(random) {
  let secret = 'S';
  for (let i = 0; i < 19; i += 1) secret += ALNUM[random.below(ALNUM.length)];
  for (let i = 0; i < 4; i += 1) secret += String(random.below(10));
  return secret;
}

function makeToken(random) {
  let token = 'sk_live_';
  for (let i = 0; i < 16; i += 1) token += ALNUM[random.below(ALNUM.length)];
  return token;
}

function scalar(random) {
  const roll = random.below(4);
  if (roll === 0) return `text ${random.below(1000)}`;
  if (roll === 1) return random.next() * 1000;
  return roll === 2 ? random.below(2) === 0 : null;
}

// A random tree; now and then an object or array just past its limit, holding scalars.
function filler(random, depth) {
  const roll = random.below(10);
  const nests = depth < MAX_DEPTH + 3;
  if (nests && roll < 3) {
    const object = {};
    if (random.below(40) === 0) {
      for (let i = 500 + random.below(20); i > 0; i -= 1) object[`k${i}`] = scalar(random);
    } else {
      for (let i = random.below(6); i > 0; i -= 1) {
        object[random.pick(ORDINARY_KEYS)] = filler(random, depth + 1);
      }
    }
    return object;
  }
  if (nests && roll < 5) {
    if (random.below(40) === 0) {
      return Array.from({ length: 1000 + random.below(10) }, () => scalar(random));
    }
    return Array.from({ length: random.below(5) }, () => filler(random, depth + 1));
  }
  return scalar(random);
}

// The value put under a sensitive or rule key: the secret itself or nested in it.
function wrap(random, secret) {
  switch (random.below(4)) {
    case 0: return { inner: secret };
    case 1: return [1, secret];
    default: return secret;
  }
}

// Walks a random path into the tree and leaves a secret there: as a member under a sensitive
// or rule key, as an object in an array, or as a token in an ordinary string.
function plant(random, root, secret, token) {
  let node = root;
  for (let step = random.below(MAX_DEPTH + 3); step > 0; step -= 1) {
    const children = Object.values(node).filter((child) => child && typeof child === 'object');
    if (children.length === 0) break;
    node = random.pick(children);
  }
  const key = random.below(2) === 0 ? random.pick(SENSITIVE_KEYS) : random.pick(RULE_KEYS);
  const roll = random.below(5);
  if (Array.isArray(node)) {
    const at = random.below(node.length + 1);
    node.splice(at, 0, roll === 0 ? `see ${token} here` : { [key]: wrap(random, secret) });
  } else if (roll === 0) {
    node[random.pick(ORDINARY_KEYS)] = `token ${token}`;
  } else {
    node[key] = wrap(random, secret);
  }
}

test('no secret survives masking, whatever its place', () => {
  assert.equal(addon.configureNative(CONFIG), true);
  const random = generator(20261231);
  let reachable = 0;
  for (let c = 0; c < CASES; c += 1) {
    const root = filler(random, 0);
    const metadata = root && typeof root === 'object' && !Array.isArray(root) ? root : { root };
    const secrets = [];
    for (let i = 1 + random.below(4); i > 0; i -= 1) {
      const secret = makeSecret(random);
      const token = makeToken(random);
      plant(random, metadata, secret, token);
      secrets.push(secret, token);
    }
    const json = JSON.stringify(metadata);
    const dual = addon.fastSerializeFromJsonDual('info', 'm', c, 'svc', json);
    const masked = {
      fastSerialize: addon.fastSerialize('info', 'm', c, 'svc', metadata),
      fastSerializeFromJson: addon.fastSerializeFromJson('info', 'm', c, 'svc', json),
      fastSerializeFromJsonDual: dual.masked,
    };
    for (const [name, text] of Object.entries(masked)) {
      JSON.parse(text);
      for (const secret of secrets) {
        assert.ok(!text.includes(secret), `case ${c}: ${name} shows ${secret}`);
      }
    }
    if (secrets.some((secret) => dual.raw.includes(secret))) reachable += 1;
  }
  // Most secrets lie within the limits, so the raw rendering (which does not mask) shows them.
  assert.ok(reachable > CASES / 2, `only ${reachable} of ${CASES} cases had a reachable secret`);
});
