// Compiles the program as the page's script starts, at once: the build
// puts the program's WebAssembly into the page's script (esbuild's binary
// loader), and a program this small compiles in less time than it takes
// to hand the work to another thread and hear back, so that it runs to its
// prompt before the page is first drawn. The compiled module serves every
// run.

import program from "./dec2bin.wasm";

// The module, or the error that kept it from compiling; null where there is
// no WebAssembly at all.
export function compile() {
  if (typeof WebAssembly !== "object") return null;
  try {
    return new WebAssembly.Module(program);
  } catch (error) {
    return error;
  }
}
