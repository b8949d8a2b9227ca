// The page: a terminal that fills the window, in which dec2bin runs, one run
// after the other. The program is the console program's own C++, compiled
// to WebAssembly; this page only gives it a terminal, a transcript of the
// runs for screen readers, and a copy of itself for use with no network.

import { Terminal } from "./xterm.mjs";
import { FitAddon } from "./addon-fit.mjs";
import { compiling } from "./compile.mjs";
import { run } from "./program.mjs";
import { ASKING_FOR_THE_NUMBER, createTerminalHost } from "./terminal_host.mjs";
import { createSteps, sumLine } from "./steps.mjs";
import { followTextMetrics, shownCharacterWidth } from "./text_metrics.mjs";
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

// The page's own lines, as the terminal shows them, without accents as the
// program's texts are, and as a screen reader says them, with their accents.
const ended = (status) => ({
  shown: `Programme termine (code de sortie ${status}). ${again}`,
  heard: `Programme terminé (code de sortie ${status}). ${again}`,
});
const interrupted = { shown: `Programme interrompu. ${again}`, heard: `Programme interrompu. ${again}` };
const failed = (error) => ({
  shown: `Programme arrete par une erreur (${error.message}). ${again}`,
  heard: `Programme arrêté par une erreur (${error.message}). ${again}`,
});
const notLoaded = (error) => ({
  shown: `dec2bin n'a pas pu etre charge (${error.message}).`,
  heard: `dec2bin n'a pas pu être chargé (${error.message}).`,
});

// Whether the browser keeps a key, at every moment: Tab and Shift+Tab move
// the focus on, and the function keys and the shortcuts with Ctrl, Alt or
// Meta do the browser's work (reload, address bar, find). dec2bin uses
// none of them but Ctrl-C and Ctrl-D. Escape is the browser's too, but at a
// wait for a key, where it is a key like any other. AltGr, which some
// keyboards give as Ctrl and Alt, types characters.
function browsersKey(event, waitingForAKey) {
  if (event.getModifierState?.("AltGraph")) return false;
  if (event.key === "Tab" || /^F\d{1,2}$/.test(event.key)) return true;
  if (event.key === "Escape") return !waitingForAKey();
  if (event.ctrlKey && !event.altKey && !event.metaKey && /^[cd]$/i.test(event.key)) return false;
  return event.ctrlKey || event.altKey || event.metaKey;
}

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

// Resolves with what the next key typed on the terminal typed, or with
// nothing for the next tap or use of the Enter control.
function nextKeyOrTap(terminal, taps) {
  return new Promise((resolve) => {
    const typing = terminal.onData((data) => done(data));
    taps.next = () => done("");
    function done(data) {
      typing.dispose();
      taps.next = null;
      resolve(data);
    }
  });
}

// The key that started a new run, as the first key of it when it is a
// digit: whoever types a number there gets all of it. Any other key only
// starts the run, as the line above it asks: a letter pressed to go on is
// no start of a number.
const firstKeys = (data) => (/^[0-9]+$/.test(data) ? data : "");

// Keeps the terminal in the part of the window that shows. A phone's
// on-screen keyboard may cover the bottom of the page without resizing it:
// then only the visual viewport shrinks, and the terminal shrinks with it,
// so that the prompt and the cursor stay in view. Pinch-zooming leaves the
// terminal as it is. The Enter control, where there is one, stays below the
// terminal, in view too.
function fitToVisibleArea(element, terminal, fit) {
  const viewport = window.visualViewport;
  const control = document.getElementById("enter");
  const refit = () => {
    if (viewport && Math.abs(viewport.scale - 1) < 0.01) {
      const below = control.hidden ? 0 : ENTER_CONTROL_BAR;
      element.style.height = `${viewport.height - below}px`;
      element.style.top = `${viewport.offsetTop}px`;
      control.style.top = `${viewport.offsetTop + viewport.height - below}px`;
    }
    fit.fit();
    terminal.scrollToBottom();
  };
  refit();
  (viewport ?? window).addEventListener("resize", refit);
  viewport?.addEventListener("scroll", refit);
  return refit;
}

// Shows the terminal in the page, fitted to the window and with the focus.
// Its input asks a phone for its keyboard of digits: every number that
// converts is digits. Returns what fits it again to the room it has.
function show(terminal) {
  const element = document.getElementById("terminal");
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  Terminal.strings.promptLabel = ASKING_FOR_THE_NUMBER;
  terminal.open(element);
  terminal.textarea.setAttribute("inputmode", "numeric");
  const refit = fitToVisibleArea(element, terminal, fit);
  followTextMetrics(terminal, element, () => {
    fit.fit();
    terminal.scrollToBottom();
  });
  terminal.focus();
  return refit;
}

// Gives the terminal, before it is shown, the columns that the window will
// give it, or one less, from the width of a character in its font as the
// page shows it, a reader's text zoom and letter spacing included: a
// terminal that then grows by a column keeps its lines' breaks between
// words, where one that shrank would break words in two.
function presize(terminal) {
  const element = document.getElementById("terminal");
  const style = getComputedStyle(element);
  const width = element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  // Less the terminal's scroll bar, and a column to spare.
  const columns = Math.floor((width - SCROLL_BAR) / shownCharacterWidth(terminal, element)) - 1;
  if (columns >= 2) terminal.resize(columns, terminal.rows);
}

// The width of the terminal's scroll bar, in CSS pixels (xterm.js's own).
const SCROLL_BAR = 14;

// The height of the bar below the terminal that holds the Enter control, in
// CSS pixels (style.css).
const ENTER_CONTROL_BAR = 48;

// On a touch screen, shows the Enter control, whose use calls `entered`: a
// phone's keyboard of digits may have no Return key. Pressing it leaves the
// focus, and so the keyboard, in the terminal, and it is no tap on the
// terminal.
function showEnterControl(entered) {
  const control = document.getElementById("enter");
  if (!touchScreen) return;
  control.hidden = false;
  document.body.classList.add("with-enter-control");
  control.addEventListener("pointerdown", (event) => event.preventDefault());
  control.addEventListener("pointerup", (event) => event.stopPropagation());
  control.addEventListener("click", entered);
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
  // The cursor blinks, unless the user has asked for less motion.
  const lessMotion = window.matchMedia("(prefers-reduced-motion: reduce)");
  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: !lessMotion.matches,
    minimumContrastRatio: 4.5,
  });
  lessMotion.addEventListener("change", () => (terminal.options.cursorBlink = !lessMotion.matches));
  const transcript = createTranscript(document.getElementById("transcript"));
  let refit = () => {};
  const steps = createSteps(document.getElementById("steps"), () => refit());
  const say = ({ shown, heard }) => {
    terminal.write(grey(wrap(shown, terminal.cols)));
    transcript.line(heard);
  };

  let wasm;
  try {
    wasm = await compiling;
  } catch (error) {
    refit = show(terminal);
    say(notLoaded(error));
    throw error;
  }

  // A tap goes to the run's host while the program runs, and starts the
  // next run once it has ended; so does the Enter control, which the host
  // takes as Enter.
  const taps = { host: null, next: null };
  onTap(document.getElementById("terminal"), () => {
    if (taps.next) taps.next();
    else taps.host?.tap();
  });
  showEnterControl(() => {
    if (taps.next) taps.next();
    else taps.host?.enter();
  });
  const waitingForAKey = () => taps.next !== null || (taps.host?.waitsForKey() ?? false);
  terminal.attachCustomKeyEventHandler((event) => !browsersKey(event, waitingForAKey));

  // The first run starts before the terminal is shown, and the terminal
  // once the program waits for input: its first picture holds the prompt.
  // Until then the terminal has about the columns it will have, so that
  // the program's lines break between words at the window's width.
  presize(terminal);
  let shown = false;
  let typedAhead = "";
  for (;;) {
    // An answer's steps stay until the next line is handed over, and its
    // sum follows it in the transcript.
    const answered = (digits) => {
      steps.show(digits);
      transcript.line(sumLine(Number.parseInt(digits, 2)));
    };
    const handedOver = () => steps.hide();
    const host = createTerminalHost(terminal, transcript, { typedAhead, answered, handedOver });
    taps.host = host;
    const running = Promise.race([run(wasm, host), host.interrupted.then(() => null)]);
    if (!shown) {
      await Promise.race([host.waiting, running.catch(() => null)]);
      await new Promise((resolve) => terminal.write("", resolve));
      refit = show(terminal);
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
    // On a line of its own, also after a run that failed in mid-line.
    if (!host.atLineStart()) terminal.write("\r\n");
    say(line);
    terminal.textarea.setAttribute("aria-label", ASKING_FOR_A_NEW_RUN);
    typedAhead = firstKeys(await nextKeyOrTap(terminal, taps));
    terminal.write("\r\n\r\n");
  }
}

main();
