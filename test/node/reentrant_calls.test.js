'use strict';
// Getters may call the serializers again while a conversion is under way; the per-thread
// buffers the serializers reuse must not leak between the outer and the inner call.
const test = require('node:test');
const assert = require('node:assert/strict');
const addon = require('./helpers/addon');

const config = {
  sensitiveFields: ['password'],
  redactPatterns: ['\\d{3}-\\d{2}-\\d{4}'],
  maskingRules: [{ pattern: 'card', flags: 'i', spec: { scope: 'digits', unmaskEnd: 4 } }],
  maxDepth: 20,
};

test('serializers called from getters of the metadata being converted', () => {
  assert.equal(addon.configureNative(JSON.stringify(config)), true);
  const inner = [];
  const metadata = {
    alpha: 'outer value long enough to fill a reused buffer, 123-45-6789',
    get beta() {
      inner.push(addon.fastSerialize('i', 'inner', 0, 's', { zeta: 'z'.repeat(400), password: 'p', deep: { q: [1, { r: 's' }] } }));
      inner.push(addon.fastSerializeFromJson('i', 'inner', 0, 's', '{"k":"v","cardNo":"4111 1111 1111 1111"}'));
      inner.push(addon.fastSerializeFromJsonDual('i', 'inner', 0, 's', '{"password":"x"}').raw);
      return 'outer beta';
    },
    cardNumber: '4111 1111 1111 1111',
    gamma: {
      delta: 'outer delta',
      get eps() {
        inner.push(addon.fastSerialize('i', 'inner', 0, 's', { ['k'.repeat(200)]: 'v'.repeat(500) }));
        return 'outer eps';
      },
    },
    password: 'secret',
  };
  const outer = JSON.parse(addon.fastSerialize('warn', 'outer', 0, 'outer service', metadata));
  assert.deepEqual(
    { level: outer.level, message: outer.message, service: outer.service },
    { level: 'warn', message: 'outer', service: 'outer service' },
  );
  assert.deepEqual(
    { alpha: outer.alpha, beta: outer.beta, cardNumber: outer.cardNumber, gamma: outer.gamma, password: outer.password },
    {
      alpha: 'outer value long enough to fill a reused buffer, [REDACTED]',
      beta: 'outer beta',
      cardNumber: '**** **** **** 1111',
      gamma: { delta: 'outer delta', eps: 'outer eps' },
      password: '[REDACTED]',
    },
  );
  const [first, second, third, fourth] = inner.map((text) => JSON.parse(text));
  assert.equal(first.zeta, 'z'.repeat(297) + '...');
  assert.equal(first.password, '[REDACTED]');
  assert.deepEqual(first.deep, { q: [1, { r: 's' }] });
  assert.equal(second.cardNo, '**** **** **** 1111');
  assert.equal(third.password, 'x');
  assert.equal(fourth['k'.repeat(200)], 'v'.repeat(297) + '...');
});
