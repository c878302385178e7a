'use strict';
// Worker threads share the process-wide configuration: of two workers installing different
// texts at the same moment exactly one wins, and afterwards both serialize with the winner's.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const workerScript = `
  const { workerData, parentPort } = require('node:worker_threads');
  const addon = require(workerData.addonHelper);
  const [ready, answered] = [0, 1].map((i) => new Int32Array(workerData.gates, i * 4, 1));
  const meetAt = (gate) => {
    Atomics.add(gate, 0, 1);
    Atomics.notify(gate, 0);
    for (let seen; (seen = Atomics.load(gate, 0)) < workerData.workers; ) {
      Atomics.wait(gate, 0, seen);
    }
  };
  meetAt(ready);
  const answer = addon.configureNative(workerData.text);
  meetAt(answered);
  parentPort.postMessage({
    answer,
    line: addon.fastSerialize('info', 'm', 0, 'svc', { alpha: '1', beta: '2' }),
    confirms: addon.configureNative(workerData.text),
  });
`;

function runWorker(text, gates, workers) {
  const addonHelper = path.join(__dirname, 'helpers', 'addon.js');
  const worker = new Worker(workerScript, {
    eval: true,
    workerData: { text, gates, workers, addonHelper },
  });
  return new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
}

test('two workers racing with different texts: one wins, both then use it', async () => {
  const texts = ['{"sensitiveFields": ["alpha"]}', '{"sensitiveFields": ["beta"]}'];
  const gates = new SharedArrayBuffer(8);
  const results = await Promise.all(texts.map((text) => runWorker(text, gates, texts.length)));

  const winners = results.filter((result) => result.answer);
  assert.equal(winners.length, 1, JSON.stringify(results));
  const winner = results.indexOf(winners[0]);
  const expected =
    winner === 0 ? { alpha: '[REDACTED]', beta: '2' } : { alpha: '1', beta: '[REDACTED]' };
  for (const [i, result] of results.entries()) {
    const line = JSON.parse(result.line);
    assert.deepEqual({ alpha: line.alpha, beta: line.beta }, expected, `worker ${i}`);
    assert.equal(result.confirms, i === winner, `worker ${i}`);
  }
});
