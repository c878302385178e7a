#!/usr/bin/env node
// Checks a musl Linux add-on (Alpine) from its dynamic section and symbols: the only library it
// needs is musl's libc.so (libc++ is linked in), and no symbol asks for a glibc version, which
// musl does not provide.
//   node tools/musl_binary.js FILE.node
'use strict';
const { execFileSync } = require('node:child_process');

const NEEDED = ['libc.so'];

function describeMuslBinary(file) {
  const headers = execFileSync('objdump', ['-p', file], { encoding: 'utf8' });
  const needed = [...headers.matchAll(/^\s*NEEDED\s+(\S+)/gm)].map((m) => m[1]);
  const symbols = execFileSync('objdump', ['-T', file], { encoding: 'utf8' });
  const versioned = [...new Set([...symbols.matchAll(/\b((?:GLIBC|GLIBCXX|CXXABI|GCC)_[0-9.]+)\b/g)]
    .map((m) => m[1]))];
  return { needed, versioned };
}

function checkMuslBinary(file) {
  const { needed, versioned } = describeMuslBinary(file);
  const faults = [];
  if (needed.join() !== NEEDED.join()) faults.push(`needs ${needed.join(', ') || 'nothing'}`);
  if (versioned.length) faults.push(`asks for glibc symbol versions ${versioned.join(', ')}`);
  if (faults.length) throw new Error(`${file}: ${faults.join('; ')}, not musl's libc.so alone`);
  return `needs ${needed.join(', ')} only`;
}

module.exports = { checkMuslBinary };

if (require.main === module) {
  try {
    console.log(`${process.argv[2]}: ${checkMuslBinary(process.argv[2])}`);
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
