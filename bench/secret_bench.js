'use strict';
// The secret-scanner rule set (secret_patterns.js) as redaction patterns: fastSerializeFromJson
// with the first 2, 10, 50, 100 and all rules beside the plain JavaScript pipeline with the same
// rules, on request logs without a secret and with one; configureNative with all rules in a
// fresh process; resident memory over calls on four worker threads.
// A configuration installs once per process, so each rule count gets a copy of the add-on
// binary loaded from a file of its own: every copy has its own configuration and per-thread
// state, and all are measured in the same rounds.
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { createRegexPipeline } = require('./js_reference');
const { rules, patternConfig } = require('./secret_patterns');
const { secretPatterns: secretPatternGoals } = require('./goals');
const { buildFile } = require('./setup');
const { measureRounds, median, perRound } = require('./timing');
const { entry, secretEntries } = require('./workloads');

const COUNTS = [...new Set([2, 10, 50, 100, rules.length])].filter((n) => n <= rules.length);
const ALL = rules.length;
const { level, message, service, timestamp } = entry;

function addonWithPatterns(count) {
  const copy = path.join(os.tmpdir(), `tambervelle-bench-${process.pid}-${count}.node`);
  fs.copyFileSync(buildFile('tambervelle_native.node'), copy);
  let copyAddon;
  try {
    copyAddon = require(copy);
  } finally {
    fs.unlinkSync(copy);
  }
  if (!copyAddon.configureNative(JSON.stringify(patternConfig(count)))) throw new Error(`configureNative refused ${count} rules`);
  return copyAddon;
}

const nativeName = (count) => `native, ${count} patterns`;
const jsName = (count) => `JS pipeline, ${count} patterns`;

function contenders(addons, pipelines, json) {
  const fns = {};
  for (const count of COUNTS) {
    fns[nativeName(count)] = () => addons[count].fastSerializeFromJson(level, message, timestamp, service, json);
    fns[jsName(count)] = () => pipelines[count](level, message, timestamp, service, json);
  }
  return fns;
}

// Equal work: both sides write the same entry (keys aside, which only the add-on sorts), and the
// entries without a secret pass every rule unchanged while the others do not.
function checkAgreement(addons, pipelines) {
  for (const [name, metadata] of Object.entries(secretEntries)) {
    const json = JSON.stringify(metadata);
    for (const count of COUNTS) {
      const native = JSON.parse(addons[count].fastSerializeFromJson(level, message, timestamp, service, json));
      const js = JSON.parse(pipelines[count](level, message, timestamp, service, json));
      assert.deepStrictEqual(native, js, `the add-on and the JS pipeline differ with ${count} patterns on ${name}`);
    }
    const redacted = pipelines[ALL](level, message, timestamp, service, json).includes('[REDACTED]');
    assert.strictEqual(redacted, name.includes('secret'), `${name}: ${redacted ? 'a rule redacts it' : 'no rule redacts it'}`);
  }
}

// configureNative with all rules, in fresh processes: the median of `runs` milliseconds.
function configureMillis(runs = 3) {
  const script = `
    const addon = require(${JSON.stringify(require.resolve('../test/node/helpers/addon'))});
    const text = JSON.stringify(require(${JSON.stringify(require.resolve('./secret_patterns'))}).patternConfig());
    const start = process.hrtime.bigint();
    if (!addon.configureNative(text)) throw new Error('refused');
    console.log(Number(process.hrtime.bigint() - start) / 1e6);`;
  const times = [];
  for (let i = 0; i < runs; i++) times.push(Number(execFileSync(process.execPath, ['-e', script], { encoding: 'utf8' })));
  return median(times);
}

// memory.js on four worker threads with all rules, with as many calls (up to a million per
// function) as fit in about `budgetSeconds` at the measured time per call.
function residentMemory(nsPerCall, budgetSeconds = 60) {
  const threads = 4;
  const calls = Math.max(1000, Math.min(1e6, Math.floor((budgetSeconds * 1e9 * threads) / (3 * 1.1 * nsPerCall))));
  const output = execFileSync(
    process.execPath,
    ['--expose-gc', path.join(__dirname, 'memory.js'), '--patterns=all', `--threads=${threads}`, `--calls=${calls}`, '--json'],
    { encoding: 'utf8', maxBuffer: 16 * 1024 * 1024 },
  );
  const report = JSON.parse(output.trim().split('\n').pop());
  return { threads, calls, report, flat: Object.values(report).every((r) => r.flat) };
}

// The inputs of the C++ microbenchmark secret_scan_bench (bench/cpp), written into `dir`: the
// configuration with all rules, and the string values of each request log without a secret.
// Answers the environment variables that name them.
function secretCppInputs(dir) {
  const strings = (value) =>
    typeof value === 'string' ? [value] : value !== null && typeof value === 'object' ? Object.values(value).flatMap(strings) : [];
  const texts = Object.fromEntries(Object.entries(secretEntries).filter(([name]) => !name.includes('secret')).map(([name, m]) => [name, strings(m)]));
  const inputs = { TV_SECRET_PATTERNS: path.join(dir, 'secret_patterns.json'), TV_SECRET_TEXTS: path.join(dir, 'secret_texts.json') };
  fs.writeFileSync(inputs.TV_SECRET_PATTERNS, JSON.stringify(patternConfig()));
  fs.writeFileSync(inputs.TV_SECRET_TEXTS, JSON.stringify(texts));
  return inputs;
}

// A row of secret_scan_bench, when it ran without an error.
const cppRow = (cppRows, name) => cppRows?.find((r) => r.program === 'secret_scan_bench' && r.name === name && !r.error);
const bytesPerNs = (row) => (row?.bytesPerSecond ? row.bytesPerSecond / 1e9 : undefined);

function benchSecretPatterns(rounds) {
  const addons = Object.fromEntries(COUNTS.map((count) => [count, addonWithPatterns(count)]));
  const pipelines = Object.fromEntries(COUNTS.map((count) => [count, createRegexPipeline(rules.slice(0, count).map((r) => r.js))]));
  checkAgreement(addons, pipelines);
  const rows = [];
  const times = {};
  for (const [name, metadata] of Object.entries(secretEntries)) {
    times[name] = measureRounds(contenders(addons, pipelines, JSON.stringify(metadata)), rounds);
    for (const [contender, ns] of Object.entries(times[name])) rows.push({ workload: name, contender, nsPerCall: median(ns) });
  }
  const ratio = (workload, a, b) => perRound(times[workload], [a, b], (x, y) => x / y);
  const entries = Object.keys(secretEntries);
  const figures = {
    patterns: ALL,
    jsVsNative: Object.fromEntries(entries.map((w) => [w, ratio(w, jsName(ALL), nativeName(ALL))])),
    allVsTwo: Object.fromEntries(entries.filter((w) => !w.includes('secret')).map((w) => [w, ratio(w, nativeName(ALL), nativeName(2))])),
    configureMillis: configureMillis(),
    // The medians the bounds start from: the JS pipeline with all rules, the add-on with two.
    jsNs: Object.fromEntries(entries.map((w) => [w, median(times[w][jsName(ALL)])])),
    twoPatternsNs: Object.fromEntries(entries.map((w) => [w, median(times[w][nativeName(2)])])),
  };
  figures.memory = residentMemory(median(times['log small + secret'][nativeName(ALL)]));
  return { rows, figures };
}

// The goals (bench/goals.js), each with the figure that meets or misses it and, where the C++
// microbenchmark measured it, its bound: the best figure that the pattern screen's one pass over
// the same strings allows. For the 1 KB scan both are measured alike, in C++. For an entry the
// bound is an estimate: the C++ pass over its strings added to the call with two rules, which
// holds every other step of the call (a hot loop's pass may be quicker than the call's, and the
// two-rule call screens too, so a figure can come out a little past its bound).
function secretTargets(figures, cppRows) {
  const goal = secretPatternGoals;
  const screenNs = (w) => cppRow(cppRows, `screenTexts/${w.replaceAll(' ', '_')}`)?.nsPerIteration;
  const boundNs = (w) => (screenNs(w) === undefined ? undefined : figures.twoPatternsNs[w] + screenNs(w));
  const targets = [];
  for (const [w, value] of Object.entries(figures.jsVsNative)) {
    const bound = boundNs(w) && figures.jsNs[w] / boundNs(w);
    targets.push({ target: `JS pipeline / native, ${w}`, value, goal: `>= ${goal.jsVsNative}`, met: value >= goal.jsVsNative, bound });
  }
  for (const [w, value] of Object.entries(figures.allVsTwo)) {
    const bound = boundNs(w) && boundNs(w) / figures.twoPatternsNs[w];
    targets.push({ target: `native ${figures.patterns} / 2 patterns, ${w}`, value, goal: `<= ${goal.allVsTwo}`, met: value <= goal.allVsTwo, bound });
  }
  targets.push({ target: `configureNative, ${figures.patterns} patterns (ms)`, value: figures.configureMillis, goal: `<= ${goal.configureMillis}`, met: figures.configureMillis <= goal.configureMillis });
  const scan = bytesPerNs(cppRow(cppRows, 'treatTexts/no_match_1k'));
  targets.push({
    target: '1 KB no-match scan, all patterns (B/ns)',
    value: scan,
    goal: `>= ${goal.scanBytesPerNs}`,
    met: scan === undefined ? undefined : scan >= goal.scanBytesPerNs,
    bound: bytesPerNs(cppRow(cppRows, 'screenTexts/no_match_1k')),
  });
  const { threads, calls, flat } = figures.memory;
  targets.push({ target: `resident memory, ${calls} calls per function on ${threads} threads`, value: flat ? 'flat' : 'grows', goal: 'flat', met: flat });
  return targets;
}

module.exports = { benchSecretPatterns, secretTargets, secretCppInputs };
