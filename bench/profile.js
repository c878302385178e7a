#!/usr/bin/env node
'use strict';
// Calls one add-on function on one workload many times, for a profiler to watch:
//   node bench/profile.js <fastSerialize|fastSerializeFromJson|fastSerializeFromJsonDual> <workload> [calls]
//   valgrind --tool=callgrind --toggle-collect='tv::boundary::fast_serialize*' node bench/profile.js ...
//   node --cpu-prof bench/profile.js ...
const { addon, entry, workloads } = require('./setup');

const [name = 'fastSerializeFromJson', workload = 'small', callsText = '10000'] = process.argv.slice(2);
const fn = addon[name];
const metadata = workloads[workload];
if (typeof fn !== 'function' || metadata === undefined) {
  throw new Error(`unknown function ${name} or workload ${workload}`);
}
const argument = name === 'fastSerialize' ? metadata : JSON.stringify(metadata);
const { level, message, service, timestamp } = entry;
const calls = Number(callsText);
let bytes = 0;
for (let i = 0; i < calls; i++) {
  const out = fn(level, message, timestamp, service, argument);
  bytes += typeof out === 'string' ? out.length : out.masked.length;
}
console.log(`${calls} calls of ${name} on ${workload}: ${bytes} characters`);
