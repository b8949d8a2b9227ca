// Fetches and compiles the program as soon as the page has been read, while
// the terminal's much larger module is still on its way: index.html runs
// this module before main.mjs. The compiled module serves every run.
//
// The program is read whole rather than streamed, so that any static host
// serves it, whatever type it gives.

async function compileProgram() {
  const response = await fetch("dec2bin.wasm");
  if (!response.ok) throw new Error(`dec2bin.wasm: ${response.status} ${response.statusText}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

export const compiling = typeof WebAssembly === "object" ? compileProgram() : null;
