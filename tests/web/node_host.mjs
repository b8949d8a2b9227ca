// Runs the web build of dec2bin under Node, with its input and output through
// Node's standard input and output, so that the tests of the console program
// through pipes apply to it as they are.
//
//     node node_host.mjs MODULES_DIRECTORY
//
// MODULES_DIRECTORY holds the page's modules as written, with the
// program's loader and its WebAssembly beside them (the web build's
// modules/): the site's own script is one bundle, made for a browser.
//
// Input is taken as from a pipe: as it comes, and the wait for a key reads
// one more byte, as the console program does with piped input.

import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const modules = path.resolve(process.argv[2]);
const { run } = await import(pathToFileURL(path.join(modules, "program.mjs")).href);
const wasm = await WebAssembly.compile(fs.readFileSync(path.join(modules, "dec2bin.wasm")));

// Up to size bytes of standard input, as many as are ready; none at the end
// of input, and none on an error, as the console program takes it.
function readInput(size) {
  return new Promise((resolve) => {
    const buffer = Buffer.alloc(size);
    fs.read(0, buffer, 0, size, null, (error, count) => {
      resolve(error ? new Uint8Array(0) : new Uint8Array(buffer.buffer, 0, count));
    });
  });
}

const host = {
  isTerminal: () => false,
  read: readInput,
  key: () => Promise.resolve(),
  write(fd, bytes) {
    try {
      fs.writeSync(fd, bytes);
    } catch {
      // Output errors are not examined, as in the console program.
    }
  },
};

process.exitCode = await run(wasm, host);
