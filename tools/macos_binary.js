#!/usr/bin/env node
// Checks a macOS add-on that this machine cannot load, from its Mach-O headers (Debian's
// llvm-objdump) and its code signature (read here):
// - it is a bundle (MH_BUNDLE), what Node loads with dlopen;
// - it exports only the module registration;
// - every napi_* symbol is left to the host that loads it (a flat-namespace lookup, so dyld
//   takes it from whichever process loaded the bundle), and everything else it imports comes
//   from libSystem, the only dylib it links (libc++ is linked in);
// - it states macOS 11.0 as its minimum version;
// - an arm64 bundle carries a valid ad-hoc signature, which macOS on Apple silicon requires
//   before it runs any code: every page hash matches the bytes it covers, up to the signature.
//   node tools/macos_binary.js FILE.node...
'use strict';
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');

const OBJDUMP = 'llvm-objdump';
const EXPORTS = ['_napi_register_module_v1'];
const LIBSYSTEM = '/usr/lib/libSystem.B.dylib';
const MIN_VERSION = '11.0';
const HOST_SYMBOL = /^_(napi_|node_api_)/;

function objdump(file, ...options) {
  return execFileSync(OBJDUMP, ['--macho', ...options, file], { encoding: 'utf8' });
}

// The load commands as records of their "key value" lines.
function loadCommands(headers) {
  return headers.split(/^Load command \d+$/m).slice(1).map((text) => {
    const fields = {};
    for (const line of text.split('\n')) {
      const match = /^\s*(\S+) (.*)$/.exec(line);
      if (match && !(match[1] in fields)) fields[match[1]] = match[2].trim();
    }
    return fields;
  });
}

// Rows of the bind and lazy bind tables: the dylib each imported symbol is looked up in.
function bindings(file) {
  const rows = [];
  for (const line of objdump(file, '--bind', '--lazy-bind', '--weak-bind').split('\n')) {
    const match = /^\S+\s+\S+\s+0x[0-9A-F]+\s+.*?(\S+)\s+(_\S+)$/.exec(line);
    if (match) rows.push({ dylib: match[1], symbol: match[2] });
  }
  return rows;
}

// Code signature blobs and fields are big-endian.
const SUPERBLOB_MAGIC = 0xfade0cc0;
const CODE_DIRECTORY_MAGIC = 0xfade0c02;
const CS_ADHOC = 0x2;
const SHA256 = 2;

// What is wrong with the signature at `offset` (LC_CODE_SIGNATURE's dataoff), or nothing.
function signatureFaults(bytes, offset, size, textSegment) {
  if (offset + size > bytes.length) return ['the signature runs past the end of the file'];
  const blob = bytes.subarray(offset, offset + size);
  if (blob.readUInt32BE(0) !== SUPERBLOB_MAGIC) return ['the signature is no signature blob'];
  const count = blob.readUInt32BE(8);
  const blobs = new Map();
  for (let i = 0; i < count; i++) {
    const type = blob.readUInt32BE(12 + 8 * i);
    const start = blob.readUInt32BE(16 + 8 * i);
    blobs.set(type, blob.subarray(start, start + blob.readUInt32BE(start + 4)));
  }
  const directory = blobs.get(0);
  if (!directory || directory.readUInt32BE(0) !== CODE_DIRECTORY_MAGIC) {
    return ['the signature has no code directory'];
  }
  const version = directory.readUInt32BE(8);
  const flags = directory.readUInt32BE(12);
  const hashOffset = directory.readUInt32BE(16);
  const specialSlots = directory.readUInt32BE(24);
  const codeSlots = directory.readUInt32BE(28);
  const codeLimit = directory.readUInt32BE(32);
  const hashSize = directory.readUInt8(36);
  const hashType = directory.readUInt8(37);
  const pageSize = 2 ** directory.readUInt8(39);
  const faults = [];
  if (!(flags & CS_ADHOC)) faults.push('the signature is not ad hoc');
  if (hashType !== SHA256 || hashSize !== 32) faults.push(`hash type ${hashType}, not SHA-256`);
  if (codeLimit !== offset) faults.push(`the signature covers ${codeLimit} bytes, not ${offset}`);
  if (codeSlots !== Math.ceil(codeLimit / pageSize)) faults.push(`${codeSlots} page hashes`);
  if (faults.length) return faults;
  const hash = (data) => crypto.createHash('sha256').update(data).digest();
  const slot = (index) => directory.subarray(hashOffset + index * hashSize,
    hashOffset + (index + 1) * hashSize);
  const badPages = [];
  for (let page = 0; page < codeSlots; page++) {
    const start = page * pageSize;
    const data = bytes.subarray(start, Math.min(start + pageSize, codeLimit));
    if (!hash(data).equals(slot(page))) badPages.push(page);
  }
  if (badPages.length) faults.push(`page hashes do not match pages ${badPages.join(', ')}`);
  // Special slots count back from the page hashes: slot -n is blob type n, zero when absent.
  for (let type = 1; type <= specialSlots; type++) {
    const present = blobs.get(type);
    const expected = present ? hash(present) : Buffer.alloc(hashSize);
    if (!expected.equals(slot(-type))) faults.push(`special slot ${type} does not match`);
  }
  // From version 0x20400 on, the directory names the executable segment: __TEXT.
  if (version >= 0x20400 && directory.length >= 0x58) {
    const base = Number(directory.readBigUInt64BE(0x40));
    const limit = Number(directory.readBigUInt64BE(0x48));
    if (base !== textSegment.fileoff || limit !== textSegment.filesize) {
      faults.push(`executable segment ${base}+${limit}, not __TEXT`);
    }
  }
  return faults;
}

function describeMacosBinary(file) {
  const headers = objdump(file, '--private-headers');
  const header = /^(MH_MAGIC\S*)\s+(\S+)\s+\S+\s+\S+\s+(\S+)/m.exec(headers) ?? [];
  const [, , cpu, filetype] = header;
  const commands = loadCommands(headers);
  const dylibs = commands.filter((c) => /^LC_(LOAD|LOAD_WEAK|REEXPORT|LAZY_LOAD)_DYLIB$/.test(c.cmd))
    .map((c) => c.name.replace(/ \(offset \d+\)$/, ''));
  const build = commands.find((c) => c.cmd === 'LC_BUILD_VERSION');
  const text = commands.find((c) => c.cmd === 'LC_SEGMENT_64' && c.segname === '__TEXT');
  const signature = commands.find((c) => c.cmd === 'LC_CODE_SIGNATURE');
  const exports = [...objdump(file, '--exports-trie').matchAll(/^0x[0-9A-F]+\s+(\S+)/gm)]
    .map((m) => m[1]);
  const imports = bindings(file);
  return {
    cpu,
    filetype,
    dylibs,
    minos: build?.minos,
    exports,
    hostImports: imports.filter((row) => HOST_SYMBOL.test(row.symbol)),
    otherImports: imports.filter((row) => !HOST_SYMBOL.test(row.symbol)),
    signature: signature && { offset: Number(signature.dataoff), size: Number(signature.datasize) },
    text: text && { fileoff: Number(text.fileoff), filesize: Number(text.filesize) },
  };
}

// The faults found, empty when the bundle is as shipped macOS binaries must be.
function macosBinaryFaults(file, description) {
  const { cpu, filetype, dylibs, minos, exports, hostImports, otherImports, signature } =
    description;
  const faults = [];
  if (filetype !== 'BUNDLE') faults.push(`is a ${filetype ?? 'non-Mach-O file'}, not a bundle`);
  if (exports.join() !== EXPORTS.join()) faults.push(`exports ${exports.join(', ') || 'nothing'}`);
  if (dylibs.join() !== LIBSYSTEM) faults.push(`links ${dylibs.join(', ') || 'no dylib'}`);
  if (minos !== MIN_VERSION) faults.push(`states macOS ${minos ?? 'no version'} as its minimum`);
  if (hostImports.length === 0) faults.push('imports no Node-API symbol');
  const fixed = hostImports.filter((row) => row.dylib !== 'flat-namespace');
  if (fixed.length) {
    faults.push(`binds ${fixed.map((r) => `${r.symbol} to ${r.dylib}`).join(', ')}, not to the host`);
  }
  const foreign = otherImports.filter((row) => row.dylib !== 'libSystem');
  if (foreign.length) {
    faults.push(`imports ${foreign.map((r) => `${r.symbol} from ${r.dylib}`).join(', ')}`);
  }
  if (signature) {
    const bytes = fs.readFileSync(file);
    faults.push(...signatureFaults(bytes, signature.offset, signature.size, description.text)
      .map((fault) => `code signature: ${fault}`));
  } else if (cpu === 'ARM64') {
    faults.push('carries no code signature, which macOS on arm64 requires');
  }
  return faults;
}

function checkMacosBinary(file) {
  const description = describeMacosBinary(file);
  const faults = macosBinaryFaults(file, description);
  if (faults.length) throw new Error(`${file}: ${faults.join('; ')}`);
  const { cpu, exports, hostImports, minos, signature } = description;
  return `${cpu} bundle for macOS ${minos}+; exports ${exports.join(', ')}; ` +
    `${new Set(hostImports.map((r) => r.symbol)).size} Node-API symbols from the host; ` +
    `links ${LIBSYSTEM} only; ${signature ? 'valid ad-hoc signature' : 'unsigned'}`;
}

module.exports = { checkMacosBinary };

if (require.main === module) {
  let failed = false;
  for (const file of process.argv.slice(2)) {
    try {
      console.log(`${file}: ${checkMacosBinary(file)}`);
    } catch (error) {
      console.error(error.message);
      failed = true;
    }
  }
  process.exitCode = failed ? 1 : 0;
}
