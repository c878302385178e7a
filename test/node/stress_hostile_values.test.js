'use strict';
// Host values built to break a walker: proxies whose traps throw or lie, revoked proxies,
// getters that change the object while it is walked or call back into the add-on, a million
// levels of nesting under the largest depth limit, huge array lengths, a 100 MB string and
// 1 MB keys. Each gives its specified output or raises the host's own exception.
const test = require('node:test');
const assert = require('node:assert/strict');
const addon = require('./helpers/addon');
const { runInChild } = require('./helpers/run_in_child');

const CONFIG = JSON.stringify({
  sensitiveFields: ['password'],
  redactPatterns: ['tok_[a-z0-9]+'],
  maskingRules: [{ pattern: 'card', flags: 'i', spec: { unmaskEnd: 4, preserveLength: false } }],
  maxDepth: 4294967295,
  maxStringLength: 300,
});

test.before(() => {
  assert.equal(addon.configureNative(CONFIG), true);
});

const fixedKeys = new Set(['level', 'message', 'service', 'timestamp']);

function metadataOf(line) {
  const entry = JSON.parse(line);
  for (const key of fixedKeys) delete entry[key];
  return entry;
}

// The metadata as each serializer renders it: the host value itself, and (for values that
// have a JSON form) its JSON text through both JSON-metadata entry points.
function viaHost(value) {
  return metadataOf(addon.fastSerialize('info', 'm', 0, 's', { v: value })).v;
}

function viaJson(text) {
  const single = addon.fastSerializeFromJson('info', 'm', 0, 's', text);
  const dual = addon.fastSerializeFromJsonDual('info', 'm', 0, 's', text);
  assert.equal(dual.masked, single);
  return { single, raw: dual.raw };
}

const sentinel = new Error('sentinel');
const throwSentinel = () => {
  throw sentinel;
};

test('proxies whose traps throw, lie or break the proxy invariants', () => {
  const fake = (keys, valueOf) =>
    new Proxy({}, {
      ownKeys: () => keys,
      getOwnPropertyDescriptor: (target, key) =>
        ({ value: valueOf(key), enumerable: true, configurable: true }),
      get: (target, key) => valueOf(key),
    });
  let reads = 0;
  const counting = new Proxy({ n: 0 }, { get: () => { reads += 1; return reads; } });
  const converts = [
    ['keys that the target does not have', fake(['a', 'b'], (k) => `v:${String(k)}`),
      { a: 'v:a', b: 'v:b' }],
    ['only symbol keys', fake([Symbol('s')], () => 1), {}],
    ['a get trap that answers differently each time is read once', counting, { n: 1 }],
  ];
  for (const [label, value, expected] of converts) {
    assert.deepEqual(viaHost(value), expected, label);
  }

  const throws = [
    ['ownKeys with a non-string', fake([1, {}], () => 1), TypeError],
    ['ownKeys with a duplicate', fake(['a', 'a'], () => 1), TypeError],
    ['a throwing getOwnPropertyDescriptor',
      new Proxy({ a: 1 }, { getOwnPropertyDescriptor: throwSentinel }), sentinel],
    ['a get trap that throws a non-error', new Proxy({ a: 1 }, { get: () => { throw 42; } }), 42],
    // Every member is read before its key is classified, so a sensitive key does not help.
    ['a throwing get trap under a sensitive key',
      new Proxy({ password: 1 }, { get: throwSentinel }), sentinel],
  ];
  for (const [label, value, expected] of throws) {
    assert.throws(() => viaHost(value), (thrown) =>
      (typeof expected === 'function' ? thrown instanceof expected : thrown === expected), label);
  }

  // A proxy is not an array to the host's array test, so a proxied array may come out as an
  // object of its index names; either way its items survive.
  const proxiedArray = viaHost(new Proxy([1, 'two'], {}));
  assert.ok([JSON.stringify([1, 'two']), JSON.stringify({ 0: 1, 1: 'two' })]
    .includes(JSON.stringify(proxiedArray)), JSON.stringify(proxiedArray));
});

test('revoked proxies raise the host TypeError unless their key keeps them from being walked', () => {
  const { proxy, revoke } = Proxy.revocable({ a: 1 }, {});
  revoke();
  for (const value of [proxy, { nested: [proxy] }]) {
    assert.throws(() => viaHost(value), TypeError);
  }
  assert.deepEqual(viaHost({ password: proxy, creditCard: proxy }),
    { password: '[REDACTED]', creditCard: '[REDACTED]' });
  // The exception does not outlive its call.
  assert.deepEqual(viaHost({ a: 1 }), { a: 1 });
});

test('getters that change the object being walked', () => {
  const deleting = { get a() { delete this.b; this.c = 3; return 'x'; }, b: 1 };
  const selfLinking = { get a() { this.b = this; return 1; }, b: 2 };
  const growing = [0, 2, 3];
  Object.defineProperty(growing, 0, {
    enumerable: true,
    get() { for (let i = 0; i < 5000; i += 1) growing.push(i); return 'first'; },
  });
  const shrinking = [0, 2, 3];
  Object.defineProperty(shrinking, 0, {
    enumerable: true,
    get() { shrinking.length = 1; return 'first'; },
  });
  const arming = { get a() { Object.defineProperty(this, 'b', { get: throwSentinel }); return 1; },
    b: 2 };
  // The names and the length are taken before the members are read.
  assert.deepEqual(viaHost(deleting), { a: 'x', b: null });
  assert.deepEqual(viaHost(selfLinking), { a: 1, b: '[Circular]' });
  assert.deepEqual(viaHost(growing), ['first', 2, 3]);
  assert.deepEqual(viaHost(shrinking), ['first', null, null]);
  assert.throws(() => viaHost(arming), (thrown) => thrown === sentinel);
});

test('getters that call back into the add-on while it walks', () => {
  const reentrant = {
    get inner() {
      return addon.fastSerialize('debug', 'inner', 0, 's', { password: 'p', tok: 'tok_abc' });
    },
    get again() { return addon.configureNative(CONFIG); },
    get other() { return addon.configureNative('{}'); },
  };
  const out = viaHost(reentrant);
  const inner = JSON.parse(out.inner);
  assert.equal(inner.password, '[REDACTED]');
  assert.equal(inner.tok, '[REDACTED]');
  assert.equal(out.again, true);
  assert.equal(out.other, false);
});

test('limits keep unread what lies past them, even at huge lengths', () => {
  const sparse = new Array(4294967295);
  sparse[999] = 'last kept';
  Object.defineProperty(sparse, 2000, { get: throwSentinel });
  const items = viaHost(sparse);
  assert.equal(items.length, 1001);
  assert.equal(items[999], 'last kept');
  assert.equal(items[1000], '[4294966295 items omitted]');

  const many = {};
  for (let i = 0; i < 100000; i += 1) many[`k${i}`] = i;
  Object.defineProperty(many, 'late', { get: throwSentinel, enumerable: true });
  const members = viaHost(many);
  assert.equal(Object.keys(members).length, 501);
  assert.equal(members._truncated, '99501 keys omitted');
});

test('a million levels of nesting, a secret at the bottom', () => {
  const depth = 1_000_000;
  let value = { password: 'bottom-secret', tok: 'tok_abc' };
  for (let i = 0; i < depth; i += 1) value = i % 2 ? { n: value } : [value];
  const line = addon.fastSerialize('info', 'm', 0, 's', { v: value });
  assert.ok(!line.includes('bottom-secret'));
  assert.ok(line.includes('{"password":"[REDACTED]","tok":"[REDACTED]"}'));
  assert.equal(line.split('[').length - 1, depth / 2 + 2);

  // The JSON-metadata path refuses such nesting as invalid text, without a deep walk.
  const text = '['.repeat(depth) + ']'.repeat(depth);
  assert.equal(viaJson(text).single, '[TAMBERVELLE_NATIVE_ERROR]: invalid metadata json');
});

test('a 100 MB string is cut to maxStringLength, masked by a rule or redacted whole', () => {
  const big = `\u001b[1m${'a'.repeat(100 * 1024 * 1024)}`;
  const cut = `${'a'.repeat(297)}...`;
  assert.equal(viaHost(big), cut);
  const metadataText = JSON.stringify({ v: big, password: big, card: big });
  const { single, raw } = viaJson(metadataText);
  assert.deepEqual(metadataOf(single), { v: cut, password: '[REDACTED]', card: '********aaaa' });
  assert.deepEqual(metadataOf(raw), { v: cut, password: cut, card: cut });
  assert.deepEqual(viaHost({ password: big, card: big }),
    { password: '[REDACTED]', card: '********aaaa' });
});

test('keys of a megabyte are classified and written unchanged', () => {
  const mb = 1024 * 1024;
  const plain = 'k'.repeat(mb);
  const sensitive = `${'K'.repeat(mb)}PASSWORD`;
  const ruled = `${'x'.repeat(mb)}Card`;
  const sigmas = `${'\u03a3'.repeat(mb / 2)}`;
  const value = { [plain]: 'tok_abc', [sensitive]: 'secret', [ruled]: '12345678', [sigmas]: 's' };
  const expected = { [plain]: '[REDACTED]', [sensitive]: '[REDACTED]', [ruled]: '****5678',
    [sigmas]: 's' };
  assert.deepEqual(viaHost(value), expected);
  assert.deepEqual(metadataOf(viaJson(JSON.stringify(value)).single), expected);
});

test('a getter that makes a fresh object on every read stops at maxDepth', () => {
  const script = `
    const assert = require('node:assert/strict');
    assert.equal(addon.configureNative('{"maxDepth": 40}'), true);
    const endless = () => ({ get next() { return endless(); } });
    const line = addon.fastSerialize('info', 'm', 0, 's', endless());
    // The metadata object is at depth 0, so the value at depth 41 is the first one cut.
    assert.equal(line.split('"next"').length - 1, 41);
    assert.ok(line.includes('"next":"[MAX_DEPTH]"'));
    process.stdout.write('ok');
  `;
  const child = runInChild(script);
  assert.equal(child.stdout, 'ok', child.stderr);
});
