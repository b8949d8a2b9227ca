// The page: a terminal that fills the window, in which dec2bin runs, one run
// after the other. The program is the console program's own C++, compiled
// to WebAssembly; this page only gives it a terminal.

import { Terminal } from "./xterm.mjs";
import { FitAddon } from "./addon-fit.mjs";
import { compiling } from "./compile.mjs";
import { run } from "./program.mjs";
import { createTerminalHost } from "./terminal_host.mjs";

// The page's own line at the end of a run, in grey, apart from the program's.
const grey = (text) => `\x1b[90m${text}\x1b[0m`;
const ended = (status) =>
  grey(`Programme termine (code de sortie ${status}). Appuyez sur une touche pour recommencer.`);
const interrupted = grey("Programme interrompu. Appuyez sur une touche pour recommencer.");

// Resolves with the next key typed on the terminal.
function nextKey(terminal) {
  return new Promise((resolve) => {
    const typing = terminal.onData(() => {
      typing.dispose();
      resolve();
    });
  });
}

// Shows the terminal in the page, fitted to the window and with the focus.
function show(terminal) {
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(document.getElementById("terminal"));
  fit.fit();
  window.addEventListener("resize", () => fit.fit());
  terminal.focus();
}

async function main() {
  if (typeof WebAssembly !== "object") {
    document.getElementById("no-webassembly").hidden = false;
    return;
  }
  const terminal = new Terminal({ convertEol: true, cursorBlink: true });

  let wasm;
  try {
    wasm = await compiling;
  } catch (error) {
    show(terminal);
    terminal.write(grey(`dec2bin n'a pas pu etre charge (${error.message}).`));
    throw error;
  }

  // The first run starts before the terminal is shown, and the terminal
  // once the program waits for input: its first picture holds the prompt.
  let shown = false;
  for (;;) {
    const host = createTerminalHost(terminal);
    const running = Promise.race([run(wasm, host), host.interrupted.then(() => null)]);
    if (!shown) {
      await Promise.race([host.waiting, running]);
      await new Promise((resolve) => terminal.write("", resolve));
      show(terminal);
      shown = true;
    }
    const outcome = await running;
    host.close();
    terminal.write(outcome === null ? interrupted : ended(outcome));
    await nextKey(terminal);
    terminal.write("\r\n\r\n");
  }
}

main();
