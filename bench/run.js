#!/usr/bin/env node
'use strict';
// Compares the add-on with JavaScript ways of doing the same job, in one process and the same
// rounds: contenders are interleaved, warmed, and each is reported as the median over rounds of
// its time per call and of its ratio to plain JSON.stringify measured in the same round.
//   node bench/run.js [--rounds=N] [--only=small,medium,secrets] [--cpp] [--example]
// --cpp also runs the C++ microbenchmarks of the build directory (TV_ADDON_BUILD_DIR, else
// build/) and stores their figures with the rest. Each run writes bench/results/run-<time>.json
// with the commit, compiler and flags it measured (--example: example-<time>.json, the files
// kept in the repository); the goals are bench/goals.js. The secret-scanner rule
// set's benchmark (secret_bench.js, "secrets" for --only) follows the workloads with its goals.
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { createReference } = require('./js_reference');
const { benchSecretPatterns, secretTargets, secretCppInputs } = require('./secret_bench');
const { median, measureRounds, perRound } = require('./timing');
const { addon, entry, config, workloads, option, flag, buildFile } = require('./setup');
const { buildInfo } = require('./build_info');

const rounds = Number(option('rounds', 15));
const only = option('only', '').split(',').filter(Boolean);
const withCpp = flag('cpp');
const asExample = flag('example');

const reference = createReference(config);

// The bare add-on that shows what the host charges for our results, built beside ours by
// `node tools/build.js --bench`; its rows are left out when it is missing.
function loadBenchAddon(name) {
  const file = buildFile(`${name}.node`);
  return fs.existsSync(file) ? require(file) : undefined;
}
const hostFloor = loadBenchAddon('host_floor');
// Our add-on built so that its dual call hands back the masked text instead of the object,
// with the benchmark configuration: the dual call's own work apart from the host's object.
const dualText = loadBenchAddon('tambervelle_native_dual_text');
if (dualText && !dualText.configureNative(JSON.stringify(config))) throw new Error('configureNative refused the benchmark configuration');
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
    ...hostFloorContenders(addon.fastSerializeFromJsonDual(level, message, timestamp, service, json), metadata, json),
  };
}

// The host's own cost of our two kinds of result for this workload's entry texts: a string,
// and the dual object; and of the Node-API calls of a fastSerialize call on its metadata.
// (Workloads are measured one after the other, so the texts set here serve this workload's
// rounds.)
// The same two results made right after a single call, as a dual call makes its object: the
// call's own work leaves the host's call path colder than a loop of bare results does.
function hostFloorContenders(dual, metadata, json) {
  const latin1 = (text) => /^[\x00-\xff]*$/.test(text);
  if (!hostFloor || !latin1(dual.masked) || !latin1(dual.raw)) return {};
  if (dual.raw === dual.masked) hostFloor.setTexts(dual.masked);
  else hostFloor.setTexts(dual.masked, dual.raw);
  return {
    'host: string result': () => hostFloor.textResult(),
    'host: dual object result': () => hostFloor.dualResult(),
    'host: fastSerialize calls': () => hostFloor.fastSerializeCalls(level, message, timestamp, service, metadata),
    'host: single call, then string': () => {
      addon.fastSerializeFromJson(level, message, timestamp, service, json);
      return hostFloor.textResult();
    },
    'host: single call, then dual object': () => {
      addon.fastSerializeFromJson(level, message, timestamp, service, json);
      return hostFloor.dualResult();
    },
    ...(dualText && {
      'dual call without its object': () => dualText.fastSerializeFromJsonDual(level, message, timestamp, service, json),
    }),
  };
}

// Equal work: on every workload our outputs and the JavaScript reference agree byte for byte.
function checkAgreement() {
  for (const [name, metadata] of Object.entries(workloads)) {
    const json = JSON.stringify(metadata);
    const fromObject = reference.serialize(level, message, timestamp, service, metadata);
    const fromText = reference.serializeFromJson(level, message, timestamp, service, json);
    const agree = (actual, expected, what) => assert.strictEqual(actual, expected, `${what} differs from the reference on ${name}`);
    agree(addon.fastSerialize(level, message, timestamp, service, metadata), fromObject, 'fastSerialize');
    agree(addon.fastSerializeFromJson(level, message, timestamp, service, json), fromText, 'fastSerializeFromJson');
    agree(addon.fastSerializeFromJsonDual(level, message, timestamp, service, json).masked, fromText, 'fastSerializeFromJsonDual');
    if (dualText) agree(dualText.fastSerializeFromJsonDual(level, message, timestamp, service, json), fromText, 'the dual call without its object');
  }
}

// Per workload: how many times faster than the JSON-text reference fastSerializeFromJson must
// be, the largest fromJson / unmasked JSON.stringify ratio allowed (none where not asked), and
// the largest fastSerialize / reference ratio allowed.
const goals = require('./goals');

// Per workload and contender, the time per call of every round; the summary's ratios are
// taken within rounds.
const roundTimes = {};

function benchWorkload(name, metadata) {
  const fns = contenders(metadata);
  const names = Object.keys(fns);
  const floor = names[0];
  const times = measureRounds(fns, rounds);
  roundTimes[name] = times;
  return names.map((n) => ({
    workload: name,
    contender: n,
    nsPerCall: median(times[n]),
    ratioToStringify: perRound(times, [n, floor], (a, b) => a / b),
  }));
}

// Every <name>_bench program of the build directory (or only those named), with Google
// Benchmark's JSON output. The secret-scanner rule set and its texts reach them as files.
function cppBenchmarks(only = undefined) {
  const buildDir = buildFile('.');
  const programs = fs.existsSync(buildDir) ? fs.readdirSync(buildDir).filter((f) => /^[a-z0-9_]+_bench$/.test(f) && (!only || only.includes(f))) : [];
  if (programs.length === 0) {
    console.log(`\nno C++ microbenchmarks in ${buildDir} (build with: node tools/build.js --bench)`);
    return [];
  }
  const env = { ...process.env, ...secretCppInputs(buildDir) };
  const rows = [];
  for (const program of programs.sort()) {
    // The median of five repetitions: a short run can land on a slow moment of a shared machine.
    const output = execFileSync(
      path.join(buildDir, program),
      ['--benchmark_format=json', '--benchmark_min_time=0.05', '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'],
      { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, env },
    );
    // The spread of a counter that never varies is written as NaN, which JSON does not have.
    for (const b of JSON.parse(output.replace(/:\s*-?(?:nan|inf)\b/gi, ': null')).benchmarks) {
      if (b.aggregate_name !== undefined && b.aggregate_name !== 'median') continue;
      rows.push({ program, name: b.run_name ?? b.name, nsPerIteration: b.time_unit === 'ns' ? b.cpu_time : b.cpu_time * { us: 1e3, ms: 1e6, s: 1e9 }[b.time_unit], bytesPerSecond: b.bytes_per_second, itemsPerSecond: b.items_per_second, error: b.error_message });
    }
  }
  console.log(`\n${'C++ microbenchmark'.padEnd(64)} ${'ns/iter'.padStart(12)}`);
  for (const r of rows) console.log(`${`${r.program} ${r.name}`.slice(0, 64).padEnd(64)} ${(r.error ? 'error' : r.nsPerIteration.toFixed(1)).padStart(12)}`);
  return rows;
}

// The secret-scanner rule set's rows and its goals.
function printSecretPatterns({ rows }, targets) {
  console.log(`\n${'secret rule set'.padEnd(20)} ${'contender'.padEnd(28)} ${'ns/call'.padStart(11)}`);
  for (const r of rows) console.log(`${r.workload.padEnd(20)} ${r.contender.padEnd(28)} ${r.nsPerCall.toFixed(0).padStart(11)}`);
  console.log(`\n${'secret rule set target'.padEnd(58)} ${'value'.padStart(9)}  ${'goal'.padEnd(7)} ${'bound'.padStart(7)}   (! = goal missed; bound: the best the screen's pass allows, estimated for an entry)`);
  const figure = (v) => (typeof v === 'number' ? v.toFixed(2) : String(v ?? '-'));
  for (const t of targets) {
    console.log(`${t.target.padEnd(58)} ${figure(t.value).padStart(9)}${t.met === false ? '!' : ' '} ${t.goal.padEnd(7)} ${figure(t.bound).padStart(7)}`);
  }
}

function main() {
  checkAgreement();
  const rows = [];
  for (const [name, metadata] of Object.entries(workloads)) {
    if (only.length && !only.includes(name)) continue;
    rows.push(...benchWorkload(name, metadata));
  }
  const inRounds = (workload, contenders, combine) => perRound(roundTimes[workload], contenders, combine);
  const ratioTo = (workload, contender, base) => inRounds(workload, [contender, base], (a, b) => a / b);
  // The least dual/single could be: the single call plus what the host alone charges for
  // turning its string into the dual object, in a loop of bare results or right after a
  // single call.
  const dualFloor = (workload, after = '') =>
    inRounds(
      workload,
      ['fastSerializeFromJson', `host: ${after}dual object${after ? '' : ' result'}`, `host: ${after}string${after ? '' : ' result'}`],
      (single, object, string) => (single + object - string) / single,
    );
  console.log(`${'workload'.padEnd(10)} ${'contender'.padEnd(36)} ${'ns/call'.padStart(11)} ${'x stringify'.padStart(12)}`);
  for (const r of rows) {
    console.log(`${r.workload.padEnd(10)} ${r.contender.padEnd(36)} ${r.nsPerCall.toFixed(0).padStart(11)} ${r.ratioToStringify.toFixed(2).padStart(12)}`);
  }
  const summary = [...new Set(rows.map((r) => r.workload))].map((w) => {
    const figures = {
      workload: w,
      fromJsonVsReference: ratioTo(w, 'JS reference from JSON text', 'fastSerializeFromJson'),
      fromJsonVsStringify: ratioTo(w, 'fastSerializeFromJson', 'JSON.stringify (no masking)'),
      fastSerializeVsReference: ratioTo(w, 'fastSerialize', 'JS reference from object'),
      // What the host calls alone of a fastSerialize call cost, against the same reference.
      fastSerializeFloor: ratioTo(w, 'host: fastSerialize calls', 'JS reference from object'),
      dualVsSingle: ratioTo(w, 'fastSerializeFromJsonDual', 'fastSerializeFromJson'),
      dualVsSingleFloor: dualFloor(w),
      dualVsSingleFloorAfterCall: dualFloor(w, 'single call, then '),
      // The dual call with its own work taken out: the single call and the host's object as
      // the dual call makes it.
      dualVsSingleFloorInCall: inRounds(
        w,
        ['fastSerializeFromJsonDual', 'dual call without its object', 'fastSerializeFromJson'],
        (dual, withoutObject, single) => (dual - (withoutObject - single)) / single,
      ),
    };
    const t = goals.workloads[w];
    figures.met = {
      fromJsonVsReference: figures.fromJsonVsReference >= t.fromJsonSpeedup,
      fromJsonVsStringify:
        t.fromJsonVsStringify === undefined ? undefined : figures.fromJsonVsStringify <= t.fromJsonVsStringify,
      fastSerializeVsReference: figures.fastSerializeVsReference <= t.fastSerialize,
      dualVsSingle: figures.dualVsSingle <= goals.dualVsSingle,
    };
    return figures;
  });
  const mark = (ok) => (ok === undefined ? ' ' : ok ? ' ' : '!');
  console.log('\nworkload   reference/fromJson  fromJson/stringify  fastSerialize/reference  dual/single  host floor  after a call  in the call  fastSerialize floor   (! = goal missed)');
  for (const s of summary) {
    console.log(
      `${s.workload.padEnd(10)} ${s.fromJsonVsReference.toFixed(2).padStart(17)}${mark(s.met.fromJsonVsReference)}` +
        ` ${s.fromJsonVsStringify.toFixed(2).padStart(18)}${mark(s.met.fromJsonVsStringify)}` +
        ` ${s.fastSerializeVsReference.toFixed(2).padStart(23)}${mark(s.met.fastSerializeVsReference)}` +
        ` ${s.dualVsSingle.toFixed(2).padStart(11)}${mark(s.met.dualVsSingle)}` +
        ` ${s.dualVsSingleFloor === undefined ? '        -' : s.dualVsSingleFloor.toFixed(2).padStart(10)}` +
        ` ${s.dualVsSingleFloorAfterCall === undefined ? '          -' : s.dualVsSingleFloorAfterCall.toFixed(2).padStart(13)}` +
        ` ${s.dualVsSingleFloorInCall === undefined ? '          -' : s.dualVsSingleFloorInCall.toFixed(2).padStart(12)}` +
        ` ${s.fastSerializeFloor === undefined ? '                  -' : s.fastSerializeFloor.toFixed(2).padStart(20)}`,
    );
  }
  const secrets = only.length && !only.includes('secrets') ? undefined : benchSecretPatterns(rounds);
  const cpp = withCpp ? cppBenchmarks() : secrets && cppBenchmarks(['secret_scan_bench']);
  const secretGoals = secrets && secretTargets(secrets.figures, cpp);
  if (secrets) printSecretPatterns(secrets, secretGoals);
  const result = {
    date: new Date().toISOString(),
    machine: {
      cpus: os.cpus().length,
      model: os.cpus()[0]?.model,
      memoryGiB: Math.round(os.totalmem() / 2 ** 30),
      loadAverage: os.loadavg().map((l) => Number(l.toFixed(2))),
      node: process.version,
      platform: `${os.platform()} ${os.release()} ${os.arch()}`,
    },
    build: buildInfo(buildFile('.')),
    rounds,
    rows,
    summary,
    secretPatterns: secrets && { ...secrets, targets: secretGoals },
    cpp: withCpp ? cpp : undefined,
  };
  const dir = path.join(__dirname, 'results');
  fs.mkdirSync(dir, { recursive: true });
  // Named by the time of the run, so a later run never overwrites an earlier one.
  const file = path.join(dir, `${asExample ? 'example' : 'run'}-${result.date.replace(/[:.]/g, '-')}.json`);
  fs.writeFileSync(file, JSON.stringify(result, null, 2), { flag: 'wx' });
  console.log(`\nwritten to ${path.relative(process.cwd(), file)}`);
}

main();
