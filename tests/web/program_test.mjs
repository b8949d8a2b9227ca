// The program in WebAssembly, run as the page runs it (web/program.mjs): a
// fresh instance of the one compiled module for each run, with its input
// given as a pipe gives it. Every number from 0 to 255 writes what the
// console program writes for it, byte for byte, and ends with status 0.
//
// dialogue_test.py runs the table of reading cases through real pipes, a
// Node process to a case; the sweep of every number runs here, in one
// process, where a process for each number would cost some 0.15 s of
// processor time to start Node and compile the program again.
//
//     node program_test.mjs MODULES_DIRECTORY
//
// MODULES_DIRECTORY is the web build's modules/, as for node_host.mjs.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

import { HEADING, PROMPT } from "./texts.mjs";

const modules = path.resolve(process.argv[2]);
const { run } = await import(pathToFileURL(path.join(modules, "program.mjs")).href);
const wasm = await WebAssembly.compile(fs.readFileSync(path.join(modules, "dec2bin.wasm")));

// Runs the program once on `input`, which it reads as from a pipe: as many
// bytes as it asks for, while there are any, then the end of input. Resolves
// with its status, what it wrote to each output, and what its runtime said
// on the console, which Node's host would put on standard output or error.
async function runOn(input) {
  const bytes = new TextEncoder().encode(input);
  let offset = 0;
  const written = { 1: [], 2: [] };
  const host = {
    isTerminal: () => false,
    read(size) {
      const chunk = bytes.slice(offset, offset + size);
      offset += chunk.length;
      return Promise.resolve(chunk);
    },
    key: () => Promise.resolve(),
    write(fd, chunk) {
      written[fd].push(...chunk);
    },
  };
  const said = [];
  const consoleAsItWas = { ...console };
  for (const name of ["log", "info", "warn", "error", "debug"]) console[name] = (...args) => said.push(args.join(" "));
  let status;
  try {
    status = await run(wasm, host);
  } finally {
    Object.assign(console, consoleAsItWas);
  }
  const text = (fd) => new TextDecoder().decode(new Uint8Array(written[fd]));
  return { status, out: text(1), err: text(2), said };
}

test("every number from 0 to 255: the prompt, the heading and its eight digits, status 0", async () => {
  for (let number = 0; number <= 255; number++) {
    const digits = number.toString(2).padStart(8, "0");
    assert.deepEqual(await runOn(`${number}\n`),
      { status: 0, out: `${PROMPT}\n${HEADING}\n${digits}\n`, err: "", said: [] }, `${number}`);
  }
});
