// Compiles the program as soon as the page's script starts, before the
// terminal opens. The build puts the program's WebAssembly into the page's
// script (esbuild's binary loader), so the browser has it with the script:
// fetching it instead cost the page's first fetch(), some 15 ms of its main
// thread before the prompt, on a page whose start costs about a hundred.
// The compiled module serves every run.

import program from "./dec2bin.wasm";

export const compiling = typeof WebAssembly === "object" ? WebAssembly.compile(program) : null;
