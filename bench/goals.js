'use strict';
// Every goal the benchmark holds the add-on to, in one table: bench/run.js marks a missed one
// with "!" in its summary and stores whether each was met with the result.
module.exports = {
  // Per workload: fastSerializeFromJson at least `fromJsonSpeedup` times as fast as the JS
  // reference from JSON text and at most `fromJsonVsStringify` of an unmasked JSON.stringify's
  // time; fastSerialize at most `fastSerialize` of the JS reference from an object.
  workloads: {
    small: { fromJsonSpeedup: 7, fromJsonVsStringify: 0.45, fastSerialize: 0.6 },
    sensitive: { fromJsonSpeedup: 7, fromJsonVsStringify: 0.55, fastSerialize: 0.8 },
    medium: { fromJsonSpeedup: 8, fromJsonVsStringify: 0.8, fastSerialize: 0.6 },
    nested: { fromJsonSpeedup: 8, fromJsonVsStringify: 0.8, fastSerialize: 0.6 },
    large: { fromJsonSpeedup: 10, fromJsonVsStringify: 0.8, fastSerialize: 0.8 },
    wide: { fromJsonSpeedup: 10, fromJsonVsStringify: undefined, fastSerialize: 1.0 },
  },
  // The dual call at most this many single calls, on every workload.
  dualVsSingle: 1.35,
  // The secret rule set (bench/secret_bench.js): the JS pipeline at least `jsVsNative` times the
  // native call's time, all rules at most `allVsTwo` times two rules, configureNative with all
  // rules within `configureMillis`, the C++ 1 KB no-match scan at least `scanBytesPerNs`, and
  // resident memory flat.
  secretPatterns: { jsVsNative: 20, allVsTwo: 3, configureMillis: 300, scanBytesPerNs: 0.5 },
};
