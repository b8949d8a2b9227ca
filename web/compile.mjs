// Fetches and compiles the program as soon as the page's script starts,
// before the terminal opens: index.html has asked for the file already,
// with the script. The compiled module serves every run.
//
// The program is read whole rather than streamed, so that any static host
// serves it, whatever type it gives.

async function compileProgram() {
  const response = await fetch("dec2bin.wasm");
  if (!response.ok) throw new Error(`dec2bin.wasm: ${response.status} ${response.statusText}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

export const compiling = typeof WebAssembly === "object" ? compileProgram() : null;
