'use strict';
// What loading the add-on gives each environment: five functions in a fixed order.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Worker } = require('node:worker_threads');
const addon = require('./helpers/addon');
const { runInChild } = require('./helpers/run_in_child');

const EXPORT_NAMES = [
  'ping',
  'fastSerialize',
  'configureNative',
  'fastSerializeFromJson',
  'fastSerializeFromJsonDual',
];

test('the exports are exactly the five functions, in creation order', () => {
  assert.deepEqual(Object.keys(addon), EXPORT_NAMES);
  for (const name of EXPORT_NAMES) assert.equal(typeof addon[name], 'function', name);
});

test('ping answers pong with or without arguments', () => {
  assert.equal(addon.ping(), 'pong');
  assert.equal(addon.ping(1, { a: 1 }, Symbol('s')), 'pong');
  assert.equal(addon.ping.call(42), 'pong');
});

test('a fresh process loads the add-on', () => {
  const child = runInChild('process.stdout.write(addon.ping() + Object.keys(addon).length);');
  assert.equal(child.status, 0, child.stderr);
  assert.equal(child.stdout, 'pong5');
});

test('a worker thread gets its own five functions and the main thread\'s configuration', async () => {
  // Installed for this whole process; the tests above do not depend on it.
  const config = '{"sensitiveFields":["secret"]}';
  assert.equal(addon.configureNative(config), true);
  const workerScript = `
    const { parentPort, workerData } = require('node:worker_threads');
    const addon = require(workerData.helper);
    parentPort.postMessage({
      names: Object.keys(addon),
      kinds: Object.values(addon).map((f) => typeof f),
      pong: addon.ping(),
      line: addon.fastSerialize('warn', 'from worker', 1700000000123, 'svc', { secret: 's', a: 1 }),
      confirms: [addon.configureNative(workerData.config), addon.configureNative('{}')],
    });`;
  const worker = new Worker(workerScript, {
    eval: true,
    workerData: { helper: require.resolve('./helpers/addon'), config },
  });
  const [reply] = await Promise.all([
    new Promise((resolve, reject) => {
      worker.once('message', resolve);
      worker.once('error', reject);
    }),
    new Promise((resolve) => worker.once('exit', resolve)),
  ]);
  assert.deepEqual(reply.names, EXPORT_NAMES);
  assert.deepEqual(reply.kinds, EXPORT_NAMES.map(() => 'function'));
  assert.equal(reply.pong, 'pong');
  const mainLine = addon.fastSerialize('warn', 'from worker', 1700000000123, 'svc', {
    secret: 's',
    a: 1,
  });
  assert.equal(reply.line, mainLine);
  assert.equal(JSON.parse(reply.line).secret, '[REDACTED]');
  assert.deepEqual(reply.confirms, [true, false]);
});
