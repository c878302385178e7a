#!/usr/bin/env node
'use strict';
// Resident size over a million calls of each add-on function: after a warm-up it must stay
// flat (no native memory kept per call). Memory kept per call raises every sample; the host's
// heap may grow once, in a step (risingSamples counts the samples that rose by 0.1 MiB or more).
//   node --expose-gc bench/memory.js [--calls=N] [--workload=sensitive]
const { addon, entry, workloads, option } = require('./setup');

const calls = Number(option('calls', 1e6));
const workload = option('workload', 'sensitive');
const samples = 10;

const { level, message, service, timestamp } = entry;
const metadata = workloads[workload];
const json = JSON.stringify(metadata);
const functions = {
  fastSerialize: () => addon.fastSerialize(level, message, timestamp, service, metadata),
  fastSerializeFromJson: () => addon.fastSerializeFromJson(level, message, timestamp, service, json),
  fastSerializeFromJsonDual: () => addon.fastSerializeFromJsonDual(level, message, timestamp, service, json),
};

const residentMiB = () => {
  if (global.gc) global.gc();
  return process.memoryUsage.rss() / 2 ** 20;
};

const report = {};
for (const [name, fn] of Object.entries(functions)) {
  for (let i = 0; i < calls / 10; i++) fn();  // warm-up: buffers and the JIT settle
  const rss = [residentMiB()];
  for (let s = 0; s < samples; s++) {
    for (let i = 0; i < calls / samples; i++) fn();
    rss.push(residentMiB());
  }
  const growth = rss[rss.length - 1] - rss[0];
  const risingSamples = rss.filter((r, i) => i > 0 && r - rss[i - 1] >= 0.1).length;
  report[name] = { calls, startMiB: Number(rss[0].toFixed(1)), endMiB: Number(rss[rss.length - 1].toFixed(1)), maxMiB: Number(Math.max(...rss).toFixed(1)), growthMiB: Number(growth.toFixed(1)), risingSamples };
  console.log(`${name.padEnd(28)} ${calls} calls on ${workload}: resident ${rss.map((r) => r.toFixed(1)).join(' ')} MiB (growth ${growth.toFixed(1)} MiB, ${risingSamples} of ${samples} samples rising)`);
}
module.exports = report;
