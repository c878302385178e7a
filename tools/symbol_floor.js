#!/usr/bin/env node
// The oldest Linux a prebuilt add-on loads on, read from its dynamic symbols with `objdump -T`:
// no GLIBC_ version above 2.28 (RHEL 8, the floor of Node 18 to 24's own Linux builds), no
// GLIBCXX_ above 3.4.25, and no strong symbol that is neither versioned nor Node-API's (a
// symbol of a newer glibc left unresolved links silently but fails on an older host).
//   node tools/symbol_floor.js FILE...     prints each file's floor; exits 1 if one is above
'use strict';
const { execFileSync } = require('node:child_process');

const FLOORS = { GLIBC: '2.28', GLIBCXX: '3.4.25' };
// Resolved by the host process that loads the add-on.
const HOST_SYMBOL = /^(napi_|node_api_)/;

function compareVersions(a, b) {
  const left = a.split('.').map(Number);
  const right = b.split('.').map(Number);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const difference = (left[i] ?? 0) - (right[i] ?? 0);
    if (difference !== 0) return Math.sign(difference);
  }
  return 0;
}

// One objdump -T line: address, flags, section, size, version (in parentheses when the symbol is
// undefined, "Base" when it has none) and name.
const LINE = /^[0-9a-f]+ (.{7}) (\S+)\s+[0-9a-f]+\s+(?:\(([^)]+)\)|(\S+))\s+(\S+)/;

function readSymbols(file) {
  const text = execFileSync('objdump', ['-T', file], { encoding: 'utf8' });
  const symbols = [];
  for (const line of text.split('\n')) {
    const match = LINE.exec(line);
    if (!match) continue;
    const [, flags, section, hiddenVersion, shownVersion, name] = match;
    symbols.push({
      name,
      weak: flags[1] === 'w',
      undefined: section === '*UND*',
      version: hiddenVersion ?? (shownVersion === 'Base' ? '' : shownVersion),
    });
  }
  return symbols;
}

function checkSymbolFloor(file) {
  const highest = {};
  const problems = [];
  for (const symbol of readSymbols(file)) {
    if (!symbol.undefined) continue;
    const versioned = /^(GLIBC|GLIBCXX|CXXABI|GCC)_([0-9.]+)$/.exec(symbol.version);
    if (versioned) {
      const [, family, number] = versioned;
      if (!highest[family] || compareVersions(number, highest[family]) > 0) highest[family] = number;
      if (FLOORS[family] && compareVersions(number, FLOORS[family]) > 0) {
        problems.push(`${symbol.name} needs ${symbol.version} (floor ${family}_${FLOORS[family]})`);
      }
    } else if (!symbol.weak && !HOST_SYMBOL.test(symbol.name)) {
      problems.push(`${symbol.name} is undefined and has no version`);
    }
  }
  const summary = Object.keys(FLOORS)
    .map((family) => `${family} ${highest[family] ? `${family}_${highest[family]}` : 'none'}`)
    .join(', ');
  return { highest, problems, summary };
}

module.exports = { checkSymbolFloor };

if (require.main === module) {
  let failed = false;
  for (const file of process.argv.slice(2)) {
    const floor = checkSymbolFloor(file);
    console.log(`${file}: ${floor.summary}`);
    for (const problem of floor.problems) console.log(`  above the floor: ${problem}`);
    failed ||= floor.problems.length > 0;
  }
  process.exitCode = failed ? 1 : 0;
}
