// The page: a terminal that fills the window, in which dec2bin runs, one run
// after the other. The program is the console program's own C++, compiled
// to WebAssembly; this page only gives it a terminal, a transcript of the
// runs for screen readers, and a copy of itself for use with no network.

import { Terminal } from "./xterm.mjs";
import { FitAddon } from "./addon-fit.mjs";
import { compiling } from "./compile.mjs";
import { run } from "./program.mjs";
import { ASKING_FOR_THE_NUMBER, createTerminalHost } from "./terminal_host.mjs";
import { createTranscript } from "./transcript.mjs";

// The page's own lines, in grey, apart from the program's. The terminal
// lifts every colour to a contrast of 4.5:1 at least, as it lifts this grey.
const grey = (text) => `\x1b[90m${text}\x1b[0m`;

// The text broken between words into lines of at most `columns`
// characters: a narrow screen would otherwise break words in two.
function wrap(text, columns) {
  const lines = [];
  for (const word of text.split(" ")) {
    const last = lines.length - 1;
    if (last >= 0 && lines[last].length + 1 + word.length <= columns) lines[last] += ` ${word}`;
    else lines.push(word);
  }
  return lines.join("\r\n");
}
const touchScreen = navigator.maxTouchPoints > 0;
const again = touchScreen
  ? "Touchez le terminal ou appuyez sur une touche pour recommencer."
  : "Appuyez sur une touche pour recommencer.";
const ended = (status) => `Programme termine (code de sortie ${status}). ${again}`;
const interrupted = `Programme interrompu. ${again}`;
const failed = (error) => `Programme arrete par une erreur (${error.message}). ${again}`;

// The name of the terminal's input between two runs.
const ASKING_FOR_A_NEW_RUN = "Une touche pour recommencer";

// Calls `tapped` for each tap on `element` on a touch screen, where a tap
// stands for a key as there may be no key to press. A click with a mouse
// stays a click.
function onTap(element, tapped) {
  element.addEventListener("pointerup", (event) => {
    if (event.pointerType === "touch" || event.pointerType === "pen") tapped();
  });
}

// Resolves with the next key typed on the terminal, or the next tap.
function nextKeyOrTap(terminal, taps) {
  return new Promise((resolve) => {
    const typing = terminal.onData(() => done());
    taps.next = () => done();
    function done() {
      typing.dispose();
      taps.next = null;
      resolve();
    }
  });
}

// Keeps the terminal in the part of the window that shows. A phone's
// on-screen keyboard may cover the bottom of the page without resizing it:
// then only the visual viewport shrinks, and the terminal shrinks with it,
// so that the prompt and the cursor stay in view. Pinch-zooming leaves the
// terminal as it is.
function fitToVisibleArea(element, terminal, fit) {
  const viewport = window.visualViewport;
  const refit = () => {
    if (viewport && Math.abs(viewport.scale - 1) < 0.01) {
      element.style.height = `${viewport.height}px`;
      element.style.top = `${viewport.offsetTop}px`;
    }
    fit.fit();
    terminal.scrollToBottom();
  };
  refit();
  (viewport ?? window).addEventListener("resize", refit);
  viewport?.addEventListener("scroll", refit);
}

// Shows the terminal in the page, fitted to the window and with the focus.
// Its input asks a phone for its keyboard of digits: every number that
// converts is digits.
function show(terminal) {
  const element = document.getElementById("terminal");
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  Terminal.strings.promptLabel = ASKING_FOR_THE_NUMBER;
  terminal.open(element);
  terminal.textarea.setAttribute("inputmode", "numeric");
  fitToVisibleArea(element, terminal, fit);
  terminal.focus();
}

// Keeps a copy of the site for use with no network (service_worker.js),
// once the page is up: it would only slow the first visit down.
function keepForOffline() {
  navigator.serviceWorker?.register("service_worker.js").catch((error) => {
    console.warn(`dec2bin ne sera pas disponible hors ligne : ${error.message}`);
  });
}

async function main() {
  if (typeof WebAssembly !== "object") {
    document.getElementById("no-webassembly").hidden = false;
    return;
  }
  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    minimumContrastRatio: 4.5,
  });
  const transcript = createTranscript(document.getElementById("transcript"));
  const say = (text) => {
    terminal.write(grey(wrap(text, terminal.cols)));
    transcript.line(text);
  };

  let wasm;
  try {
    wasm = await compiling;
  } catch (error) {
    show(terminal);
    say(`dec2bin n'a pas pu etre charge (${error.message}).`);
    throw error;
  }

  // A tap goes to the run's host while the program runs, and starts the
  // next run once it has ended.
  const taps = { host: null, next: null };
  onTap(document.getElementById("terminal"), () => {
    if (taps.next) taps.next();
    else taps.host?.tap();
  });

  // The first run starts before the terminal is shown, and the terminal
  // once the program waits for input: its first picture holds the prompt.
  let shown = false;
  for (;;) {
    const host = createTerminalHost(terminal, transcript);
    taps.host = host;
    const running = Promise.race([run(wasm, host), host.interrupted.then(() => null)]);
    if (!shown) {
      await Promise.race([host.waiting, running.catch(() => null)]);
      await new Promise((resolve) => terminal.write("", resolve));
      show(terminal);
      shown = true;
      keepForOffline();
    }
    // A run that fails (a trap in the program, an instance that cannot be
    // made) ends like any other, with its own line.
    let line;
    try {
      const outcome = await running;
      line = outcome === null ? interrupted : ended(outcome);
    } catch (error) {
      // The message, then where it came from (Firefox's stack leaves the
      // message out).
      console.error(`${error}\n${error.stack ?? ""}`);
      line = failed(error);
    } finally {
      host.close();
      taps.host = null;
    }
    say(line);
    terminal.textarea.setAttribute("aria-label", ASKING_FOR_A_NEW_RUN);
    await nextKeyOrTap(terminal, taps);
    terminal.write("\r\n\r\n");
  }
}

main();
