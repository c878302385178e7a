'use strict';
// fastSerialize metadata as host values: every host type, the item and member limits,
// circular versus shared objects, error objects, key classes, and nesting far deeper than the
// native stack. The process installs one configuration with the deepest possible depth limit.
const test = require('node:test');
const assert = require('node:assert/strict');
const { fastSerialize, configureNative } = require('./helpers/addon');
const { seededRandom } = require('./helpers/seeded_random');

const CONFIG = JSON.stringify({
  maxDepth: 4294967295,
  maxStringLength: 1000000,
  sanitize: true,
  sensitiveFields: ['password', 'Stack'],
  redactPatterns: ['tok_[a-z0-9]+'],
  maskingRules: [{ pattern: 'card', flags: 'i', spec: { unmaskEnd: 4, maskChar: '#' } }],
});

test.before(() => {
  assert.equal(configureNative(CONFIG), true);
});

const RESERVED = ['level', 'message', 'service', 'timestamp'];

function line(metadata) {
  return fastSerialize('info', 'm', 0, 's', metadata);
}

// The converted form of `value` one level down, as JSON.parse reads it back; undefined when
// the whole metadata was dropped.
function converted(value) {
  return JSON.parse(line({ v: value })).v;
}

function assertMetadataDropped(metadata, label) {
  assert.deepEqual(Object.keys(JSON.parse(line(metadata))), RESERVED, label);
}

test('host types', () => {
  const cases = [
    ['undefined', undefined, null],
    ['null', null, null],
    ['true', true, true],
    ['false', false, false],
    ['fraction', 1.5, 1.5],
    ['NaN', NaN, null],
    ['Infinity', Infinity, null],
    ['-Infinity', -Infinity, null],
    ['string', 'héllo 漢字 😀', 'héllo 漢字 😀'],
    ['empty string', '', ''],
    ['NUL inside a string value', 'a\0b', 'a\0b'],
    ['lone surrogate', 'x\uD800y', 'x\uFFFDy'],
    ['escape sequences removed', '\x1b[31mred\x1b[0m', 'red'],
    ['redaction pattern', 'id tok_abc9 end', 'id [REDACTED] end'],
    ['symbol', Symbol('s'), '[Unsupported]'],
    ['function', () => 1, '[Unsupported]'],
    ['class', class A {}, '[Unsupported]'],
    ['bigint', 10n, null],
    ['boxed string', new String('ab'), { 0: 'a', 1: 'b' }],
    ['boxed number', new Number(3), {}],
    ['array of mixed items', [undefined, () => 1, Symbol('s'), 10n, 'x'],
      [null, '[Unsupported]', '[Unsupported]', null, 'x']],
  ];
  for (const [label, value, expected] of cases) {
    assert.deepEqual(converted(value), expected, label);
  }
});

test('every number is written in the floating form, negative zero included', () => {
  assert.match(line({ a: 42, b: -0, c: 1e21 }), /^\{"a":42\.0,"b":-0\.0,"c":1e\+21,"level"/);
  assert.match(line(7), /"metadata":7\.0,/);
});

test('the metadata value itself: objects merge, anything else goes under "metadata"', () => {
  assert.equal(
    line({ b: 1, a: 'x' }),
    '{"a":"x","b":1.0,"level":"info","message":"m","service":"s",' +
      '"timestamp":"1970-01-01T00:00:00+00:00"}',
  );
  assert.equal(JSON.parse(line('\x1b[1mtext')).metadata, 'text');
  assert.deepEqual(JSON.parse(line([1, 'two'])).metadata, [1, 'two']);
  assert.equal(JSON.parse(line(() => 1)).metadata, '[Unsupported]');
});

test('strings of every UTF-8 width around the size of the reused read buffer', () => {
  for (const unit of ['a', 'é', '漢', '😀']) {
    for (let count = 50; count <= 300; count += 1) {
      const text = unit.repeat(count);
      assert.equal(converted(text), text, `${count} × ${unit}`);
    }
  }
  const long = 'é'.repeat(400000) + 'end';
  const key = long.slice(0, 1000);
  assert.ok(converted({ [key]: long })[key] === long, 'an 800 kB value under a 2 kB key');
});

test('keys come out in ascending byte order whatever the host order', () => {
  const value = { b: 1, a: 2, B: 3, é: 4, 10: 5, 9: 6, _: 7 };
  const text = line({ v: value });
  assert.ok(text.includes('{"10":5.0,"9":6.0,"B":3.0,"_":7.0,"a":2.0,"b":1.0,"é":4.0}'), text);
});

test('key order is decided past the first eight bytes, for objects of any width', () => {
  const { below } = seededRandom(8);
  const byBytes = (a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b));
  const wide = new Set();
  while (wide.size < 300) {
    wide.add('k' + Array.from({ length: 1 + below(12) }, () => 'ab\u00e9z'[below(4)]).join(''));
  }
  const cases = [
    ['keys equal in their first eight bytes', ['abcdefghZ', 'abcdefgh', 'abcdefgha', 'abcdefgh\u00e9', 'abcdefghi']],
    ['keys that are prefixes of each other', ['abcdefgh', 'abcdefg', 'abcdefghij', 'a', 'abcdefgz', 'ab']],
    ['bytes above 0x7f', ['z\u00e9', 'zz', 'z\u{1F600}', '\u043a\u043b\u044e\u0447', 'Zebra', '\u00e9t\u00e9']],
    ['long shared prefixes', ['requestHeaderNames', 'requestHeaderMode', 'requestHeaderName', 'requestHeader']],
    ['more keys than the inline sort room', [...wide]],
  ];
  for (const [label, keys] of cases) {
    const value = Object.fromEntries(keys.map((key, i) => [key, i]));
    const written = Object.keys(JSON.parse(line({ v: value })).v);
    assert.deepEqual(written, [...keys].sort(byBytes), label);
  }
});

test('arrays keep their first 1000 items and count the rest', () => {
  const items = Array.from({ length: 1001 }, (_, i) => i);
  const out = converted(items);
  assert.equal(out.length, 1001);
  assert.deepEqual(out.slice(0, 1000), items.slice(0, 1000));
  assert.equal(out[1000], '[1 items omitted]');

  assert.deepEqual(converted(items.slice(0, 1000)), items.slice(0, 1000));
  assert.deepEqual(converted([]), []);
  assert.deepEqual(converted([1, , 3]), [1, null, 3]); // eslint-disable-line no-sparse-arrays

  const huge = converted(new Array(4294967295));
  assert.equal(huge.length, 1001);
  assert.ok(huge.slice(0, 1000).every((item) => item === null));
  assert.equal(huge[1000], '[4294966295 items omitted]');
});

test('objects keep their first 500 names in host order and count the rest', () => {
  const names = (count) => Array.from({ length: count }, (_, i) => `k${i}`);
  const build = (keys) => Object.fromEntries(keys.map((k) => [k, k]));

  const out = converted(build(names(501)));
  assert.equal(Object.keys(out).length, 501);
  assert.equal(out._truncated, '1 keys omitted');
  assert.equal(out.k499, 'k499');
  assert.equal(out.k500, undefined);

  const exact = converted(build(names(500)));
  assert.equal(Object.keys(exact).length, 500);
  assert.equal(exact._truncated, undefined);

  // A converted member named _truncated gives way to the marker.
  const own = converted(build(['_truncated', ...names(501)]));
  assert.equal(own._truncated, '2 keys omitted');
  assert.equal(Object.keys(own).length, 500);

  // Names past the limit are never read: not a NUL name, not a getter.
  const past = build(names(500));
  past['bad\0name'] = 1;
  Object.defineProperty(past, 'late', { enumerable: true, get() { throw new Error('read'); } });
  assert.equal(converted(past)._truncated, '2 keys omitted');
});

test('key classes: rule keys are masked, sensitive keys redacted after being read', () => {
  let reads = 0;
  const value = {
    creditCard: '4111222233334444',
    CARD_NO: '\x1b[1m12345678\x1b[0m',
    cardObject: { a: 1 },
    cardNull: null,
    cardUndefined: undefined,
    cardNumber: 5,
    password: 'hunter2',
    userPassword: { deep: 'x' },
    get passwordGetter() {
      reads += 1;
      return 'hunter3';
    },
    stack: 'kept out',
    ordinary: 'tok_secret1 ok',
  };
  assert.deepEqual(converted(value), {
    creditCard: '############4444',
    CARD_NO: '####5678',
    cardObject: '[REDACTED]',
    cardNull: '[REDACTED]',
    cardUndefined: '[REDACTED]',
    cardNumber: '[REDACTED]',
    password: '[REDACTED]',
    userPassword: '[REDACTED]',
    passwordGetter: '[REDACTED]',
    stack: '[REDACTED]',
    ordinary: '[REDACTED] ok',
  });
  assert.equal(reads, 1);
});

test('an object met again on its own path is circular; one on two branches is converted twice', () => {
  const self = { name: 'self' };
  self.me = self;
  assert.deepEqual(converted(self), { name: 'self', me: '[Circular]' });

  const a = { tag: 'a' };
  a.b = { c: { back: a } };
  assert.deepEqual(converted(a), { tag: 'a', b: { c: { back: '[Circular]' } } });

  const list = [1];
  list.push(list);
  assert.deepEqual(converted(list), [1, '[Circular]']);

  const shared = { x: 1 };
  assert.deepEqual(converted({ p: shared, q: shared, r: [shared, shared] }),
    { p: { x: 1 }, q: { x: 1 }, r: [{ x: 1 }, { x: 1 }] });

  // The top-level value is on the path too.
  const top = { k: 1 };
  top.top = top;
  assert.equal(JSON.parse(line(top)).top, '[Circular]');
});

test('error objects: only name, message and stack, as processed strings', () => {
  const plain = new Error('boom');
  plain.code = 'E_BOOM';
  const out = converted(plain);
  assert.deepEqual(Object.keys(out), ['message', 'name', 'stack']);
  assert.equal(out.message, 'boom');
  assert.equal(out.name, 'Error');
  assert.ok(out.stack.startsWith('Error: boom\n'), out.stack);

  assert.equal(converted(new TypeError('t')).name, 'TypeError');

  class ValidationError extends Error {}
  ValidationError.prototype.name = 'ValidationError';
  assert.equal(converted(new ValidationError('v')).name, 'ValidationError');

  const numeric = new Error('x');
  numeric.message = 42;
  numeric.stack = undefined;
  assert.deepEqual(converted(numeric), { name: 'Error' });

  const treated = new Error('\x1b[31mtok_abc\x1b[0m');
  assert.equal(converted(treated).message, '[REDACTED]');

  // The three names are not classified (stack is a sensitive name here), and errors nested
  // in plain data are still errors.
  assert.equal(typeof converted({ e: plain }).e.stack, 'string');
  assert.deepEqual(converted([{ e: new RangeError('r') }])[0].e.name, 'RangeError');
});

test('dates, maps, sets and typed arrays contribute only their property names', () => {
  const inherited = Object.create({ fromPrototype: 1 });
  Object.defineProperty(inherited, 'hidden', { value: 2, enumerable: false });
  inherited[Symbol('s')] = 3;
  inherited.own = 4;
  const cases = [
    ['date', new Date(0), {}],
    ['map', new Map([['a', 1]]), {}],
    ['set', new Set([1]), {}],
    ['typed array', new Uint8Array([7, 9]), { 0: 7, 1: 9 }],
    ['enumerable names, inherited ones included', inherited, { own: 4, fromPrototype: 1 }],
    ['proxy without traps', new Proxy({ a: 1 }, {}), { a: 1 }],
  ];
  for (const [label, value, expected] of cases) {
    assert.deepEqual(converted(value), expected, label);
  }
});

test('a property name containing NUL drops the whole metadata', () => {
  const cases = [
    ['top level', { 'a\0b': 1, ok: 2 }],
    ['nested', { ok: { deeper: [{ '\0': 1 }] } }],
    ['under a sensitive name', { 'password\0': 1 }],
  ];
  for (const [label, value] of cases) assertMetadataDropped(value, label);
});

test('a throwing getter or proxy trap raises its exception to the caller', () => {
  const sentinel = new Error('sentinel');
  const thrower = () => { throw sentinel; };
  const element = [1, 2];
  Object.defineProperty(element, 1, { get: thrower, enumerable: true });
  // Deep and wide enough that handle scopes are open when the exception arrives.
  let deep = { get bottom() { throw sentinel; } };
  for (let i = 0; i < 300; i += 1) deep = { down: deep };
  const rows = Array.from({ length: 1000 }, (_, i) => ({ i, tag: 'row' }));
  Object.defineProperty(rows[900], 'late', { get: thrower, enumerable: true });
  const errorMessage = new Error('e');
  Object.defineProperty(errorMessage, 'message', { get: thrower });
  const cases = [
    ['getter', { get a() { throw sentinel; } }],
    ['proxy get trap', new Proxy({ a: 1 }, { get: thrower })],
    ['proxy ownKeys trap', new Proxy({}, { ownKeys: thrower })],
    ['array element getter', element],
    ['getter 300 levels down', deep],
    ['getter in the 901st of 1000 rows', rows],
    ['error message getter', { e: errorMessage }],
  ];
  for (const [label, value] of cases) {
    assert.throws(() => line(value), (error) => error === sentinel, label);
  }
  // Nothing is left behind for the next call.
  assert.deepEqual(converted({ a: [1, { b: 2 }] }), { a: [1, { b: 2 }] });
});

test('getters run once per conversion', () => {
  let reads = 0;
  const value = { get counted() { reads += 1; return reads; } };
  assert.deepEqual(converted(value), { counted: 1 });
  assert.equal(reads, 1);
});

test('wide data keeps its content: 1000 objects of 6 members, 500 members of arrays', () => {
  const rows = Array.from({ length: 1000 }, (_, i) => ({
    id: i, name: `row ${i}`, ok: i % 2 === 0, score: i / 7, tags: ['a', 'b'], nested: { i },
  }));
  assert.deepEqual(converted(rows), JSON.parse(JSON.stringify(rows)));
  const columns = Object.fromEntries(
    Array.from({ length: 500 }, (_, i) => [`c${i}`, Array.from({ length: 20 }, (_, j) => j)]));
  assert.deepEqual(converted(columns), columns);
});

// Builds {n: {n: ... {end: true}}} `depth` levels deep without recursion.
function chain(depth) {
  const bottom = { end: true };
  let top = bottom;
  for (let i = 1; i < depth; i += 1) top = { n: top };
  return { top, bottom };
}

function chainText(depth) {
  return '{"n":'.repeat(depth - 1) + '{"end":true}' + '}'.repeat(depth - 1);
}

test('a chain nested 100 000 and 1 000 000 levels deep converts in full', () => {
  for (const depth of [100000, 1000000]) {
    const { top } = chain(depth);
    const text = line({ a: top });
    assert.ok(text.startsWith(`{"a":${chainText(depth)},"level"`), `depth ${depth}`);
    JSON.parse(text);
  }
  const items = [];
  let nested = items;
  for (let i = 0; i < 100000; i += 1) {
    const inner = [];
    nested.push(i, inner);
    nested = inner;
  }
  const text = line({ a: items });
  assert.equal(text.split('[').length - 1, 100001);
  JSON.parse(text);
});

test('circular and shared objects far down a deep path', () => {
  const depth = 100000;
  const { top, bottom } = chain(depth);
  let middle = top;
  for (let i = 0; i < depth / 2; i += 1) middle = middle.n;
  bottom.toTop = top;
  bottom.toMiddle = middle;
  const shared = { s: 1 };
  bottom.sharedA = shared;
  bottom.sharedB = [shared];
  const text = line({ a: top });
  assert.ok(text.includes(
    '{"end":true,"sharedA":{"s":1.0},"sharedB":[{"s":1.0}],' +
      '"toMiddle":"[Circular]","toTop":"[Circular]"}'), 'bottom');
  JSON.parse(text);
});

test('a wide array far down the path still finds the objects on the path', () => {
  // Enough objects that handle scopes close and reopen while the path is long.
  const { top, bottom } = chain(40);
  const peer = { p: 1 };
  bottom.rows = Array.from({ length: 1000 }, (_, i) => ({ i, up: top, peer, tag: `t${i}` }));
  bottom.last = bottom;
  let out = converted(top);
  for (let i = 1; i < 40; i += 1) out = out.n;
  assert.equal(out.rows.length, 1000);
  out.rows.forEach((row, i) => {
    assert.deepEqual(row, { i, up: '[Circular]', peer: { p: 1 }, tag: `t${i}` });
  });
  assert.equal(out.last, '[Circular]');
});
