'use strict';
// A worker installs a configuration and exits before any other thread has loaded the add-on;
// a later worker and then the main thread must still find that configuration installed. A host
// that unloads an add-on once the last environment using it is gone would otherwise start the
// next load with nothing installed, and a second text would install as well.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const addonHelper = path.join(__dirname, 'addon.js');
const FIRST = '{"maxDepth":1}';
const SECOND = '{"maxDepth":2}';
const METADATA = { a: { b: { c: 'x' } } };
// As the first configuration renders METADATA (the second would keep one level more).
const FIRST_RENDERING = { a: { b: '[MAX_DEPTH]' } };

const mapsFile = '/proc/self/maps';
const canSeeMappings = process.platform === 'linux' && fs.existsSync(mapsFile);
// The add-on files mapped into this process (none before the first load).
function mappedAddons() {
  if (!canSeeMappings) return [];
  const files = fs.readFileSync(mapsFile, 'utf8').split('\n').map((line) => line.split(/\s+/)[5]);
  return [...new Set(files.filter((file) => file && file.endsWith('.node')))];
}

const workerScript = `
  const { workerData, parentPort } = require('node:worker_threads');
  const addon = require(workerData.addonHelper);
  const answer = addon.configureNative(workerData.text);
  const line = workerData.serialize
    ? addon.fastSerializeFromJson('info', 'm', 0, 'svc', JSON.stringify(workerData.metadata))
    : null;
  parentPort.postMessage({ answer, line });
`;

// Runs one worker to its end and gives what it posted.
function runWorker(workerData) {
  const worker = new Worker(workerScript, { eval: true, workerData: { addonHelper, ...workerData } });
  let posted;
  return new Promise((resolve, reject) => {
    worker.once('message', (message) => (posted = message));
    worker.once('error', reject);
    worker.once('exit', (code) => (code === 0 ? resolve(posted) : reject(new Error(`exit ${code}`))));
  });
}

function metadataOf(line) {
  const entry = JSON.parse(line);
  for (const key of ['level', 'message', 'service', 'timestamp']) delete entry[key];
  return entry;
}

// firstSerializes: whether the first worker also serializes before it exits, or only installs.
async function checkConfigurationOutlivesWorker({ firstSerializes }) {
  assert.deepEqual(mappedAddons(), [], 'the main thread must not have loaded the add-on');
  const first = await runWorker({ text: FIRST, serialize: firstSerializes, metadata: METADATA });
  assert.equal(first.answer, true);
  if (firstSerializes) assert.deepEqual(metadataOf(first.line), FIRST_RENDERING);
  if (canSeeMappings) assert.equal(mappedAddons().length, 1, 'the add-on stays mapped');

  const second = await runWorker({ text: SECOND, serialize: true, metadata: METADATA });
  assert.equal(second.answer, false, 'a second text must not install');
  assert.deepEqual(metadataOf(second.line), FIRST_RENDERING);

  const addon = require(addonHelper);
  assert.equal(addon.configureNative(SECOND), false);
  assert.equal(addon.configureNative(FIRST), true);
  assert.deepEqual(
    metadataOf(addon.fastSerializeFromJson('info', 'm', 0, 'svc', JSON.stringify(METADATA))),
    FIRST_RENDERING);
}

module.exports = { checkConfigurationOutlivesWorker };
