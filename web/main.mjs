// The page: a terminal that fills the window, in which dec2bin runs, one run
// after the other. The program is the console program's own C++, compiled
// to WebAssembly; the page gives it a terminal, a transcript of the runs
// for screen readers, each answer's steps, and a copy for use offline.

import { Terminal } from "./xterm.mjs";
import { compiling } from "./compile.mjs";
import { show } from "./fitting.mjs";
import { browsersKey, firstKeys } from "./keys.mjs";
import { keepForOffline } from "./offline.mjs";
import { grey, pageLines } from "./page_lines.mjs";
import { run } from "./program.mjs";
import { sumLine } from "./steps.mjs";
import { createSteps } from "./steps_view.mjs";
import { createTaps } from "./taps.mjs";
import { createTerminalHost } from "./terminal_host.mjs";
import { INPUT_NAMES, keepInInput, nameInput } from "./terminal_input.mjs";
import { createTranscript } from "./transcript.mjs";
import { isAnswer } from "./transcript_lines.mjs";
import { KEPT_LINES, createScreen } from "./writer.mjs";

async function main() {
  if (typeof WebAssembly !== "object") {
    document.getElementById("no-webassembly").hidden = false;
    return;
  }
  const touchScreen = navigator.maxTouchPoints > 0;
  const lines = pageLines(touchScreen);
  // The cursor's blink is the page's own (style.css), not the terminal's,
  // which would cost the main thread some 40 ms a second while nobody types.
  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: false,
    minimumContrastRatio: 4.5,
    scrollback: KEPT_LINES,
  });
  Terminal.strings.promptLabel = INPUT_NAMES.line;
  const screen = createScreen(terminal);
  const transcript = createTranscript(document.getElementById("transcript"));
  let refit = () => {};
  const steps = createSteps(document.getElementById("steps"), document.getElementById("to-steps"), {
    back() {
      document.getElementById("terminal").scrollIntoView({ block: "start" });
      terminal.focus();
    },
    moved: () => refit(),
  });
  const say = (line) => {
    screen.write(grey(line));
    transcript.line(line);
  };

  let wasm;
  try {
    wasm = await compiling;
  } catch (error) {
    refit = show(terminal);
    screen.show();
    say(lines.notLoaded(error));
    throw error;
  }

  const taps = createTaps(terminal, touchScreen);
  terminal.attachCustomKeyEventHandler((event) => !browsersKey(event, taps.waitingForAKey));

  // The first run starts before the terminal is shown, and the terminal
  // once the program waits for input, the text written by then laid out
  // for it.
  let shown = false;
  let typedAhead = "";
  for (;;) {
    const decoder = new TextDecoder();
    const host = createTerminalHost(typedAhead, {
      echo: screen.write,
      output(bytes) {
        screen.write(decoder.decode(bytes, { stream: true }));
        // An answer's steps stay until the next line is handed over; its
        // sum follows it in the transcript, and a word that they are shown.
        for (const line of transcript.output(bytes)) {
          if (!isAnswer(line)) continue;
          steps.show(line);
          transcript.line(sumLine(Number.parseInt(line, 2)));
          transcript.line(lines.stepsShown);
        }
      },
      editing: (line) => keepInInput(terminal, line),
      handedOver(line) {
        transcript.line(line);
        steps.hide();
      },
      asking(what) {
        if (what === "key") transcript.flush();
        nameInput(terminal, what);
      },
    });
    const typing = terminal.onData(host.typed);
    taps.follow(host);
    const running = Promise.race([run(wasm, host), host.interrupted.then(() => null)]);
    if (!shown) {
      await Promise.race([host.waiting, running.catch(() => null)]);
      refit = show(terminal);
      keepForOffline(terminal);
      screen.show();
      shown = true;
    }
    // A run that fails (a trap in the program, an instance that cannot be
    // made) ends like any other, with its own line.
    let line;
    try {
      const status = await running;
      line = status === null ? lines.interrupted : lines.ended(status);
    } catch (error) {
      // The message, then where it came from (Firefox's stack leaves the
      // message out).
      console.error(`${error}\n${error.stack ?? ""}`);
      line = lines.failed(error);
    } finally {
      typing.dispose();
      taps.follow(null);
    }
    // On a line of its own, also after a run that failed in mid-line.
    if (!screen.atLineStart()) screen.write("\r\n");
    say(line);
    nameInput(terminal, "run");
    typedAhead = firstKeys(await taps.nextKeyOrTap());
    screen.write("\r\n\r\n");
  }
}

main();
