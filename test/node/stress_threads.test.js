'use strict';
// Worker threads serialize with all three serializers while other workers race to install
// different configurations. Every line must be rendered wholly by one configuration (the
// all-zero default before the installation, the winner's after it, never a mix), a worker
// that has once seen the winner's configuration never sees the default again, and exactly one
// of the racing texts is installed.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const SERIALIZERS = 4;
const CALLS_PER_SERIALIZER = 20000;
const addonHelper = path.join(__dirname, 'helpers', 'addon.js');

// Both candidates redact a different key, mask "card" and share one redaction pattern, so that
// every thread searches the same compiled patterns; neither rendering matches the default's.
const CANDIDATES = [
  { sensitiveFields: ['alpha'], maskingRules: [['card', '', { unmaskEnd: 2 }]], maxDepth: 3 },
  { sensitiveFields: ['beta'], maskingRules: [['card', '', { redact: true }]], maxDepth: 3 },
].map((config) => JSON.stringify({ ...config, redactPatterns: ['\\d{3}-\\d{4}'] }));

const METADATA = {
  alpha: 'a-value', beta: 'b-value', card: '123456', deep: { x: [1, 'two'] },
  note: '\u001b[1mcall 555-1234 now\u001b[0m',
};

// The metadata part of a line as each configuration renders it.
const RENDERINGS = {
  default: { alpha: '[MAX_DEPTH]', beta: '[MAX_DEPTH]', card: '[MAX_DEPTH]', deep: '[MAX_DEPTH]',
    note: '[MAX_DEPTH]' },
  0: { alpha: '[REDACTED]', beta: 'b-value', card: '****56', deep: { x: [1, 'two'] },
    note: 'call [REDACTED] now' },
  1: { alpha: 'a-value', beta: '[REDACTED]', card: '[REDACTED]', deep: { x: [1, 'two'] },
    note: 'call [REDACTED] now' },
};

const serializerScript = `
  const { workerData, parentPort } = require('node:worker_threads');
  const addon = require(workerData.addonHelper);
  const [start, loaded] = [0, 1].map((i) => new Int32Array(workerData.gates, i * 4, 1));
  Atomics.add(loaded, 0, 1);
  Atomics.notify(loaded, 0);
  Atomics.wait(start, 0, 0);
  const metadata = workerData.metadata;
  const json = JSON.stringify(metadata);
  const seen = new Map();
  const order = [];
  for (let i = 0; i < workerData.calls; i += 1) {
    const lines = [
      addon.fastSerialize('info', 'm', i, 'svc', metadata),
      addon.fastSerializeFromJson('info', 'm', i, 'svc', json),
    ];
    const dual = addon.fastSerializeFromJsonDual('info', 'm', i, 'svc', json);
    lines.push(dual.masked);
    for (const line of lines) {
      const entry = JSON.parse(line);
      delete entry.level; delete entry.message; delete entry.service; delete entry.timestamp;
      const key = JSON.stringify(entry);
      if (!seen.has(key)) seen.set(key, seen.size);
      order.push(seen.get(key));
    }
    // The raw rendering never hides anything that only names, patterns or rules would hide.
    const raw = JSON.parse(dual.raw);
    if (raw.alpha === '[REDACTED]' || raw.beta === '[REDACTED]') throw new Error(dual.raw);
  }
  // Compress the sequence of renderings into runs, so the parent can check monotonicity.
  const runs = [];
  for (const index of order) {
    if (runs.length === 0 || runs[runs.length - 1] !== index) runs.push(index);
  }
  parentPort.postMessage({ renderings: [...seen.keys()], runs });
`;

const racerScript = `
  const { workerData, parentPort } = require('node:worker_threads');
  const addon = require(workerData.addonHelper);
  const [start, loaded] = [0, 1].map((i) => new Int32Array(workerData.gates, i * 4, 1));
  Atomics.add(loaded, 0, 1);
  Atomics.notify(loaded, 0);
  Atomics.wait(start, 0, 0);
  const answers = { malformed: 0, installed: null, confirmations: 0, refusals: 0 };
  // Unreadable texts never install anything, however often they are tried.
  for (let i = 0; i < 200; i += 1) {
    if (addon.configureNative('{"maxDepth": ' + i) || addon.configureNative('{"redactPatterns":["("]}')) {
      answers.malformed += 1;
    }
  }
  answers.installed = addon.configureNative(workerData.text);
  for (let i = 0; i < 2000; i += 1) {
    if (addon.configureNative(workerData.text)) answers.confirmations += 1;
    if (!addon.configureNative(workerData.text + ' ')) answers.refusals += 1;
  }
  parentPort.postMessage(answers);
`;

// The gates: [0] opens the start, [1] counts the workers that have loaded the add-on.
function run(script, workerData) {
  const worker = new Worker(script, { eval: true, workerData: { addonHelper, ...workerData } });
  return new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
    worker.once('exit', (code) => {
      if (code !== 0) reject(new Error(`worker exited with ${code}`));
    });
  });
}

test('serializers on four threads while two threads race to install a configuration', async () => {
  const gates = new SharedArrayBuffer(8);
  const serializers = Array.from({ length: SERIALIZERS }, () =>
    run(serializerScript, { gates, calls: CALLS_PER_SERIALIZER, metadata: METADATA }));
  const racers = CANDIDATES.map((text) => run(racerScript, { gates, text }));
  // Release every worker together, once all of them have loaded the add-on: none can then
  // finish and leave before the others have started.
  const [start, loaded] = [0, 1].map((i) => new Int32Array(gates, i * 4, 1));
  const workers = SERIALIZERS + CANDIDATES.length;
  let failure = null;
  for (const worker of [...serializers, ...racers]) worker.catch((error) => (failure ??= error));
  while (Atomics.load(loaded, 0) < workers) {
    if (failure) throw failure;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  Atomics.store(start, 0, 1);
  Atomics.notify(start, 0);

  const racerAnswers = await Promise.all(racers);
  for (const answers of racerAnswers) {
    assert.equal(answers.malformed, 0);
    assert.equal(answers.refusals, 2000);
  }
  const winners = racerAnswers.map((answers) => answers.installed);
  assert.equal(winners.filter(Boolean).length, 1, JSON.stringify(racerAnswers));
  const winner = winners.indexOf(true);
  assert.equal(racerAnswers[winner].confirmations, 2000);
  assert.equal(racerAnswers[1 - winner].confirmations, 0);

  const allowed = [RENDERINGS.default, RENDERINGS[winner]].map((r) => JSON.stringify(r));
  for (const [i, result] of (await Promise.all(serializers)).entries()) {
    for (const rendering of result.renderings) {
      assert.ok(allowed.includes(rendering), `worker ${i} rendered ${rendering}`);
    }
    // Once the installed configuration shows, the default never comes back.
    const defaultIndex = result.renderings.indexOf(allowed[0]);
    const runs = result.runs.filter((index) => index === defaultIndex);
    assert.ok(runs.length <= 1, `worker ${i} went back to the default configuration`);
    if (runs.length === 1) assert.equal(result.runs[0], defaultIndex, `worker ${i}`);
  }
});
