// Runs dec2bin, compiled to WebAssembly, once: each run gets a fresh
// instance of the program, so that it starts from a fresh program state as
// a new process would, with no reload of the page.
//
// The host gives the program its input and takes its output:
//   isTerminal()  whether input comes from a terminal (the page's does);
//   read(size)    a promise of up to size bytes of input, as a Uint8Array;
//                 an empty one is the end of input;
//   key()         a promise that resolves once one key has been pressed,
//                 not counting the keys typed before the call;
//   write(fd, bytes)  what the program writes to standard output (fd 1)
//                 or standard error (fd 2).

import createDec2bin from "./dec2bin.mjs";

// Resolves with the program's exit status. `wasm` is the compiled module
// (a WebAssembly.Module), compiled once for every run.
export function run(wasm, host) {
  return new Promise((resolve, reject) => {
    createDec2bin({
      host,
      // At once: the instance of a module this small is made as quickly
      // as the work would be handed elsewhere.
      instantiateWasm(imports, receiveInstance) {
        try {
          receiveInstance(new WebAssembly.Instance(wasm, imports));
        } catch (error) {
          reject(error);
        }
        return {};
      },
    })
      .then((program) => {
        // main() returns at once if it waits for input on the way: its
        // status comes once it has returned for good.
        return program.finished(program._main());
      })
      .then(resolve, reject);
  });
}
