#!/usr/bin/env node
// Checks a Windows add-on built with mingw-w64, from what `objdump -p` reads in its headers: it
// imports no DLL beyond the system's own (the C++ and thread runtimes are linked in), takes
// Node-API from a delay-loaded node.exe rather than importing it, exports only the module
// registration, and carries no symbol table (stripped).
//   node tools/windows_binary.js FILE.node
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');

const OBJDUMP = 'x86_64-w64-mingw32-objdump';
// DLLs every Windows installation has.
const ALLOWED_DLLS = new Set(['kernel32.dll', 'msvcrt.dll', 'advapi32.dll', 'bcrypt.dll',
  'ntdll.dll', 'user32.dll', 'ws2_32.dll']);
const HOST = 'node.exe';
const EXPORTS = ['napi_register_module_v1'];

function describeWindowsBinary(file) {
  const headers = execFileSync(OBJDUMP, ['-p', file], { encoding: 'utf8' });
  const dlls = [...headers.matchAll(/^\s*DLL Name: (\S+)/gm)].map((m) => m[1]);
  const table = headers.split('[Ordinal/Name Pointer] Table')[1] ?? '';
  const exports = [...table.matchAll(/^\s*\[\s*\d+\] (\S+)/gm)].map((m) => m[1]);
  // The file header's characteristics, one flag a line.
  const stripped = /^\s*symbols stripped$/m.test(headers);
  // GNU ld leaves the delay-import entry of the data directory empty, so objdump lists no
  // delay-loaded DLL: the descriptor's DLL name is looked for in the file instead. That the
  // host is found at run time is what the test under Wine in a renamed node.exe shows.
  const namesHost = fs.readFileSync(file).includes(Buffer.from(`${HOST}\0`));
  return { dlls, exports, stripped, delayLoaded: namesHost ? [HOST] : [] };
}

// The faults found, empty when the binary is as shipped binaries must be.
function windowsBinaryFaults({ dlls, exports, stripped, delayLoaded }) {
  const faults = [];
  const lower = dlls.map((dll) => dll.toLowerCase());
  if (lower.includes(HOST)) {
    faults.push(`imports ${HOST} directly, so a host executable of another name cannot load it`);
  }
  const extra = dlls.filter((dll, i) => !ALLOWED_DLLS.has(lower[i]) && lower[i] !== HOST);
  if (extra.length) faults.push(`imports DLLs a Windows machine may lack: ${extra.join(', ')}`);
  if (!delayLoaded.includes(HOST)) faults.push(`does not name ${HOST} for Node-API`);
  if (exports.join() !== EXPORTS.join()) faults.push(`exports ${exports.join(', ') || 'nothing'}`);
  if (!stripped) faults.push('is not stripped');
  return faults;
}

function checkWindowsBinary(file) {
  const description = describeWindowsBinary(file);
  const faults = windowsBinaryFaults(description);
  if (faults.length) throw new Error(`${file}: ${faults.join('; ')}`);
  return description;
}

module.exports = { checkWindowsBinary };

if (require.main === module) {
  const file = process.argv[2];
  try {
    const { dlls, exports, delayLoaded } = checkWindowsBinary(file);
    console.log(`${file}: imports ${dlls.join(', ')}; delay-loads ${delayLoaded.join(', ')}; ` +
      `exports ${exports.join(', ')}; stripped`);
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
