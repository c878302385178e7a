#!/usr/bin/env node
'use strict';
// Resident size over a million calls of each add-on function: after a warm-up it must stay
// flat (no native memory kept per call). Memory kept per call raises every sample; the host's
// heap may grow once, in a step (risingSamples counts the samples that rose by 0.1 MiB or more).
// With --threads=N the calls are shared by N worker threads, each with its own per-thread state;
// with --patterns=N (or all) the secret-scanner rule set is installed (see setup.js).
//   node --expose-gc bench/memory.js [--calls=N] [--workload=sensitive] [--threads=N] [--patterns=all] [--json]
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');

const { addon, entry, workloads, option, flag } = require('./setup');

const FUNCTIONS = ['fastSerialize', 'fastSerializeFromJson', 'fastSerializeFromJsonDual'];
const samples = 10;

function callerOf(name, workload) {
  const { level, message, service, timestamp } = entry;
  const metadata = workloads[workload];
  if (metadata === undefined) throw new Error(`unknown workload ${workload}`);
  const argument = name === 'fastSerialize' ? metadata : JSON.stringify(metadata);
  return () => addon[name](level, message, timestamp, service, argument);
}

const collect = () => global.gc?.();

// A worker calls the function it is told, as often as it is told, and collects its garbage
// before it answers.
if (!isMainThread) {
  parentPort.on('message', ({ name, calls }) => {
    const fn = callerOf(name, workerData.workload);
    for (let i = 0; i < calls; i++) fn();
    collect();
    parentPort.postMessage('done');
  });
  return;
}

const calls = Number(option('calls', 1e6));
const threads = Number(option('threads', 0));
const workload = option('workload', option('patterns') === undefined ? 'sensitive' : 'log small + secret');

const residentMiB = () => {
  collect();
  return process.memoryUsage.rss() / 2 ** 20;
};

// Runs `count` calls of the named function, here or shared by the workers.
async function callsOf(name, count, workers) {
  if (workers.length === 0) {
    const fn = callerOf(name, workload);
    for (let i = 0; i < count; i++) fn();
    return;
  }
  await Promise.all(
    workers.map((w) => new Promise((resolve) => {
      w.once('message', resolve);
      w.postMessage({ name, calls: Math.ceil(count / workers.length) });
    })),
  );
}

async function main() {
  const workers = Array.from({ length: threads }, () => new Worker(__filename, { argv: process.argv.slice(2), workerData: { workload } }));
  const report = {};
  for (const name of FUNCTIONS) {
    await callsOf(name, calls / 10, workers);  // warm-up: buffers and the JIT settle
    const rss = [residentMiB()];
    for (let s = 0; s < samples; s++) {
      await callsOf(name, calls / samples, workers);
      rss.push(residentMiB());
    }
    const growth = rss[rss.length - 1] - rss[0];
    const risingSamples = rss.filter((r, i) => i > 0 && r - rss[i - 1] >= 0.1).length;
    // Flat: at most 2 MiB more than after the warm-up (a few bytes kept per call over a
    // million calls come out above that).
    const flat = growth <= 2;
    report[name] = { calls, threads, startMiB: Number(rss[0].toFixed(1)), endMiB: Number(rss[rss.length - 1].toFixed(1)), maxMiB: Number(Math.max(...rss).toFixed(1)), growthMiB: Number(growth.toFixed(1)), risingSamples, flat };
    const where = threads ? ` on ${threads} threads` : '';
    console.log(`${name.padEnd(28)} ${calls} calls${where} on ${workload}: resident ${rss.map((r) => r.toFixed(1)).join(' ')} MiB (growth ${growth.toFixed(1)} MiB, ${risingSamples} of ${samples} samples rising)`);
  }
  await Promise.all(workers.map((w) => w.terminate()));
  if (flag('json')) console.log(JSON.stringify(report));
}

main();
