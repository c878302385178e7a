'use strict';
// How the benchmarks time a call: each contender in turn for a while per round, the order
// reversed every other round, so that all contenders meet the same moments of a shared machine.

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

// Per contender, its time per call in every round, after a warm-up of each.
function measureRounds(fns, rounds, millisPerRound = 40) {
  const names = Object.keys(fns);
  const times = Object.fromEntries(names.map((n) => [n, []]));
  for (const n of names) timePerCall(fns[n], 100);
  for (let round = 0; round < rounds; round++) {
    const order = round % 2 ? [...names].reverse() : names;
    for (const n of order) times[n].push(timePerCall(fns[n], millisPerRound));
  }
  return times;
}

// The median over the rounds of `combine` applied to the named contenders' times in a round:
// both sides of a ratio are measured close together, so a change of the machine's speed during
// the run (other tenants, clock changes) moves both.
function perRound(times, contenders, combine) {
  const series = contenders.map((c) => times?.[c]);
  if (series.some((t) => t === undefined)) return undefined;
  return median(series[0].map((_, round) => combine(...series.map((t) => t[round]))));
}

module.exports = { timePerCall, median, measureRounds, perRound };
