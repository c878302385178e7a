#!/usr/bin/env node
'use strict';
// Compares the add-on with JavaScript ways of doing the same job, in one process and the same
// rounds: contenders are interleaved, warmed, and each is reported as the median over rounds of
// its time per call and of its ratio to plain JSON.stringify measured in the same round.
//   node bench/run.js [--rounds=N] [--only=small,medium]
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const addon = require('../test/node/helpers/addon');
const { createReference } = require('./js_reference');
const { entry, config, workloads } = require('./workloads');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const hit = args.find((a) => a.startsWith(`--${name}=`));
  return hit ? hit.slice(name.length + 3) : fallback;
};
const rounds = Number(option('rounds', 15));
const only = option('only', '').split(',').filter(Boolean);

if (!addon.configureNative(JSON.stringify(config))) throw new Error('configureNative refused the benchmark configuration');
const reference = createReference(config);
const { level, message, service, timestamp } = entry;

function peers() {
  const { configure } = require('safe-stable-stringify');
  const stable = configure({ deterministic: true, maximumDepth: config.maxDepth, maximumBreadth: 500 });
  const redactPaths = ['password', 'authToken', 'cardNumber', 'account.apiKey', 'account.ssn', '*.password', '*.token'];
  const redact = require('@pinojs/redact')({ paths: redactPaths, serialize: JSON.stringify, strict: false });
  const pino = require('pino')(
    { base: null, redact: { paths: redactPaths, censor: '[REDACTED]' }, timestamp: () => `,"timestamp":"${new Date(timestamp).toISOString()}"` },
    { write() {} },
  );
  return { stable, redact, pino };
}
const { stable, redact, pino } = peers();

function contenders(metadata) {
  const json = JSON.stringify(metadata);
  const wrap = (m) => (m !== null && typeof m === 'object' && !Array.isArray(m) ? m : { metadata: m });
  const withEntry = (m) => ({ ...wrap(m), level, message, service, timestamp: new Date(timestamp).toISOString() });
  return {
    'JSON.stringify (no masking)': () => JSON.stringify(withEntry(metadata)),
    'safe-stable-stringify': () => stable(withEntry(metadata)),
    '@pinojs/redact + JSON.stringify': () => redact(withEntry(metadata)),
    'pino with redact': () => pino.info(wrap(metadata), message),
    'JS reference from object': () => reference.serialize(level, message, timestamp, service, metadata),
    'JS reference from JSON text': () => reference.serializeFromJson(level, message, timestamp, service, json),
    fastSerialize: () => addon.fastSerialize(level, message, timestamp, service, metadata),
    fastSerializeFromJson: () => addon.fastSerializeFromJson(level, message, timestamp, service, json),
    fastSerializeFromJsonDual: () => addon.fastSerializeFromJsonDual(level, message, timestamp, service, json),
  };
}

// Equal work: on the sensitive workload our outputs and the JavaScript reference agree.
function checkAgreement() {
  const metadata = workloads.sensitive;
  const expected = JSON.parse(reference.serialize(level, message, timestamp, service, metadata));
  assert.deepStrictEqual(JSON.parse(addon.fastSerialize(level, message, timestamp, service, metadata)), expected);
  const json = JSON.stringify(metadata);
  assert.deepStrictEqual(JSON.parse(reference.serializeFromJson(level, message, timestamp, service, json)), expected);
  assert.deepStrictEqual(JSON.parse(addon.fastSerializeFromJson(level, message, timestamp, service, json)), expected);
  assert.deepStrictEqual(JSON.parse(addon.fastSerializeFromJsonDual(level, message, timestamp, service, json).masked), expected);
}

function timePerCall(fn, minMillis) {
  let calls = 0;
  const start = process.hrtime.bigint();
  const deadline = start + BigInt(minMillis * 1e6);
  let now = start;
  while (now < deadline) {
    for (let i = 0; i < 16; i++) fn();
    calls += 16;
    now = process.hrtime.bigint();
  }
  return Number(now - start) / calls;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function benchWorkload(name, metadata) {
  const fns = contenders(metadata);
  const names = Object.keys(fns);
  const floor = names[0];
  const samples = Object.fromEntries(names.map((n) => [n, { ns: [], ratio: [] }]));
  for (const n of names) timePerCall(fns[n], 100);  // warm-up
  for (let round = 0; round < rounds; round++) {
    const order = round % 2 ? [...names].reverse() : names;
    const measured = {};
    for (const n of order) measured[n] = timePerCall(fns[n], 40);
    for (const n of names) {
      samples[n].ns.push(measured[n]);
      samples[n].ratio.push(measured[n] / measured[floor]);
    }
  }
  return names.map((n) => ({ workload: name, contender: n, nsPerCall: median(samples[n].ns), ratioToStringify: median(samples[n].ratio) }));
}

function main() {
  checkAgreement();
  const rows = [];
  for (const [name, metadata] of Object.entries(workloads)) {
    if (only.length && !only.includes(name)) continue;
    rows.push(...benchWorkload(name, metadata));
  }
  const ratioTo = (workload, contender, base) => {
    const a = rows.find((r) => r.workload === workload && r.contender === contender);
    const b = rows.find((r) => r.workload === workload && r.contender === base);
    return a && b ? a.nsPerCall / b.nsPerCall : undefined;
  };
  console.log(`${'workload'.padEnd(10)} ${'contender'.padEnd(32)} ${'ns/call'.padStart(11)} ${'x stringify'.padStart(12)}`);
  for (const r of rows) {
    console.log(`${r.workload.padEnd(10)} ${r.contender.padEnd(32)} ${r.nsPerCall.toFixed(0).padStart(11)} ${r.ratioToStringify.toFixed(2).padStart(12)}`);
  }
  const summary = [...new Set(rows.map((r) => r.workload))].map((w) => ({
    workload: w,
    fromJsonVsReference: ratioTo(w, 'JS reference from JSON text', 'fastSerializeFromJson'),
    fastSerializeVsReference: ratioTo(w, 'fastSerialize', 'JS reference from object'),
    dualVsSingle: ratioTo(w, 'fastSerializeFromJsonDual', 'fastSerializeFromJson'),
  }));
  console.log('\nworkload   reference/fromJson  fastSerialize/reference  dual/single');
  for (const s of summary) {
    console.log(`${s.workload.padEnd(10)} ${s.fromJsonVsReference.toFixed(2).padStart(18)} ${s.fastSerializeVsReference.toFixed(2).padStart(24)} ${s.dualVsSingle.toFixed(2).padStart(12)}`);
  }
  const result = {
    date: new Date().toISOString(),
    machine: { cpus: os.cpus().length, model: os.cpus()[0]?.model, memoryGiB: Math.round(os.totalmem() / 2 ** 30), node: process.version },
    rounds,
    rows,
    summary,
  };
  const dir = path.join(__dirname, 'results');
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, `run-${result.date.replace(/[:.]/g, '-')}.json`);
  fs.writeFileSync(file, JSON.stringify(result, null, 2));
  console.log(`\nwritten to ${path.relative(process.cwd(), file)}`);
}

main();
